/*
 * Tests data-aware controls (edit box, list box, radio group and navigator) on a live query,
 * driven by simulated keys and clicks. The fixtures bind their controls to the shared data source
 * and open the query last, so records reach the controls through that source. The other way, input
 * starts an edit or insert; text typed into the edit box stays pending there until the edit ends,
 * while a picked entry goes to the field at once. Tests compare the control, the dataset state and
 * the field. Those that send keys call showActive first, because Qt gives focus only in an active
 * window.
 */
#include "DBControlsTestSupport.h"

#include "MessageResponder.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBNavigator.h"
#include "TEdit.h"
#include "TcxDBRadioGroup.h"

#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <utility>

namespace {

using dbcontrolstest::DBControlsTest;
using vdb::TDataSetState;

// An edit box on DESCRICAO, a list box on FORMA_PESAGEM and a plain edit
// box to move the focus to.
class DataAwareBoxes : public DBControlsTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the form and gives the query its SQL, on which the lines
        // below depend.
        DBControlsTest::SetUp();
        edit = new TDBEdit(form.get(), QStringLiteral("edtDescricao"));
        edit->setGeometry(8, 8, 200, 21);
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("DESCRICAO"));
        combo = new TDBComboBox(form.get(), QStringLiteral("cbxPesagem"));
        combo->setGeometry(8, 40, 100, 21);
        combo->ItemsSet({QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("T")});
        combo->SetDataSource(&source);
        combo->SetDataField(QStringLiteral("FORMA_PESAGEM"));
        other = new TEdit(form.get(), QStringLiteral("edtOutro"));
        other->setGeometry(8, 72, 100, 21);
        query.Open();
    }

    // End puts the cursor behind the present text and drops a selection, so the typed text is
    // appended rather than replacing what is there.
    void typeInto(QWidget* widget, const QString& text)
    {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClicks(widget, text);
    }

    TDBEdit* edit = nullptr;
    TDBComboBox* combo = nullptr;
    TEdit* other = nullptr;
};

