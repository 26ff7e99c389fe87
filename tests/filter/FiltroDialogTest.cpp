// The filter dialog as the user meets it: its layout, the rows added with
// the navigator, the value boxes that follow the operator, and a filter
// written by hand from the first click to the filtered main query.

#include "FilterTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <string>

namespace {

using filtertest::FilterTest;

// Reads the column from the current row of Q_Criterio, not from the box that shows it. A test with
// more than one criterion row must therefore put the cursor on the right row first.
QString fieldText(const TF_FiltroGlobal2* dialog, const char* column)
{
    return dialog->Q_Criterio->FieldByName(QString::fromLatin1(column))->AsString();
}

// Runs on the dialog as SetUp leaves it: created, with Q_Criterio open and empty, and not yet run
// through Filtro. The values checked here are the starting state that the later tests change.
TEST_F(FilterTest, DialogLayout)
{
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Filtro"));
    EXPECT_EQ(dialog->ClientWidth(), 602);
    EXPECT_EQ(dialog->ClientHeight(), 309);
    EXPECT_EQ(dialog->BorderStyle(), bsSingle);
    EXPECT_EQ(dialog->Position(), poScreenCenter);
    EXPECT_EQ(dialog->B_OK->Caption(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog->B_Cancela->Caption(), QStringLiteral("&Cancela"));
    EXPECT_EQ(dialog->B_OK->size(), QSize(76, 25));
    EXPECT_EQ(dialog->Label5->Caption(), QStringLiteral("Critério de Seleção"));
    EXPECT_EQ(dialog->Label1->Caption(), QStringLiteral("Campo"));
    EXPECT_EQ(dialog->Label2->Caption(), QStringLiteral("Operador"));
    EXPECT_EQ(dialog->Label3->Caption(), QStringLiteral("Valor"));

    EXPECT_EQ(dialog->DBCtrlGrid1->RowCount(), 8);
    EXPECT_EQ(dialog->DBCtrlGrid1->PanelWidth(), 583);
    EXPECT_EQ(dialog->DBCtrlGrid1->PanelHeight(), 29);
    const struct {
        QWidget* control;
        int width;
        const char* field;
    } row[] = {{dialog->DBComboBox3, 48, "CONECTOR"}, {dialog->DBComboBox1, 192, "CAMPO"},
               {dialog->DBComboBox2, 105, "OPERADOR"}, {dialog->DBEdit1, 114, "VALOR1"},
               {dialog->DBEdit2, 114, "VALOR2"}};
    // The table lists the controls in reading order. Starting from 0 and moving up to each
    // control's x, the loop demands strictly growing positions, so two swapped or overlapping left
    // edges fail even when all widths are right.
    int left = 0;
    for (const auto& r : row) {
        EXPECT_EQ(r.control->parentWidget(), dialog->DBCtrlGrid1->Panel()) << r.field;
        EXPECT_EQ(r.control->width(), r.width) << r.field;
        EXPECT_GT(r.control->x(), left) << r.field << " stands right of the one before";
        left = r.control->x();
        // The table holds plain QWidget pointers, so the data binding is reached through a
        // run-time cast to TDBControl. A control of another kind would give a null pointer here.
        EXPECT_EQ(dynamic_cast<TDBControl*>(r.control)->DataField(), QString::fromLatin1(r.field));
        EXPECT_EQ(dynamic_cast<TDBControl*>(r.control)->DataSource(), dialog->DS_Criterio);
        EXPECT_TRUE(r.control->font().bold()) << r.field;
    }
    // 583 is the panel width checked above. As the boxes stand left to right, checking the last
    // one is enough to show that the row fits its panel.
    EXPECT_LE(dialog->DBEdit2->geometry().right(), 583);
    // Other tests pick entries by looking a word up in these lists. A renamed word would make
    // their indexOf return -1, so the exact texts and their order are pinned here.
    EXPECT_EQ(dialog->DBComboBox3->ItemsList(), QStringList({"E", "OU"}));
    EXPECT_EQ(dialog->DBComboBox2->ItemsList(),
              QStringList({"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                           "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
    EXPECT_EQ(dialog->DBComboBox1->Cursor(), crHandPoint);
    EXPECT_EQ(dialog->DBEdit1->Cursor(), crIBeam);
    // Before any click the second box already has the cursor that ValueBoxesOnClick expects of a
    // read-only box, while the first has the one for an editable box. This matches an operator
    // that takes one value.
    EXPECT_EQ(dialog->DBEdit2->Cursor(), crNo);

    EXPECT_EQ(dialog->DBNavigator1->VisibleButtons(), NavButton(nbInsert) | NavButton(nbDelete));
    // DeleteButtonRemovesTheRowWithoutAsking depends on this setting: with confirmation on, a
    // message would come up between the click and the removal.
    EXPECT_FALSE(dialog->DBNavigator1->ConfirmDelete);
}

TEST_F(FilterTest, FieldListHoldsTheMainQueryFieldsInOrderWhileTheDialogRuns)
{
    QStringList seen;
    // The step must be queued before Filtro is called, because Filtro does not return until the
    // modal dialog is closed. Capturing by reference is fine for the same reason: the step has run
    // by the time the locals are read.
    ModalDriver::Enqueue([&](QWidget* modal) {
        auto* shown = static_cast<TF_FiltroGlobal2*>(modal);
        seen = shown->DBComboBox1->ItemsList();
        // Leaving through Cancel keeps the main query unfiltered, so its field names can be
        // compared afterwards with the list seen in the dialog.
        shown->B_Cancela->Click();
    });
    dialog->Filtro(*mainQuery);
    EXPECT_EQ(seen, mainQuery->FieldNames());
    // Guards against two empty lists comparing equal, and fixes the field that a new row takes as
    // its default in the next test.
    EXPECT_EQ(seen.first(), QStringLiteral("CHAVE"));
}

TEST_F(FilterTest, NewRowFromTheNavigatorGetsItsDefaults)
{
    accept([](TF_FiltroGlobal2* shown) {
        // A real click on the navigator is used instead of add(), because add() writes every
        // column itself and would hide missing defaults.
        QTest::mouseClick(shown->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        EXPECT_EQ(shown->Q_Criterio->State(), vdb::TDataSetState::dsInsert);
        EXPECT_EQ(shown->DBComboBox3->Text(), QStringLiteral("E"));
        EXPECT_EQ(shown->DBComboBox1->Text(), QStringLiteral("CHAVE"));
        EXPECT_EQ(shown->DBComboBox2->Text(), QStringLiteral("IGUAL"));
        // The row is left in insert state with no Post. The checks after accept() therefore also
        // show that OK stores a pending row: the record count is 1 and the filter CHAVE = 2 finds
        // key 2.
        shown->Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("2"));
    });
    ASSERT_EQ(dialog->Q_Criterio->RecordCount(), 1);
    EXPECT_EQ(fieldText(dialog, "CONECTOR"), QStringLiteral("E"));
    EXPECT_EQ(fieldText(dialog, "CAMPO"), QStringLiteral("CHAVE"));
    EXPECT_EQ(fieldText(dialog, "OPERADOR"), QStringLiteral("IGUAL"));
    EXPECT_EQ(keys(), std::vector<int>{2});
}

TEST_F(FilterTest, DeleteButtonRemovesTheRowWithoutAsking)
{
    add({"E", "CHAVE", "IGUAL", "1"});
    add({"OU", "CHAVE", "IGUAL", "2"});
    MessageResponder responder;
    accept([](TF_FiltroGlobal2* shown) {
        // add() leaves the cursor on the row appended last, so without this step the button would
        // remove the CHAVE = 2 row and key 1 would be found instead.
        shown->Q_Criterio->First();
        QTest::mouseClick(shown->DBNavigator1->Button(nbDelete), Qt::LeftButton);
    });
    // The responder records the messages that come up while it lives. An empty list shows that
    // neither the deletion nor the filter run asked or reported anything.
    EXPECT_TRUE(responder.Calls().empty());
    EXPECT_EQ(dialog->Q_Criterio->RecordCount(), 1);
    EXPECT_EQ(keys(), std::vector<int>{2}) << "the OU of the row left is ignored";
}

// --- value boxes ------------------------------------------------------------

struct OperatorChange {
    // The operator chosen in place of CONTENDO, followed by what must remain of the starting
    // values a and b.
    const char* word;
    const char* valor1;
    const char* valor2;
};

class ValueBoxesOnOperatorChange : public FilterTest, public ::testing::WithParamInterface<OperatorChange> {};

TEST_P(ValueBoxesOnOperatorChange, KeepOnlyTheValuesTheOperatorTakes)
{
    const OperatorChange& c = GetParam();
    // Both values are filled, although CONTENDO takes one, so that a box emptied by the change can
    // be told from one that was empty before.
    add({"E", "ESPECIE", "CONTENDO", "a", "b"});
    // Choosing through the combo box, unlike setting the field, goes the way of a user's pick,
    // which is what has to trigger the clearing. No case uses CONTENDO, so each choice is a real
    // change.
    dialog->DBComboBox2->Choose(dialog->DBComboBox2->ItemsList().indexOf(QString::fromLatin1(c.word)));
    EXPECT_EQ(dialog->DBComboBox2->Text(), QString::fromLatin1(c.word));
    EXPECT_EQ(dialog->DBEdit1->Text(), QString::fromLatin1(c.valor1));
    EXPECT_EQ(dialog->DBEdit2->Text(), QString::fromLatin1(c.valor2));
    // The boxes are checked before this Post and the fields after it, which shows that the cleared
    // values reach the stored row and not just the display.
    dialog->Q_Criterio->Post();
    EXPECT_EQ(fieldText(dialog, "OPERADOR"), QString::fromLatin1(c.word));
    EXPECT_EQ(fieldText(dialog, "VALOR1"), QString::fromLatin1(c.valor1));
    EXPECT_EQ(fieldText(dialog, "VALOR2"), QString::fromLatin1(c.valor2));
}

// NULO takes no value and empties both boxes, ENTRE takes two and keeps a and b, and the one-value
// operators keep a and drop b.
INSTANTIATE_TEST_SUITE_P(FiltroDialog, ValueBoxesOnOperatorChange,
                         ::testing::Values(OperatorChange{"NULO", "", ""}, OperatorChange{"ENTRE", "a", "b"},
                                           OperatorChange{"IGUAL", "a", ""}, OperatorChange{"DENTRO", "a", ""},
                                           OperatorChange{"MAIOR IGUAL", "a", ""}),
                         [](const ::testing::TestParamInfo<OperatorChange>& info) {
                             std::string name = info.param.word;
                             // Google Test accepts only letters, digits and underscores in these
                             // names, so MAIOR IGUAL becomes MAIORIGUAL.
                             std::erase(name, ' ');
                             return name;
                         });

// Whether each box may be edited follows from how many values the operator takes: none for NULO,
// one for IGUAL and CONTENDO, two for ENTRE.
struct ValueBoxAccess {
    const char* word;
    bool firstEditable;
    bool secondEditable;
};

class ValueBoxesOnClick : public FilterTest, public ::testing::WithParamInterface<ValueBoxAccess> {};

// The boxes change when they are clicked (the second also on a double click
// and when it is entered), not when the operator changes.
TEST_P(ValueBoxesOnClick, FollowTheOperatorShown)
{
    const ValueBoxAccess& c = GetParam();
    add({"E", "ESPECIE", c.word, "", ""});
    // Qt delivers focus to a widget only in an active window, and the last step of this test
    // depends on the second box receiving it.
    uitest::showActive(dialog);
    // Read-only state and cursor must change together, since the cursor is what tells the user
    // whether the box takes text. The text in how names the failing step, as the same check runs
    // four times.
    const auto expectBox = [](TDBEdit* box, bool editable, const char* how) {
        EXPECT_EQ(box->ReadOnly(), !editable) << how;
        EXPECT_EQ(box->Cursor(), editable ? crIBeam : crNo) << how;
    };

    QTest::mouseClick(dialog->DBEdit1, Qt::LeftButton);
    expectBox(dialog->DBEdit1, c.firstEditable, "first box clicked");

    // Sets the opposite of the expected state. For ENTRE the box is made read-only and the click
    // must unlock it; for IGUAL it is made editable and the click must lock it. Without this, a
    // box that ignores the click could pass by already being right, so the step is repeated before
    // each event.
    dialog->DBEdit2->SetReadOnly(c.secondEditable);
    QTest::mouseClick(dialog->DBEdit2, Qt::LeftButton);
    expectBox(dialog->DBEdit2, c.secondEditable, "second box clicked");

    dialog->DBEdit2->SetReadOnly(c.secondEditable);
    QTest::mouseDClick(dialog->DBEdit2, Qt::LeftButton);
    expectBox(dialog->DBEdit2, c.secondEditable, "second box double-clicked");

    dialog->DBEdit2->SetReadOnly(c.secondEditable);
    // The clicks above may have left the focus in the second box, and setting it there again would
    // send no focus event. Moving it away first makes the next line a real entry.
    dialog->DBComboBox1->setFocus();
    dialog->DBEdit2->setFocus(Qt::TabFocusReason);
    expectBox(dialog->DBEdit2, c.secondEditable, "second box entered");
}

INSTANTIATE_TEST_SUITE_P(FiltroDialog, ValueBoxesOnClick,
                         ::testing::Values(ValueBoxAccess{"NULO", false, false}, ValueBoxAccess{"ENTRE", true, true},
                                           ValueBoxAccess{"IGUAL", true, false},
                                           ValueBoxAccess{"CONTENDO", true, false}),
                         [](const ::testing::TestParamInfo<ValueBoxAccess>& info) {
                             return std::string(info.param.word);
                         });

// --- typing into the value boxes ----------------------------------------------

// Types into the first row's box as a user does: a click, then the keys.
void typeInto(TDBEdit* box, const std::function<void(QWidget*)>& keys)
{
    // The window is activated first so that the click can give the box the focus.
    QApplication::setActiveWindow(box->window());
    // The click must come before the keys: it is what updates the box's read-only state from the
    // operator, as ValueBoxesOnClick checks.
    QTest::mouseClick(box, Qt::LeftButton);
    keys(box);
}

struct DateTyped {
    const char* name;
    const char* typed;
    int key;   // the one row found; 0: "Data Inválida!"
};

class DateCriterion : public FilterTest, public ::testing::WithParamInterface<DateTyped> {};

TEST_P(DateCriterion, TakesOnlyADayMonthAndFourDigitYear)
{
    const DateTyped& c = GetParam();
    // The value is left empty, so the stored date consists of just the typed characters.
    add({"E", "DATA", "IGUAL"});
    // It has to be alive before accept(), because the error message comes up inside Filtro.
    MessageResponder responder;

    accept([&](TF_FiltroGlobal2* shown) {
        typeInto(shown->DBEdit1, [&](QWidget* box) { QTest::keyClicks(box, QString::fromLatin1(c.typed)); });
    });

    // Zero can stand for a refusal because the rows have the keys 1 to 4.
    const bool accepted = c.key != 0;
    EXPECT_EQ(dialog->OK, accepted);
    QStringList messages;
    for (const TMessageCall& call : responder.Calls()) messages << call.Text;
    EXPECT_EQ(messages, accepted ? QStringList() : QStringList{QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")});
    // A refused date must leave the main query unfiltered, so all four rows are still there.
    EXPECT_EQ(keys(), accepted ? std::vector<int>{c.key} : (std::vector<int>{1, 2, 3, 4}));
}

// One-digit days and months are accepted: 1/1/2024 finds row 2, stored as 01/01/2024. A different
// separator, a time, trailing text, or a year of two or five digits is refused, even where the
// digits would name an existing row, as 31-12-2023 does.
INSTANTIATE_TEST_SUITE_P(FiltroDialog, DateCriterion,
                         ::testing::Values(DateTyped{"day_month_year", "31/12/2023", 1},
                                           DateTyped{"one_digit_day_and_month", "1/1/2024", 2},
                                           DateTyped{"with_a_time", "31/12/2023 10:00", 0},
                                           DateTyped{"with_dashes", "31-12-2023", 0},
                                           DateTyped{"with_points", "31.12.2023", 0},
                                           DateTyped{"two_digit_year", "31/12/23", 0},
                                           DateTyped{"five_digit_year", "01/01/10000", 0},
                                           DateTyped{"trailing_text", "31/12/2023x", 0}),
                         [](const ::testing::TestParamInfo<DateTyped>& info) { return std::string(info.param.name); });

// A remembered value is changed as the user changes any text: what is
// selected is overtyped, what is typed goes in at the cursor.
struct ValueEdit {
    const char* name;
    const char* remembered;
    // The keys sent after the click, which move the cursor or select before they type.
    std::function<void(QWidget*)> keys;
    const char* written;
};

class RememberedValue : public FilterTest, public ::testing::WithParamInterface<ValueEdit> {};

TEST_P(RememberedValue, IsChangedWhereTheUserPutTheCursor)
{
    const ValueEdit& c = GetParam();
    add({"E", "ESPECIE", "CONTENDO", c.remembered});

    accept([&](TF_FiltroGlobal2* shown) { typeInto(shown->DBEdit1, c.keys); });

    EXPECT_TRUE(dialog->OK);
    // Blanks around the stored value are ignored here, but the condition checked next leaves no
    // room for them inside the literal.
    EXPECT_EQ(fieldText(dialog, "VALOR1").trimmed(), QString::fromLatin1(c.written));
    // In '%%1%' the arg call replaces just the %1, and the outer percent signs remain as LIKE
    // wildcards: xab gives LIKE '%xab%'.
    EXPECT_TRUE(mainQuery->SQL().contains(QStringLiteral(R"(  "ESPECIE" LIKE '%%1%')").arg(QString::fromLatin1(c.written))))
        << mainQuery->SQL().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FiltroDialog, RememberedValue,
    ::testing::Values(ValueEdit{"overtyped_after_select_all", "TRASEIRO",
                                [](QWidget* box) {
                                    // Selecting all first makes the typed text replace TRASEIRO
                                    // instead of joining it.
                                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                                    QTest::keyClicks(box, QStringLiteral("DIANTEIRO"));
                                },
                                "DIANTEIRO"},
                      ValueEdit{"typed_at_the_start", "ab",
                                [](QWidget* box) {
                                    // Home puts the cursor before the remembered text, so x and ab
                                    // give xab, not abx.
                                    QTest::keyClick(box, Qt::Key_Home);
                                    QTest::keyClicks(box, QStringLiteral("x"));
                                },
                                "xab"}),
    [](const ::testing::TestParamInfo<ValueEdit>& info) { return std::string(info.param.name); });

// Both value boxes take no more characters than their 40-character columns.
TEST_F(FilterTest, ValueBoxesTakeNoMoreThanTheirFieldsWidth)
{
    // ENTRE is needed here because it unlocks the second box as well.
    add({"E", "ESPECIE", "ENTRE"});
    const QString typed(60, u'x');

    accept([&](TF_FiltroGlobal2* shown) {
        for (TDBEdit* box : {shown->DBEdit1, shown->DBEdit2})
            typeInto(box, [&](QWidget* w) { QTest::keyClicks(w, typed); });
    });

    // Of the 60 characters typed, the first 40 are stored. The surplus is dropped at the end and
    // does not cause the value to be refused.
    EXPECT_EQ(fieldText(dialog, "VALOR1"), typed.left(40));
    EXPECT_EQ(fieldText(dialog, "VALOR2"), typed.left(40));
}

// --- a filter written by hand -------------------------------------------------

// The navigator inserts above the current row, so the second row written
// stands first; its connector is the one ignored.
TEST_F(FilterTest, CriteriaWrittenByHandFilterTheMainQuery)
{
    MessageResponder responder;
    accept([](TF_FiltroGlobal2* shown) {
        QApplication::setActiveWindow(shown);
        const auto choose = [](TDBComboBox* box, const char* entry) {
            box->Choose(box->ItemsList().indexOf(QString::fromLatin1(entry)));
        };
        // This row will use the default connector E and set its own field, operator and value.
        QTest::mouseClick(shown->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        choose(shown->DBComboBox1, "ESPECIE");
        choose(shown->DBComboBox2, "INICIADO");
        QTest::mouseClick(shown->DBEdit1, Qt::LeftButton);
        QTest::keyClicks(shown->DBEdit1, QStringLiteral("ya"));

        // The first row has not been posted when the second is inserted, so this click must also
        // store it. The record count of 2 at the end confirms that.
        QTest::mouseClick(shown->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        // The field is not chosen, so the row keeps its default CHAVE and becomes CHAVE BETWEEN 1
        // AND 1.
        choose(shown->DBComboBox2, "ENTRE");
        QTest::mouseClick(shown->DBEdit1, Qt::LeftButton);
        QTest::keyClicks(shown->DBEdit1, QStringLiteral("1"));
        QTest::mouseClick(shown->DBEdit2, Qt::LeftButton);
        QTest::keyClicks(shown->DBEdit2, QStringLiteral("1"));

        const int panelHeight = shown->DBCtrlGrid1->PanelHeight();
        // The combo box's geometry is that of the current row, which is the top one. Adding one
        // panel height, 29 pixels, reaches the same place one row lower, and clicking there makes
        // that row current.
        QTest::mouseClick(shown->DBCtrlGrid1, Qt::LeftButton, {},
                          shown->DBComboBox3->geometry().center() + QPoint(0, panelHeight));
        EXPECT_EQ(shown->DBEdit1->Text(), QStringLiteral("ya")) << "the first row written is the second row";
        // The connector is set on the lower row because the connector of the top row is not used
        // in the condition.
        choose(shown->DBComboBox3, "OU");
        uitest::keepScreenshot(shown, QStringLiteral("filtro"));
    });
    EXPECT_TRUE(responder.Calls().empty());
    EXPECT_TRUE(dialog->OK);
    EXPECT_EQ(dialog->Q_Criterio->RecordCount(), 2);
    // baseSelect() has three lines, so the four lines after it are the marker, WHERE and one
    // condition for each criterion. The ordering part follows and is left out.
    EXPECT_EQ(mainQuery->SQL().mid(filtertest::baseSelect().size(), 4),
              QStringList({"/* Clausula WHERE */", "WHERE ", R"(  "CHAVE" BETWEEN 1 AND 1)", R"(OR  "ESPECIE" LIKE 'ya%')"}));
    // Row 1 comes from the BETWEEN and row 3 from the text yab. Row 2 holds xaby, which contains
    // no ya at its start.
    EXPECT_EQ(keys(), (std::vector<int>{1, 3}));
}

} // namespace
