/*
 * Drives the detail screen through a small descendant over a query with cached updates and checks
 * deleting, saving, closing, view-only display and title sorting. The fixture opens the query
 * first; a test then creates the form and queues its steps with whileShown before calling
 * NovoRegistro, AlteraRegistro or ConsultaRegistro, because those calls run the modal loop in
 * which the step executes. Message boxes are answered by a MessageResponder that has to exist
 * before the question comes up. Results are compared on several sides: the rows stored in the
 * table, the rows and state of the browse query, and whether a transaction is still open.
 */
#include "FrameworkTestSupport.h"

#include "framework/C_DetailGrid5.h"
#include "mixcorte/MixCorteModel.h"

#include "EAbort.h"
#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TDBGrid.h"
#include "TDatabase.h"
#include "TEdit.h"
#include "TUpdateSQL.h"
#include "data/U_VORTA.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <vector>

namespace {

using vdb::TDataSetState;

// A button class of a descendant: not parked, as only exact classes are.
class TBigSpeedButton : public TSpeedButton {
    Q_OBJECT
public:
    using TSpeedButton::TSpeedButton;
};

// A detail screen with a few controls of its own: a button, a plain data
// grid, a button of a derived class and an edit box.
class TF_DetailSample : public TF_DetailGrid5 {
public:
    // The controls are owned by the form, so no destructor is needed here. With extraButtons at
    // 600 the form also gets btnMany0 to btnMany599, which can only be reached by name through
    // FindComponent.
    explicit TF_DetailSample(TComponentOwner* owner, int extraButtons = 0) : TF_DetailGrid5(owner)
    {
        SetClientSize(500, 300);
        btnExtra = new TSpeedButton(this, QStringLiteral("btnExtra"));
        btnExtra->setGeometry(8, 48, 60, 24);
        btnDerived = new TBigSpeedButton(this, QStringLiteral("btnDerived"));
        btnDerived->setGeometry(76, 48, 60, 24);
        edtNome = new TEdit(this, QStringLiteral("edtNome"));
        edtNome->setGeometry(144, 48, 120, 21);
        grd_Lista = new TDBGrid(this, QStringLiteral("grd_Lista"));
        grd_Lista->setGeometry(8, 80, 480, 200);
        for (int i = 0; i < extraButtons; ++i)
            new TSpeedButton(this, QStringLiteral("btnMany%1").arg(i));
        // Takes the place of the OnShow handler, so it has to call FormShow itself to keep the
        // base screen's show work. The recorded sender tells a normal show from one repeated by a
        // button.
        OnShow = [this](QObject* sender) {
            showSenders.push_back(sender);
            FormShow(sender);
        };
    }

    TSpeedButton* btnExtra;
    TBigSpeedButton* btnDerived;
    TEdit* edtNome;
    TDBGrid* grd_Lista;
    // Grows by one entry per OnShow call, so a test that counts calls clears it first.
    std::vector<QObject*> showSenders;
};

// The browse side: the demo cut mixes in a query with cached updates and
// the mix table's update statements; a new row gets the next key and "B";
// an empty description is refused.
class DetailGrid5Test : public frameworktest::ScreenTest {
protected:
    // Statements, options and handlers are all in place before Open, so the first record a test
    // touches already behaves like one of the real browse side.
    void SetUp() override
    {
        ScreenTest::SetUp();
        update.InsertSQL = mixcorte::mixInsertSql();
        update.ModifySQL = mixcorte::mixModifySql();
        update.DeleteSQL = mixcorte::mixDeleteSql();
        browse.DatabaseName = DataBaseAlias;
        browse.SetSQL(mixcorte::mixListSql());
        // With cached updates a Post only changes the cache. The statements of the update object
        // reach the table when the cache is applied, which is why tests look at the query and the
        // table separately.
        browse.CachedUpdates = true;
        browse.UpdateObject = &update;
        // The key is drawn as soon as the row is inserted, not when it is saved, so a new row that
        // is dropped still uses up a number.
        browse.AfterInsert = [](vdb::TDataSet* ds) {
            ds->FieldByName(QStringLiteral("ID_MIX_CORTE"))->SetAsFloat(ProximoSequencial(QStringLiteral("VORTA_PCP.SQ_MIX_CORTE")));
            ds->FieldByName(QStringLiteral("FORMA_PESAGEM"))->SetAsString(QStringLiteral("B"));
        };
        // Throwing from BeforePost stops the Post and leaves the dataset in dsInsert or dsEdit.
        // EAbort is the exception that means stop without a message.
        browse.BeforePost = [](vdb::TDataSet* ds) {
            if (ds->FieldByName(QStringLiteral("DESCRICAO"))->IsNull())
                throw EAbort();
        };
        browse.Open();
        Application().OnException = [this](QObject*, const std::exception& e) {
            failures.push_back(QString::fromUtf8(e.what()));
        };
    }