TEST_F(DataAwareBoxes, BoxesShowTheCurrentRecordAndFollowIt)
{
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA TRASEIRO BOI"));
    EXPECT_EQ(combo->Text(), QStringLiteral("B"));
    query.Next();
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA DIANTEIRO BOI"));
    EXPECT_EQ(combo->Text(), QStringLiteral("V"));
    query.Close();
    EXPECT_EQ(edit->Text(), QString());
    // With the dataset closed there is no value to match, so no entry is selected; -1 is the index
    // for that.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// One way to finish typing. The function gets the query and a second widget, and uses whichever of
// them its case needs.
struct EndOfTyping {
    const char* name;
    std::function<void(vdb::TQuery&, QWidget* elsewhere)> end;
};

class TypedTextReachesTheField : public DataAwareBoxes, public ::testing::WithParamInterface<EndOfTyping> {};

TEST_P(TypedTextReachesTheField, WhenTheEditEnds)
{
    uitest::showActive(form.get());
    typeInto(edit, QStringLiteral(" NOVO"));
    EXPECT_EQ(query.State(), TDataSetState::dsEdit) << "typing starts the edit";
    // The box and the field differ at this point: the box already shows NOVO, the field still
    // holds the stored text.
    EXPECT_EQ(query.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("DESOSSA TRASEIRO BOI"))
        << "the text is pending until the edit ends";
    GetParam().end(query, other);
    // Needed where the case itself leaves the edit open, as a mere change of focus may. In
    // RecordIsPosted the case has posted already and this call must do no harm.
    query.Post();
    EXPECT_EQ(descricaoAt(1), QStringLiteral("DESOSSA TRASEIRO BOI NOVO"));
    // The neighbour is checked because RecordMoves leaves the query on record 2, where pending
    // text written too late would end up. descricaoAt reads by record number, so the current
    // position does not matter.
    EXPECT_EQ(descricaoAt(2), QStringLiteral("DESOSSA DIANTEIRO BOI"));
}

// The last argument turns each case's name into the suffix of its test name; GoogleTest accepts
// only letters, digits and underscores there, and no duplicates.
INSTANTIATE_TEST_SUITE_P(
    DBEdit, TypedTextReachesTheField,
    ::testing::Values(EndOfTyping{"RecordMoves", [](vdb::TQuery& q, QWidget*) { q.Next(); }},
                      EndOfTyping{"RecordIsPosted", [](vdb::TQuery& q, QWidget*) { q.Post(); }},
                      EndOfTyping{"BoxLosesTheFocus", [](vdb::TQuery&, QWidget* w) { w->setFocus(); }}),
    [](const ::testing::TestParamInfo<EndOfTyping>& info) { return std::string(info.param.name); });

// The first key on a browsing record starts the edit; it goes where the
// user put the cursor or replaces what the user selected.
struct KeysOnABrowsingRecord {
    const char* name;
    bool onTheList;   // the list box, else the edit box
    // Gets the box with the focus already on it and the dataset still browsing.
    std::function<void(QWidget*)> keys;
    // The text expected in the box before the post and in the field after it.
    const char* written;
};

class FirstKeysOfAnEdit : public DataAwareBoxes, public ::testing::WithParamInterface<KeysOnABrowsingRecord> {};

TEST_P(FirstKeysOfAnEdit, GoWhereTheUserPutTheCursor)
{
    const KeysOnABrowsingRecord& c = GetParam();
    uitest::showActive(form.get());
    // The cast gives both branches a common type; pointers to two different widget classes have
    // none by themselves.
    QWidget* box = c.onTheList ? static_cast<QWidget*>(combo) : edit;
    // Sets the focus without pressing End, unlike typeInto, since the place of the cursor is what
    // each case decides for itself.
    box->setFocus();

    c.keys(box);

    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    // Starting the edit must leave cursor and selection alone. If the box were reloaded and its
    // cursor moved on the first key, the Y typed after Home would not come out in front of
    // DESOSSA.
    EXPECT_EQ(c.onTheList ? combo->Text() : edit->Text(), QString::fromLatin1(c.written));
    query.Post();
    EXPECT_EQ(query.FieldByName(c.onTheList ? QStringLiteral("FORMA_PESAGEM") : QStringLiteral("DESCRICAO"))->AsString(),
              QString::fromLatin1(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    DataAwareBoxes, FirstKeysOfAnEdit,
    ::testing::Values(
        KeysOnABrowsingRecord{"edit_overtyped_after_select_all", false,
                              [](QWidget* w) {
                                  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                                  QTest::keyClicks(w, QStringLiteral("DESOSSA CUPIM"));
                              },
                              "DESOSSA CUPIM"},
        KeysOnABrowsingRecord{"edit_typed_at_the_start", false,
                              [](QWidget* w) {
                                  QTest::keyClick(w, Qt::Key_Home);
                                  QTest::keyClicks(w, QStringLiteral("Y"));
                              },
                              "YDESOSSA TRASEIRO BOI"},
        KeysOnABrowsingRecord{"edit_typed_inside", false,
                              [](QWidget* w) {
                                  QTest::keyClick(w, Qt::Key_Home);
                                  // Seven steps pass the seven letters of DESOSSA, so the text
                                  // lands before the blank that follows the word.
                                  for (int i = 0; i < 7; ++i) QTest::keyClick(w, Qt::Key_Right);
                                  QTest::keyClicks(w, QStringLiteral(" DE"));
                              },
                              "DESOSSA DE TRASEIRO BOI"},
        KeysOnABrowsingRecord{"edit_word_selected_with_the_keys_overtyped", false,
                              [](QWidget* w) {
                                  QTest::keyClick(w, Qt::Key_Home);
                                  // With Shift the same seven steps select DESOSSA. CORTE replaces
                                  // just that word, and the blank before TRASEIRO stays.
                                  for (int i = 0; i < 7; ++i) QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
                                  QTest::keyClicks(w, QStringLiteral("CORTE"));
                              },
                              "CORTE TRASEIRO BOI"},
        KeysOnABrowsingRecord{"edit_deleted_at_the_start", false,
                              [](QWidget* w) {
                                  QTest::keyClick(w, Qt::Key_Home);
                                  // Delete types no character, yet as a first key it must start
                                  // the edit too, and remove the D on which the cursor stands.
                                  QTest::keyClick(w, Qt::Key_Delete);
                              },
                              "ESOSSA TRASEIRO BOI"},
        KeysOnABrowsingRecord{"list_entry_picked_by_its_letter", true,
                              [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("T")); }, "T"}),
    [](const ::testing::TestParamInfo<KeysOnABrowsingRecord>& info) { return std::string(info.param.name); });

TEST_F(DataAwareBoxes, EscapeTakesTheTypedTextBack)
{
    uitest::showActive(form.get());
    typeInto(edit, QStringLiteral("XX"));
    // Makes sure there is typed text to take back; otherwise the checks after Escape would pass
    // without proving anything.
    ASSERT_TRUE(edit->Modified());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA TRASEIRO BOI"));
    EXPECT_FALSE(edit->Modified());
    // Posting after Escape shows that XX is gone for good and was not merely hidden in the box
    // while still waiting to be written.
    query.Post();
    EXPECT_EQ(descricaoAt(1), QStringLiteral("DESOSSA TRASEIRO BOI"));
}

TEST_F(DataAwareBoxes, ReadOnlyBoxOrFieldTakesNoTyping)
{
    uitest::showActive(form.get());
    edit->SetReadOnly(true);
    typeInto(edit, QStringLiteral("XX"));
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA TRASEIRO BOI"));
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);

    // The box is made writable again before the field is locked, so the second half proves that
    // the field's ReadOnly is enough by itself.
    edit->SetReadOnly(false);
    query.FieldByName(QStringLiteral("DESCRICAO"))->ReadOnly = true;
    typeInto(edit, QStringLiteral("XX"));
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA TRASEIRO BOI"));
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);
}

// Unlike typed text, clearing is not pending: the field is null right after the call, with no post
// or change of focus, and the call alone starts the edit.
TEST_F(DataAwareBoxes, ClearEmptiesTheField)
{
    edit->Clear();
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(query.FieldByName(QStringLiteral("DESCRICAO"))->IsNull());
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(DataAwareBoxes, TypingIntoAnEmptyDatasetInsertsARecordAndKeepsTheText)
{
    // The boxes made in SetUp are bound to DESCRICAO and FORMA_PESAGEM, which the next query does
    // not have, so their form goes before the query is changed.
    form.reset();
    useEmptyTextQuery();
    form = std::make_unique<TForm>();
    auto* box = new TDBEdit(form.get(), QStringLiteral("edtValor"));
    box->SetDataSource(&source);
    box->SetDataField(QStringLiteral("VALOR1"));
    query.Open();
    uitest::showActive(form.get());
    typeInto(box, QStringLiteral("abc"));
    // There is no record to edit, so the first key has to insert one.
    EXPECT_EQ(query.State(), TDataSetState::dsInsert);
    // The new record starts out blank. Showing it must not wipe the letter that caused the insert,
    // nor those that follow.
    EXPECT_EQ(box->Text(), QStringLiteral("abc"));
    query.Post();
    // Stops here if no record was kept, as the next line reads the field of the current one.
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("VALOR1"))->AsString(), QStringLiteral("abc"));
}

struct ShownEntry {
    const char* stored;
    // Position in the list E, OU, or -1 when no entry matches.
    int index;
};

// Built on the plain fixture, since the boxes of DataAwareBoxes are bound to columns that the
// one-column query lacks.
class ListBoxShowsTheStoredEntry : public DBControlsTest, public ::testing::WithParamInterface<ShownEntry> {};