    // The form goes first because it may still be bound to the browse query. It is null if a test
    // ended before create().
    void TearDown() override
    {
        if (form)
            form->Free();
        browse.Close();
        ScreenTest::TearDown();
    }

    void create(int extraButtons = 0) { form = CreateForm<TF_DetailSample>(nullptr, extraButtons); }

    // Runs `step` inside the screen's modal loop.
    void whileShown(std::function<void(TF_DetailSample&)> step)
    {
        // The form pointer is read when the step runs, not when it is queued. Locals a step
        // captures by reference must live until the modal call returns.
        ModalDriver::Enqueue([this, step = std::move(step)](QWidget*) { step(*form); });
    }

    // Asks the table itself rather than the browse query, so changes that are only cached do not
    // count.
    int mixCount() const { return value(QStringLiteral("SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE")).toInt(); }

    QString storedDescription(int id) const
    {
        return value(QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = %1").arg(id)).toString();
    }

    // Reads from the record the browse query stands on at that moment, so the result depends on
    // earlier First, Next or Last calls.
    vdb::TField* field(const char* name) const { return browse.FieldByName(QLatin1String(name)); }

    vdb::TQuery browse;
    vdb::TUpdateSQL update;
    vdb::TQuery* table = &browse;
    TF_DetailSample* form = nullptr;
    std::vector<QString> failures;
};

// --- delete ------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    // When true, the answer to the message box decides and retorno is passed as 0. When false, no
    // box may appear and retorno alone decides.
    bool ask;
    int retorno;
    int answer;   // of the confirmation, when asked
    bool deleted;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Delete : public DetailGrid5Test, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, RemovesTheRecordOnlyOnYes)
{
    const DeleteCase& c = GetParam();
    create();
    // Rows in these two tables can refer to a mix, so they are removed first and cannot hold up
    // the delete under test.
    exec(QStringLiteral("DELETE FROM VORTA_PCP.MIX_CORTE_DERIVADO"));
    exec(QStringLiteral("DELETE FROM VORTA_PCP.MIX_CORTE_ORIGEM"));
    browse.Last();
    MessageResponder responder{c.answer};
    std::vector<bool> commits;
    // The callback must run while the transaction is still open, so that work done in it would be
    // committed or rolled back with the delete. The flag is true for a delete and false for a
    // save.
    form->OnCommit = [&](bool deleting) {
        commits.push_back(deleting);
        EXPECT_TRUE(browse.Database()->InTransaction());
    };

    form->ExcluiRegistro(table, c.ask, c.retorno);

    // The two counts differ if a delete stays in the cache (table 3, query 2), so both are needed
    // to prove that it was written.
    EXPECT_EQ(mixCount(), c.deleted ? 2 : 3);
    EXPECT_EQ(browse.RecordCount(), c.deleted ? 2 : 3);
    EXPECT_FALSE(browse.UpdatesPending());
    EXPECT_FALSE(browse.Database()->InTransaction());
    EXPECT_EQ(commits, c.deleted ? std::vector<bool>{true} : std::vector<bool>{});
    // An assertion rather than an expectation, because the lines below index the first call and
    // would read past the end of an empty list.
    ASSERT_EQ(responder.Calls().size(), c.ask ? 1u : 0u);
    if (c.ask) {
        EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(responder.Calls()[0].Buttons, mbYes | mbNo);
    }
}

// In the two cases without a question, the queued answer is the opposite of retorno. If the box
// were shown after all and its answer used, the outcome would flip and the row count would give it
// away.
INSTANTIATE_TEST_SUITE_P(DetailGrid5, Delete,
                         ::testing::Values(DeleteCase{"without_asking_6_deletes", false, mrYes, mrNo, true},
                                           DeleteCase{"without_asking_7_keeps", false, mrNo, mrYes, false},
                                           DeleteCase{"asked_yes_deletes", true, 0, mrYes, true},
                                           DeleteCase{"asked_no_keeps", true, 0, mrNo, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailGrid5Test, FailingDeleteBringsTheRecordBackWithNothingCached)
{
    create();
    // The row leaves the query normally and the failure comes only when the cached delete is sent
    // to the database, which is the moment the screen has to undo.
    update.DeleteSQL = {QStringLiteral("DELETE FROM VORTA_PCP.NO_SUCH_TABLE WHERE ID = :OLD_ID_MIX_CORTE")};
    browse.First();
    const int id = field("ID_MIX_CORTE")->AsInteger();

    // The exception must reach the caller, but only after the rollback and the restoring of the
    // record, since the state is checked right afterwards.
    EXPECT_THROW(form->ExcluiRegistro(table, false, mrYes), std::exception);

    EXPECT_EQ(browse.RecordCount(), 3);
    EXPECT_FALSE(browse.UpdatesPending());
    browse.First();
    EXPECT_EQ(field("ID_MIX_CORTE")->AsInteger(), id);   // the record is back in its place
    EXPECT_EQ(browse.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(browse.Database()->InTransaction());
    EXPECT_EQ(mixCount(), 3);
}

// --- closing -------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool change;
    int answer;
    // Whether the save question must appear at all. It depends on change, not on answer: the
    // unchanged case has Yes queued and must never use it.
    bool asked;
    bool saved;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Closing : public DetailGrid5Test, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, AsksOnlyAfterAChangeAndDoesWhatTheAnswerSays)
{
    const CloseCase& c = GetParam();
    create();
    browse.Next();   // mix 2
    // The second answer is used only in the cancel case, where the screen is closed twice: Cancel
    // keeps it open, then No lets it go.
    MessageResponder responder{c.answer, mrNo};
    bool stayedOpen = false;
    whileShown([&](TF_DetailSample& screen) {
        if (c.change)
            field("DESCRICAO")->SetAsString(QStringLiteral("DESOSSA ALTERADA"));
        QTest::mouseClick(screen.B_Sair, Qt::LeftButton);   // answered as the case says
        if (c.answer != mrCancel)
            return;
        // The closing check runs once this step is over; Cancel leaves the
        // screen in its modal loop, where it is closed again, answered No.
        QTimer::singleShot(0, &screen, [&stayedOpen, &screen] {
            // Read before the second click, since that click closes the screen and would hide
            // whether Cancel had really kept it open.
            stayedOpen = screen.IsModal() && screen.isVisible();
            QTest::mouseClick(screen.B_Sair, Qt::LeftButton);
        });
    });

    form->AlteraRegistro(table);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(browse.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(browse.UpdatesPending());
    EXPECT_EQ(responder.Calls().empty(), !c.asked);
    if (c.asked) {
        EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(responder.Calls()[0].Buttons, mbYesNoCancel);
    }
    EXPECT_EQ(stayedOpen, c.answer == mrCancel);
    // The cancel case also expects the old text, because its second closing is answered No.
    const QString expected = c.saved ? QStringLiteral("DESOSSA ALTERADA") : QStringLiteral("DESOSSA DIANTEIRO BOI");
    EXPECT_EQ(storedDescription(2), expected);
    // The query's own row is checked as well as the table: after No, a value left over in the
    // cache would still show here.
    EXPECT_EQ(field("DESCRICAO")->AsString(), expected);
}

INSTANTIATE_TEST_SUITE_P(DetailGrid5, Closing,
                         ::testing::Values(CloseCase{"unchanged_asks_nothing", false, mrYes, false, false},
                                           CloseCase{"yes_saves", true, mrYes, true, true},
                                           CloseCase{"no_drops", true, mrNo, true, false},
                                           CloseCase{"cancel_stays_open", true, mrCancel, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailGrid5Test, GravaSavesInATransactionAndCloses)
{
    create();
    std::vector<bool> commits;
    form->OnCommit = [&](bool deleting) {
        commits.push_back(deleting);
        EXPECT_TRUE(browse.Database()->InTransaction());
    };
    whileShown([&](TF_DetailSample& screen) {
        // The screen has already inserted the row and AfterInsert has filled in key and weighing
        // form, so the description is the one value BeforePost still wants.
        field("DESCRICAO")->SetAsString(QStringLiteral("MIX NOVO"));
        // A successful save closes the screen, so this step needs no click on B_Sair to end the
        // modal loop.
        screen.B_Grava->Click();
    });

    form->NovoRegistro(table);

    EXPECT_EQ(mixCount(), 4);
    // Exactly one call with false: the save commits once and is not reported as a delete.
    EXPECT_EQ(commits, std::vector<bool>{false});
    EXPECT_FALSE(browse.UpdatesPending());
    EXPECT_FALSE(browse.Database()->InTransaction());
    EXPECT_EQ(field("FORMA_PESAGEM")->AsString(), QStringLiteral("B"));
}

TEST_F(DetailGrid5Test, RefusedSaveKeepsTheScreenOpenAndTheRecordInEdit)
{
    create();
    // Answers the question that B_Sair raises for the unsaved new row. No drops it, which brings
    // the query back to 3 records.
    MessageResponder responder{mrNo};
    TDataSetState stateAfterRefusal = TDataSetState::dsInactive;
    bool openAfterRefusal = false;
    whileShown([&](TF_DetailSample& screen) {
        // No description: the browse dataset refuses silently.
        EXPECT_THROW(screen.Grava1->Click(), EAbort);
        // State and visibility are captured between the refusal and the closing click, because
        // neither can be seen any more once NovoRegistro has returned.
        stateAfterRefusal = browse.State();
        openAfterRefusal = screen.isVisible();
        screen.B_Sair->Click();
    });

    form->NovoRegistro(table);

    EXPECT_EQ(stateAfterRefusal, TDataSetState::dsInsert);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(mixCount(), 3);
    EXPECT_EQ(browse.RecordCount(), 3);
    EXPECT_FALSE(browse.Database()->InTransaction());
}

TEST_F(DetailGrid5Test, FailedWriteRollsBackAndKeepsTheChange)
{
    create();
    // The Post into the cache succeeds and only the write to the table fails, so this covers a
    // later stage than a refusal in BeforePost.
    update.ModifySQL = {QStringLiteral("UPDATE VORTA_PCP.NO_SUCH_TABLE SET X = :DESCRICAO")};
    // Grava is called directly here, without AlteraRegistro or NovoRegistro, so the dataset it
    // works on has to be set by hand.
    form->MainTable = table;
    browse.Next();
    browse.Edit();
    field("DESCRICAO")->SetAsString(QStringLiteral("NAO GRAVA"));

    EXPECT_THROW(form->Grava(), std::exception);

    // After the rollback the record is back in edit with the typed text, so the user can correct
    // it and save again.
    EXPECT_EQ(browse.State(), TDataSetState::dsEdit);
    EXPECT_EQ(field("DESCRICAO")->AsString(), QStringLiteral("NAO GRAVA"));
    EXPECT_TRUE(browse.UpdatesPending());
    EXPECT_FALSE(browse.Database()->InTransaction());
    EXPECT_EQ(storedDescription(2), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    // Dropping the edit must also empty the cache, or the failed change would be sent again with
    // the next write.
    form->Cancela();
    EXPECT_FALSE(browse.UpdatesPending());
}

TEST_F(DetailGrid5Test, NovoSavesStartsTheNextRecordAndPreparesTheScreenAgain)
{
    create();
    MessageResponder responder{mrNo};
    double firstKey = 0, secondKey = 0;
    whileShown([&](TF_DetailSample& screen) {
        firstKey = field("ID_MIX_CORTE")->AsFloat();
        field("DESCRICAO")->SetAsString(QStringLiteral("PRIMEIRO"));
        // The first show has already added its sender. With the list cleared, the check below sees
        // only the call made by B_Novo.
        screen.showSenders.clear();
        screen.B_Novo->Click();
        secondKey = field("ID_MIX_CORTE")->AsFloat();
        EXPECT_EQ(screen.showSenders, std::vector<QObject*>{screen.B_Novo});
        EXPECT_EQ(browse.State(), TDataSetState::dsInsert);
        screen.B_Sair->Click();
    });

    form->NovoRegistro(table);

    EXPECT_EQ(mixCount(), 4);
    // The browse query draws one key per insert, so a difference of 1 shows that B_Novo started
    // exactly one further record.
    EXPECT_EQ(secondKey, firstKey + 1);
    EXPECT_EQ(browse.RecordCount(), 4);   // the second new record was dropped
}

// --- view-only --------------------------------------------------------------------------

TEST_F(DetailGrid5Test, ViewOnlyParksExactClassesAndNovoRegistroGivesThemBack)
{
    create();
    form->Grava1->SetEnabled(false);   // a state of its own, given back as it was
    // The three flags withhold insert, update and delete, in that order, and "1" is the value that
    // denies. Only update is denied here, which makes AlteraRegistro show the record view-only.
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    MessageResponder responder;
    // The states are copied inside the modal loop and judged after it. The initialisers further
    // down follow the member order, so a new member must be added at the same position in both
    // lists.
    struct Seen {
        bool novo, grava, sair, extra, derived, novo1, grava1, sair1, adiciona1, gridReadOnly;
    } seen{};
    whileShown([&](TF_DetailSample& s) {
        QApplication::setActiveWindow(&s);
        seen = {s.B_Novo->Enabled(), s.B_Grava->Enabled(), s.B_Sair->Enabled(), s.btnExtra->Enabled(),
                s.btnDerived->Enabled(), s.Novo1->Enabled(), s.Grava1->Enabled(), s.Sair1->Enabled(),
                s.Adiciona1->Enabled(), s.grd_Lista->ReadOnly()};
        // Changes the record although the screen is view-only, so that closing has something to
        // throw away without asking.
        field("DESCRICAO")->SetAsString(QStringLiteral("NAO SALVA"));
        s.Sair1->Click();
    });
    // Moves to mix 2 before the queued step runs, as nothing in the queue starts until
    // AlteraRegistro opens the modal loop.
    browse.Next();

    form->AlteraRegistro(table);

    EXPECT_FALSE(seen.novo);
    EXPECT_FALSE(seen.grava);
    EXPECT_TRUE(seen.sair);
    EXPECT_FALSE(seen.extra);
    EXPECT_TRUE(seen.derived);
    EXPECT_FALSE(seen.novo1);
    EXPECT_FALSE(seen.grava1);
    EXPECT_TRUE(seen.sair1);
    EXPECT_FALSE(seen.adiciona1);
    EXPECT_TRUE(seen.gridReadOnly);
    EXPECT_TRUE(responder.Calls().empty());   // closing asks nothing
    EXPECT_EQ(storedDescription(2), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    EXPECT_EQ(field("DESCRICAO")->AsString(), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    EXPECT_FALSE(form->OnShow);   // parked in entry 0
    // The parked states are still held after the screen has closed; the next NovoRegistro with
    // full rights gives them back. This is a lower bound, so further controls on the base screen
    // do not break it.
    EXPECT_GE(form->SavedObjectsCount, 9);

    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    // The view-only pass had no answer queued because no question was allowed. The new record
    // below does raise one, so No is added now.
    responder.Queue(mrNo);
    whileShown([&](TF_DetailSample& s) {
        seen = {s.B_Novo->Enabled(), s.B_Grava->Enabled(), s.B_Sair->Enabled(), s.btnExtra->Enabled(),
                s.btnDerived->Enabled(), s.Novo1->Enabled(), s.Grava1->Enabled(), s.Sair1->Enabled(),
                s.Adiciona1->Enabled(), s.grd_Lista->ReadOnly()};
        s.B_Sair->Click();
    });

    form->NovoRegistro(table);

    EXPECT_TRUE(seen.novo && seen.grava && seen.extra && seen.novo1 && seen.adiciona1);
    // It was disabled before it was parked, so giving back means restoring the old state rather
    // than enabling everything.
    EXPECT_FALSE(seen.grava1);
    EXPECT_FALSE(seen.gridReadOnly);
    EXPECT_EQ(form->SavedObjectsCount, 0);
    EXPECT_TRUE(form->OnShow);
    EXPECT_EQ(mixCount(), 3);
}

TEST_F(DetailGrid5Test, MoreThan512ControlsAreAllParkedAndGivenBack)
{
    create(600);
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    // Starts at -1 so that a step that never ran is not mistaken for 0 enabled buttons.
    int enabledWhileParked = -1;
    const auto enabledButtons = [this] {
        int enabled = 0;
        for (int i = 0; i < 600; ++i)
            enabled += static_cast<TSpeedButton*>(form->FindComponent(QStringLiteral("btnMany%1").arg(i)))->Enabled();
        return enabled;
    };
    whileShown([&](TF_DetailSample& s) {
        QApplication::setActiveWindow(&s);
        enabledWhileParked = enabledButtons();
        s.B_Sair->Click();
    });

    form->AlteraRegistro(table);

    EXPECT_EQ(enabledWhileParked, 0);
    // More than the 600 extra buttons, since the screen's other controls and its OnShow are parked
    // in the same list.
    EXPECT_GT(form->SavedObjectsCount, 600);

    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    MessageResponder responder{mrNo};
    whileShown([&](TF_DetailSample& s) { s.B_Sair->Click(); });
    form->NovoRegistro(table);
    EXPECT_EQ(enabledButtons(), 600);
}

TEST_F(DetailGrid5Test, ConsultaRegistroShowsTheRecordWithSavingDisabled)
{
    create();
    form->Novo1->SetEnabled(false);
    // Starts as true so that the test fails if the step never runs.
    bool anySavingEnabled = true;
    whileShown([&](TF_DetailSample& s) {
        anySavingEnabled = s.B_Grava->Enabled() || s.B_Novo->Enabled() || s.Grava1->Enabled() || s.Novo1->Enabled();
        EXPECT_EQ(browse.State(), TDataSetState::dsBrowse);
        s.B_Sair->Click();
    });

    form->ConsultaRegistro(table);

    EXPECT_FALSE(anySavingEnabled);
    EXPECT_TRUE(form->B_Grava->Enabled());
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->Grava1->Enabled());
    // Disabled before the call and still disabled after it, while the other three come back
    // enabled: each control regains its own earlier state.
    EXPECT_FALSE(form->Novo1->Enabled());
}

TEST_F(DetailGrid5Test, PermissionErrorStopsBeforeTheDataSetIsTouched)
{
    if (mixcorte::server::ScratchDatabase::onServer())
        GTEST_SKIP() << "the module's role cannot drop the server's objects to make the lookup fail";
    create();
    // Makes the permission lookup fail. NovoRegistro has to read the permissions before it
    // inserts, otherwise a half-made row would be left in the query.
    exec(QStringLiteral("DROP TABLE VORTA.PKG_VORTA_ESTADO"));

    EXPECT_THROW(form->NovoRegistro(table), std::exception);

    EXPECT_EQ(browse.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(browse.RecordCount(), 3);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DetailGrid5Test, ExecutaOnExitWritesThePendingEditAndKeepsTheFocus)
{
    create();
    int exits = 0;
    // The comparison adds 1 only when the sender is the edit box, so a call with another sender
    // leaves the count too low.
    form->edtNome->OnExit = [&](QObject* sender) { exits += sender == form->edtNome; };
    // The window has to be shown and active, because Qt reports a focus widget only for the active
    // window.
    uitest::showActive(form);
    form->edtNome->setFocus();

    form->ExecutaOnExit();

    EXPECT_EQ(exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), form->edtNome);
}

struct DetailTitleCase {
    const char* name;
    QStringList before;
    QStringList after;
};

void PrintTo(const DetailTitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetailTitleClick : public DetailGrid5Test, public ::testing::WithParamInterface<DetailTitleCase> {};

TEST_P(DetailTitleClick, ReplacesTheOrderingPart)
{
    create();
    vdb::TDataSource source;
    vdb::TQuery lines;
    lines.DatabaseName = DataBaseAlias;
    lines.SetSQL(GetParam().before);
    source.SetDataSet(&lines);
    form->grd_Lista->SetDataSource(&source);
    lines.Open();

    form->CliqueTitulo(form->grd_Lista->ColumnByFieldName(QStringLiteral("DESCRICAO")));

    EXPECT_EQ(lines.SQL(), GetParam().after);
    EXPECT_TRUE(lines.Active());
    // The source and the query are locals that end with this test, while the form lives until
    // TearDown, so the grid must let go of them first.
    form->grd_Lista->SetDataSource(nullptr);
}

// The real statement sits inside an outer SELECT, so filter and ordering lines can be appended
// without touching the inner text.
const QString select = QStringLiteral("SELECT * FROM (SELECT ID_MIX_CORTE, DESCRICAO FROM VORTA_PCP.MIX_CORTE)");

// A statement without markers grows from 1 line to 4. With the marker on a later line, only the
// ordering line is exchanged and 4 lines stay 4. A marker in the first line counts as absent, so
// the three lines are appended and the marker then appears twice.
INSTANTIATE_TEST_SUITE_P(
    DetailGrid5, DetailTitleClick,
    ::testing::Values(
        DetailTitleCase{"no_markers", {select}, {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}},
        DetailTitleCase{"ordered",
                        {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"ID_MIX_CORTE\""},
                        {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}},
        DetailTitleCase{"marker_on_the_first_line_is_not_found",
                        {"/* Clausula ORDER BY */ " + select},
                        {"/* Clausula ORDER BY */ " + select, "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                         "ORDER BY \"DESCRICAO\""}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "DetailGrid5Test.moc"