// The stored text is matched without regard to case or surrounding blanks.
TEST_P(ListBoxShowsTheStoredEntry, ByItsText)
{
    useEmptyTextQuery();
    auto* box = new TDBComboBox(form.get(), QStringLiteral("cbxConector"));
    box->ItemsSet({QStringLiteral("E"), QStringLiteral("OU")});
    box->SetDataSource(&source);
    box->SetDataField(QStringLiteral("VALOR1"));
    query.Open();
    query.Append();
    // Writes through the field, not the box, so the box has to follow a change it did not make. It
    // is checked during the insert and again after the post.
    query.FieldByName(QStringLiteral("VALOR1"))->SetAsString(QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(box->ItemIndex(), GetParam().index);
    query.Post();
    EXPECT_EQ(box->ItemIndex(), GetParam().index);
}

// The whole text has to match, not just its start: "ou" and " OU " find entry 1, but "O" finds
// nothing although OU begins with it.
INSTANTIATE_TEST_SUITE_P(DBComboBox, ListBoxShowsTheStoredEntry,
                         ::testing::Values(ShownEntry{"E", 0}, ShownEntry{"OU", 1}, ShownEntry{"ou", 1},
                                           ShownEntry{" OU ", 1}, ShownEntry{"O", -1}, ShownEntry{"", -1}));

TEST_F(DataAwareBoxes, PickingAnEntryWritesTheFieldBeforeOnChange)
{
    // Starts empty, so V in it later proves both that the handler ran and that the field had been
    // written by then.
    QString seenByHandler;
    combo->OnChange = [&](QObject*) { seenByHandler = query.FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString(); };
    uitest::showActive(form.get());
    combo->setFocus();
    // Moves from B, entry 0, to V, entry 1, of the list B, V, T.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    EXPECT_EQ(seenByHandler, QStringLiteral("V"));
    EXPECT_EQ(combo->Text(), QStringLiteral("V"));
    // Cancelling has to bring back the entry as well as the field, although the pick had already
    // been written.
    query.Cancel();
    EXPECT_EQ(combo->Text(), QStringLiteral("B"));
}

TEST_F(DataAwareBoxes, PickingAnEntryOnAnEmptyDatasetInsertsARecord)
{
    query.Close();
    // Selects the same columns as before, so both boxes keep valid fields; the condition that is
    // never true leaves no rows.
    query.SetSQL(QStringLiteral("SELECT ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE 1 = 0"));
    query.Open();
    // Entry 2 is T. The choice is made in code, with the form not shown and no focus, and must
    // still insert the record.
    combo->Choose(2);
    EXPECT_EQ(query.State(), TDataSetState::dsInsert);
    EXPECT_EQ(combo->Text(), QStringLiteral("T"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString(), QStringLiteral("T"));
}

TEST_F(DataAwareBoxes, OptionGroupBuiltOnAHiddenFormLaysOutItsOptionsWhenShownAndTakesAClick)
{
    auto* group = new TcxDBRadioGroup(form.get(), QStringLiteral("rgPesagem"));
    group->setGeometry(8, 104, 400, 40);
    // As many columns as options, so all three belong on one row; the loop below relies on that
    // when it compares their tops.
    group->SetColumns(3);
    for (const auto& [caption, value] : {std::pair{"Balança", "B"}, {"Virtual na Saída", "V"}, {"Totalmente Virtual", "T"}})
        group->AddItem(QString::fromUtf8(caption), QString::fromLatin1(value));
    group->SetDataSource(&source);
    group->SetDataField(QStringLiteral("FORMA_PESAGEM"));

    // Options are added and bound while the form is hidden, so the geometry is read only after it
    // has been shown and laid out.
    uitest::showActive(form.get());

    for (int i = 0; i < group->ItemCount(); ++i) {
        const QRect option = group->Button(i)->geometry();
        // Together these checks rule out options that are cut off by the frame, squeezed below
        // their natural height, wrapped to another row or piled on one another.
        EXPECT_TRUE(group->contentsRect().contains(option)) << "option " << i;
        EXPECT_EQ(option.height(), group->Button(i)->sizeHint().height()) << "option " << i;
        EXPECT_EQ(option.top(), group->Button(0)->geometry().top()) << "option " << i << " is on the first row";
        if (i > 0) {
            EXPECT_GE(option.left(), group->Button(i - 1)->geometry().right()) << "option " << i;
        }
    }
    // The first record holds B, the value of option 0.
    EXPECT_EQ(group->ItemIndex(), 0);
    QRadioButton* last = group->Button(2);
    // Aims near the left edge, at the round mark. A radio button may be wider than its mark and
    // caption, and Qt ignores clicks on the empty rest.
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(8, last->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(query.FieldByName(QStringLiteral("FORMA_PESAGEM"))->AsString(), QStringLiteral("T"));
}

TEST_F(DataAwareBoxes, SortedListKeepsItsEntriesInAlphabeticalOrder)
{
    // Sorting takes effect on entries already there, turning B, V, T into B, T, V, and stays on
    // for the list set next.
    combo->SetSorted(true);
    EXPECT_EQ(combo->ItemsList(), QStringList({"B", "T", "V"}));
    combo->ItemsSet({"NULO", "MAIOR IGUAL", "CONTENDO", "MAIOR", "menor"});
    // Case is ignored: by character code, menor would come after NULO. MAIOR precedes MAIOR IGUAL
    // because it is the shorter of two texts that begin alike.
    EXPECT_EQ(combo->ItemsList(), QStringList({"CONTENDO", "MAIOR", "MAIOR IGUAL", "menor", "NULO"}));
}

// --- navigator -----------------------------------------------------------------

class Navigator : public DBControlsTest {
protected:
    void SetUp() override
    {
        DBControlsTest::SetUp();
        navigator = new TDBNavigator(form.get(), QStringLiteral("DBNavigator1"));
        navigator->setGeometry(8, 8, 200, 25);
        navigator->SetDataSource(&source);
        query.Open();
    }

    bool enabled(TNavigateBtn button) const { return navigator->Button(button)->isEnabled(); }

    TDBNavigator* navigator = nullptr;
};

TEST_F(Navigator, ShowsOnlyTheChosenButtonsSharingTheWidth)
{
    navigator->SetVisibleButtons(NavButton(nbInsert) | NavButton(nbDelete));
    // Qt reports a child of a hidden window as not visible, so without this even the chosen
    // buttons would fail the check.
    form->Show();
    for (int b = nbFirst; b <= nbRefresh; ++b) {
        const bool shown = b == nbInsert || b == nbDelete;
        EXPECT_EQ(navigator->Button(TNavigateBtn(b))->isVisible(), shown) << b;
    }
    // The two widths add up to the whole navigator, and Delete begins exactly where Insert ends,
    // so hidden buttons leave no gap.
    EXPECT_EQ(navigator->Button(nbInsert)->width() + navigator->Button(nbDelete)->width(), navigator->width());
    EXPECT_EQ(navigator->Button(nbDelete)->x(), navigator->Button(nbInsert)->width());
}

// Walks one query through its states: first record, last record, editing, open without rows,
// closed. Nothing tells the navigator to refresh; it has to notice each change through the data
// source.
TEST_F(Navigator, ButtonsFollowTheDatasetState)
{
    EXPECT_FALSE(enabled(nbFirst));
    EXPECT_FALSE(enabled(nbPrior));
    EXPECT_TRUE(enabled(nbNext));
    EXPECT_TRUE(enabled(nbDelete));
    EXPECT_FALSE(enabled(nbPost));
    query.Last();
    EXPECT_TRUE(enabled(nbPrior));
    EXPECT_FALSE(enabled(nbNext));
    EXPECT_FALSE(enabled(nbLast));
    query.Edit();
    EXPECT_TRUE(enabled(nbPost));
    EXPECT_TRUE(enabled(nbCancel));
    EXPECT_FALSE(enabled(nbEdit));
    query.Cancel();

    query.Close();
    query.SetSQL(QStringLiteral("SELECT ID_MIX_CORTE FROM VORTA_PCP.MIX_CORTE WHERE 1 = 0"));
    query.Open();
    // An open dataset without rows can still take a new record but has none to delete; once
    // closed, it cannot take one either.
    EXPECT_TRUE(enabled(nbInsert));
    EXPECT_FALSE(enabled(nbDelete));
    query.Close();
    EXPECT_FALSE(enabled(nbInsert));
}

TEST_F(Navigator, InsertButtonInsertsBeforeTheCurrentRecord)
{
    query.Next();
    form->Show();
    QTest::mouseClick(navigator->Button(nbInsert), Qt::LeftButton);
    EXPECT_EQ(query.State(), TDataSetState::dsInsert);
    // The new record takes position 2, where the query stood after Next(). Had it been appended
    // behind the three records, it would be number 4.
    EXPECT_EQ(query.RecNo(), 2);
}

struct DeleteCase {
    const char* name;
    bool confirm;
    // The reply given to the question; it plays no part in the case where none is asked.
    int answer;
    bool asked;
    // Out of three records at the start.
    int rowsLeft;
};

class NavigatorDelete : public Navigator, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(NavigatorDelete, AsksOnlyWhenConfirmationIsOn)
{
    const DeleteCase& c = GetParam();
    // Set up before the click, because the question is asked while the click is being handled.
    MessageResponder responder({c.answer});
    navigator->ConfirmDelete = c.confirm;
    form->Show();
    QTest::mouseClick(navigator->Button(nbDelete), Qt::LeftButton);
    // Also guards the lines below, which read the first call and would reach past the end of an
    // empty list.
    ASSERT_EQ(responder.Calls().size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(responder.Calls()[0].Text, QStringLiteral("Delete record?"));
        EXPECT_EQ(responder.Calls()[0].Type, mtConfirmation);
    }
    EXPECT_EQ(query.RecordCount(), c.rowsLeft);
}

INSTANTIATE_TEST_SUITE_P(DBNavigator, NavigatorDelete,
                         ::testing::Values(DeleteCase{"WithoutQuestion", false, mrOk, false, 2},
                                           DeleteCase{"Confirmed", true, mrOk, true, 2},
                                           DeleteCase{"Refused", true, mrCancel, true, 3}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

} // namespace
