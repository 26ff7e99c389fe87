/*
 * Pins down how a dataset behaves towards the code that uses it: which events an operation runs
 * and in what order, what is left after an event handler throws, how moves, inserts and deletes
 * choose the current row, how fields convert and format values, and what attached controls are
 * told. Tests open a query over the rows ONE, TWO and THREE with the cache on, so their posts stay
 * in memory unless ApplyUpdates is called. Much rests on one rule: setting a field while browsing
 * starts an edit, and leaving the row ends it by a post or, if nothing changed, a cancel.
 */
#include "DbTestSupport.h"

#include <functional>

using namespace dbtest;
using vdb::TDataSetState;

namespace {

// What the UI layer throws to end an operation without a message: to the
// dataset just another exception, and deliberately none of ours.
struct SilentAbort {};

using DataSetTest = DbTest;

// Reads the current row, including a value that was set but not posted yet.
QString name(vdb::TDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("NAME"))->AsString();
}

// --- events ------------------------------------------------------------------

struct EventCase {
    const char* label;
    std::function<void(vdb::TQuery&)> prepare;   // runs before the events are recorded
    std::function<void(vdb::TQuery&)> operation;
    // In the order they ran; an empty list states that the operation runs none.
    std::vector<std::string> expected;
};

TEST_F(DataSetTest, OperationsRunTheirEventsInPlatformOrder)
{
    const auto none = [](vdb::TQuery&) {};
    // As a preparation this leaves the query editing a changed record, since setting the field
    // starts the edit by itself.
    const auto setName = [](vdb::TQuery& q) { q.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("X")); };
    // Inserting, deleting and cancelling an insert change the current row and so run the scroll
    // events too; cancelling an edit does not. Next from row 3 after SetRecNo stays on the row but
    // reaches the end, so AfterScroll still runs; after Last the end is already reached and
    // BeforeScroll stands alone. Moving or inserting while editing first finishes the record: a
    // changed one runs the post events, an unchanged one the cancel events.
    const EventCase cases[] = {
        {"open", [](vdb::TQuery& q) { q.Close(); }, [](vdb::TQuery& q) { q.Open(); },
         {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"close", none, [](vdb::TQuery& q) { q.Close(); }, {"BeforeClose", "AfterClose"}},
        {"insert", none, [](vdb::TQuery& q) { q.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"append", none, [](vdb::TQuery& q) { q.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"edit", none, [](vdb::TQuery& q) { q.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"setting a field while browsing", none, setName, {"BeforeEdit", "AfterEdit"}},
        {"post", setName, [](vdb::TQuery& q) { q.Post(); }, {"BeforePost", "AfterPost"}},
        {"post while browsing", none, [](vdb::TQuery& q) { q.Post(); }, {}},
        {"cancel an edit", setName, [](vdb::TQuery& q) { q.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"cancel an insert", [](vdb::TQuery& q) { q.Insert(); }, [](vdb::TQuery& q) { q.Cancel(); },
         {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}},
        {"delete", none, [](vdb::TQuery& q) { q.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"next", none, [](vdb::TQuery& q) { q.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next on the last row", [](vdb::TQuery& q) { q.SetRecNo(3); }, [](vdb::TQuery& q) { q.Next(); },
         {"BeforeScroll", "AfterScroll"}},
        {"next at the end", [](vdb::TQuery& q) { q.Last(); }, [](vdb::TQuery& q) { q.Next(); }, {"BeforeScroll"}},
        {"next while editing a changed row", setName, [](vdb::TQuery& q) { q.Next(); },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"next while editing an unchanged row", [](vdb::TQuery& q) { q.Edit(); }, [](vdb::TQuery& q) { q.Next(); },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"insert while editing", setName, [](vdb::TQuery& q) { q.Insert(); },
         {"BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh query for each case, so no state or handler carries over from the one before.
        auto q = items();
        c.prepare(*q);
        EventLog log;
        // Attached after the preparation, so opening and preparing leave nothing in the log.
        log.attach(*q);
        c.operation(*q);
        EXPECT_EQ(log.events, c.expected);
    }
}

// --- refusals ------------------------------------------------------------------

struct RefusalCase {
    const char* label;
    // A pointer to the member, so that one loop can hook a different event for each case.
    vdb::TDataSetNotifyEvent vdb::TDataSet::*event;
    std::function<void(vdb::TQuery&)> prepare;
    std::function<void(vdb::TQuery&)> operation;
    TDataSetState stateAfter;
    std::vector<std::string> rowsAfter;   // empty: not checked
};

TEST_F(DataSetTest, ARefusingBeforeEventLeavesTheDataSetAsItWas)
{
    const auto none = [](vdb::TQuery&) {};
    // Goes to row 2 first: a refusal that wrongly sent the dataset back to the first row would
    // then show in RecNo and in the name.
    const auto editSecond = [](vdb::TQuery& q) {
        q.Next();
        q.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("CHANGED"));
    };
    // OnNewRecord runs when the insert is already under way, so its refusal also has to take the
    // started row back. A refused post or cancel keeps the dataset in editing, and a refused post
    // during Next stops the move as well.
    const RefusalCase cases[] = {
        {"BeforeOpen", &vdb::TDataSet::BeforeOpen, [](vdb::TQuery& q) { q.Close(); },
         [](vdb::TQuery& q) { q.Open(); }, TDataSetState::dsInactive, {}},
        {"BeforeClose", &vdb::TDataSet::BeforeClose, none, [](vdb::TQuery& q) { q.Close(); },
         TDataSetState::dsBrowse, {"1:ONE", "2:TWO", "3:THREE"}},
        {"BeforeInsert", &vdb::TDataSet::BeforeInsert, none, [](vdb::TQuery& q) { q.Insert(); },
         TDataSetState::dsBrowse, {"1:ONE", "2:TWO", "3:THREE"}},
        {"OnNewRecord", &vdb::TDataSet::OnNewRecord, none, [](vdb::TQuery& q) { q.Append(); },
         TDataSetState::dsBrowse, {"1:ONE", "2:TWO", "3:THREE"}},
        {"BeforeEdit", &vdb::TDataSet::BeforeEdit, none, [](vdb::TQuery& q) { q.Edit(); },
         TDataSetState::dsBrowse, {}},
        {"BeforePost", &vdb::TDataSet::BeforePost, editSecond, [](vdb::TQuery& q) { q.Post(); },
         TDataSetState::dsEdit, {}},
        {"BeforePost on a move", &vdb::TDataSet::BeforePost, editSecond, [](vdb::TQuery& q) { q.Next(); },
         TDataSetState::dsEdit, {}},
        {"BeforeCancel", &vdb::TDataSet::BeforeCancel, editSecond, [](vdb::TQuery& q) { q.Cancel(); },
         TDataSetState::dsEdit, {}},
        {"BeforeDelete", &vdb::TDataSet::BeforeDelete, none, [](vdb::TQuery& q) { q.Delete(); },
         TDataSetState::dsBrowse, {"1:ONE", "2:TWO", "3:THREE"}},
        {"BeforeScroll", &vdb::TDataSet::BeforeScroll, none, [](vdb::TQuery& q) { q.Last(); },
         TDataSetState::dsBrowse, {}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto q = items();
        c.prepare(*q);
        // Position and name are noted after the preparation and before the handler is set. A
        // closed dataset answers RecNo but refuses field access, hence the check on the next line.
        const int recNo = q->RecNo();
        const QString before = q->Active() ? name(*q) : QString();
        (*q).*c.event = [](vdb::TDataSet*) { throw SilentAbort{}; };

        // The handler's exception has to come out with its own type; wrapped into a dataset error,
        // it would no longer be recognised as the silent kind.
        EXPECT_THROW(c.operation(*q), SilentAbort);

        EXPECT_EQ(q->State(), c.stateAfter);
        // A refused open leaves the dataset closed, with no row to compare.
        if (!q->Active()) continue;
        EXPECT_EQ(q->RecNo(), recNo);
        EXPECT_EQ(name(*q), before);
        // Holds for the cases left in editing too: an edit counts as pending once it is posted.
        EXPECT_FALSE(q->UpdatesPending());
        if (!c.rowsAfter.empty()) {
            (*q).*c.event = nullptr;
            // The refusals are lifted first, so that reading the rows cannot be stopped by one.
            q->BeforeScroll = nullptr;
            QStringList expected;
            for (const std::string& r : c.rowsAfter) expected << QString::fromStdString(r);
            EXPECT_EQ(rowsOf(*q), expected);
        }
    }
}

TEST_F(DataSetTest, RefusedPostKeepsTheEditAndALaterPostSucceeds)
{
    auto q = items();
    // Captured by reference, so clearing it later turns the same handler into one that agrees.
    bool refuse = true;
    q->BeforePost = [&](vdb::TDataSet*) {
        if (refuse) throw SilentAbort{};
    };
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("UNO"));
    EXPECT_THROW(q->Post(), SilentAbort);
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    // The record has to stay marked as changed after the refusal, so that the later post stores
    // the name.
    EXPECT_TRUE(q->Modified());
    EXPECT_EQ(name(*q), QStringLiteral("UNO"));

    refuse = false;
    q->Post();
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(name(*q), QStringLiteral("UNO"));
    EXPECT_TRUE(q->UpdatesPending());
}

// --- navigation ----------------------------------------------------------------

TEST_F(DataSetTest, EofAndBofAsThePlatformHasThem)
{
    auto q = items();
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->RecordCount(), 3);

    q->Next();
    EXPECT_FALSE(q->Bof());
    q->Next();
    EXPECT_EQ(q->RecNo(), 3);
    // Arriving on the last row does not set Eof; that takes one more Next, which stays on row 3. A
    // loop that runs until Eof therefore still handles the last row.
    EXPECT_FALSE(q->Eof());
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(name(*q), QStringLiteral("THREE"));

    q->Prior();
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->RecNo(), 2);
    // Five rows back from row 2 stops at row 1 and sets Bof.
    q->MoveBy(-5);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 1);
    q->Last();
    // Last sets Eof at once, unlike reaching the same row with Next.
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(name(*q), QStringLiteral("THREE"));
    q->First();
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(name(*q), QStringLiteral("ONE"));
    q->SetRecNo(2);
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
}

TEST_F(DataSetTest, AnEmptyDataSetIsEofAndBof)
{
    exec(QStringLiteral("DELETE FROM T.ITEM"));
    auto q = items();
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->Bof());
    EXPECT_TRUE(q->IsEmpty());
    // Rows count from 1, so 0 stands for having no current row.
    EXPECT_EQ(q->RecNo(), 0);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("NAME"))->IsNull());
    // Moves on an empty dataset do nothing and do not throw, while deleting is refused with a
    // message.
    q->Next();
    q->Last();
    EXPECT_TRUE(q->Eof() && q->Bof());
    try {
        q->Delete();
        FAIL() << "deleted from an empty dataset";
    } catch (const vdb::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
}

TEST_F(DataSetTest, EditingAnEmptyDataSetInserts)
{
    exec(QStringLiteral("DELETE FROM T.ITEM"));
    auto q = items();
    q->Edit();
    // There is no record to edit, so the call starts a new one.
    EXPECT_EQ(q->State(), TDataSetState::dsInsert);
}

TEST_F(DataSetTest, NavigationWhileEditingPostsFirst)
{
    auto q = items();
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("UNO"));
    q->Last();
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
    // Last posted the edit before it moved, so the new name is found on coming back.
    q->First();
    EXPECT_EQ(name(*q), QStringLiteral("UNO"));
    EXPECT_EQ(q->UpdateStatus(), vdb::TDataSet::TUpdateStatus::usModified);
}

TEST_F(DataSetTest, InsertGoesBeforeTheCurrentRowAndAppendAtTheEnd)
{
    auto q = items();
    q->Next();
    q->Insert();
    // The new row takes position 2 and TWO moves on to 3.
    EXPECT_EQ(q->RecNo(), 2);
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(10);
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("TEN"));
    q->Post();
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(name(*q), QStringLiteral("TEN"));

    // Standing on the first row shows that Append does not depend on the current position.
    q->First();
    q->Append();
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(20);
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("TWENTY"));
    q->Post();
    // Three rows as read and two inserted, so the appended one is number 5.
    EXPECT_EQ(q->RecNo(), 5);
    EXPECT_EQ(rowsOf(*q), (QStringList{"1:ONE", "10:TEN", "2:TWO", "3:THREE", "20:TWENTY"}));
}

TEST_F(DataSetTest, CancelledInsertLeavesTheRowsAsTheyWere)
{
    auto q = items();
    q->Next();
    q->Insert();
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("GONE"));
    q->Cancel();
    // Cancelling removes the new row and returns to the one that was current before the insert.
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
    EXPECT_EQ(rowsOf(*q), (QStringList{"1:ONE", "2:TWO", "3:THREE"}));
    EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(DataSetTest, DeletingTheLastRowMovesToTheNewLastAndThenToEmpty)
{
    auto q = items();
    q->Last();
    q->Delete();
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
    // The dataset stepped back from THREE to TWO because of the delete, not by a move past the
    // end, so Eof is not set.
    EXPECT_FALSE(q->Eof());
    q->Delete();
    // The two deletes remove TWO and then ONE; the dataset is then empty and both ends are
    // reached.
    q->Delete();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 0);
}

TEST_F(DataSetTest, DeletingInTheMiddleMovesToTheFollowingRow)
{
    auto q = items();
    q->Next();
    q->Delete();
    EXPECT_EQ(name(*q), QStringLiteral("THREE"));
    // The position stays 2, as THREE has moved up into the place of TWO.
    EXPECT_EQ(q->RecNo(), 2);
}

// --- bookmarks -----------------------------------------------------------------

TEST_F(DataSetTest, BookmarksReturnToTheirRowAfterRowsMove)
{
    auto q = items();
    q->Next();
    // The bookmark stands for the row and not for its number: taken at position 2, it leads to
    // position 3 once a row was inserted in front.
    vdb::TBookmark two = q->GetBookmark();
    q->First();
    q->Insert();   // shifts the rows after it
    q->FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
    q->Post();
    q->Last();

    ASSERT_TRUE(q->BookmarkValid(two));
    q->GotoBookmark(two);
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
    EXPECT_EQ(q->RecNo(), 3);

    q->Delete();
    EXPECT_FALSE(q->BookmarkValid(two));
    // A bookmark whose row is gone is refused instead of leading to a neighbour.
    EXPECT_THROW(q->GotoBookmark(two), vdb::DataSetError);
    q->FreeBookmark(two);
    // Freeing also resets the caller's variable, so it tests as false.
    EXPECT_FALSE(two);
}

TEST_F(DataSetTest, BookmarksDoNotSurviveAReopen)
{
    auto q = items();
    const vdb::TBookmark first = q->GetBookmark();
    q->Close();
    EXPECT_FALSE(q->BookmarkValid(first));
    q->Open();
    // The same rows are read again, yet a bookmark from the earlier opening must not be taken for
    // one of them.
    EXPECT_FALSE(q->BookmarkValid(first));
}

// --- fields --------------------------------------------------------------------

TEST_F(DataSetTest, FieldsAreFoundWithoutRegardToCase)
{
    auto q = items();
    EXPECT_EQ(q->FieldByName(QStringLiteral("name")), q->Fields(1));
    // FindField answers null for an unknown name and FieldByName throws, so the first suits
    // optional columns.
    EXPECT_EQ(q->FindField(QStringLiteral("Missing")), nullptr);
    EXPECT_THROW(q->FieldByName(QStringLiteral("Missing")), vdb::DataSetError);
    EXPECT_EQ(q->FieldNames(), (QStringList{"ID", "NAME", "NOTE", "PRICE", "BORN"}));
}

TEST_F(DataSetTest, OnlyAWholeFieldNameFindsTheField)
{
    auto q = items();
    // Shortened, lengthened, padded with a space at either end, empty, and the first letter of ID:
    // a lookup by prefix or with trimming would accept one of these.
    for (const char* name : {"NAM", "NAMES", "NAME ", " NAME", "", "I"})
        EXPECT_EQ(q->FindField(QLatin1String(name)), nullptr) << '"' << name << '"';
    EXPECT_EQ(q->FindField(QStringLiteral("nAmE")), q->Fields(1));
    EXPECT_EQ(q->FindField(QStringLiteral("id")), q->Fields(0));
}

// What a name finds follows the columns of the statement last opened, also
// for names asked for before.
TEST_F(DataSetTest, AFieldNameFindsTheFieldOfTheStatementLastOpened)
{
    auto q = items();
    // A hit and a miss are asked for first. With the next statement they change places, so an
    // answer remembered from the first opening would be wrong both times.
    ASSERT_NE(q->FindField(QStringLiteral("NAME")), nullptr);
    EXPECT_EQ(q->FindField(QStringLiteral("TWICE")), nullptr);

    q->Close();
    q->SetSQL(QStringLiteral("SELECT ID, 2 * ID TWICE FROM T.ITEM ORDER BY ID"));
    q->Open();
    EXPECT_EQ(q->FindField(QStringLiteral("NAME")), nullptr);
    ASSERT_NE(q->FindField(QStringLiteral("TWICE")), nullptr);
    EXPECT_EQ(q->FindField(QStringLiteral("twice"))->Index(), 1);

    q->Close();
    q->SetSQL(QStringLiteral("SELECT NAME, ID FROM T.ITEM ORDER BY ID"));
    q->Open();
    ASSERT_NE(q->FindField(QStringLiteral("NAME")), nullptr);
    // NAME was at index 1 in the first statement and is at 0 now; a remembered index would read ID
    // instead.
    EXPECT_EQ(q->FindField(QStringLiteral("NAME"))->Index(), 0);
    EXPECT_EQ(q->FindField(QStringLiteral("NAME"))->AsString(), q->Fields(0)->AsString());
    EXPECT_EQ(q->FindField(QStringLiteral("TWICE")), nullptr);
}

TEST_F(DataSetTest, FieldTypesFollowTheDeclaredColumns)
{
    auto q = items();
    // Whole numbers come from a floating point field here, so the integer form is a conversion
    // made by AsInteger.
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->DataType(), vdb::TFieldType::ftFloat);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->DataType(), vdb::TFieldType::ftString);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->Size(), 30);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOTE"))->DataType(), vdb::TFieldType::ftMemo);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("NOTE"))->IsBlob());
    EXPECT_EQ(q->FieldByName(QStringLiteral("BORN"))->DataType(), vdb::TFieldType::ftDateTime);
}

TEST_F(DataSetTest, AnEmptyTextIsStoredAsNull)
{
    auto q = items();
    vdb::TField* nameField = q->FieldByName(QStringLiteral("NAME"));
    nameField->SetAsString(QString());
    // The text turns into null when it is set, before anything is posted or sent.
    EXPECT_TRUE(nameField->IsNull());
    EXPECT_TRUE(nameField->Value().isNull());
    q->Post();
    q->ApplyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:", "2:TWO", "3:THREE"}));
    vdb::TQuery check;
    check.DatabaseName = kAlias;
    // The text "1:" above does not tell null from an empty text, so the database is asked to count
    // the nulls.
    check.SetSQL(QStringLiteral("SELECT COUNT(*) N FROM T.ITEM WHERE NAME IS NULL"));
    check.Open();
    EXPECT_EQ(check.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
}

TEST_F(DataSetTest, FieldValuesConvertToTheFieldType)
{
    auto q = items();
    vdb::TField* price = q->FieldByName(QStringLiteral("PRICE"));
    vdb::TField* born = q->FieldByName(QStringLiteral("BORN"));
    vdb::TField* nameField = q->FieldByName(QStringLiteral("NAME"));

    // Spaces around a number are ignored.
    price->SetAsString(QStringLiteral(" 7.25 "));
    EXPECT_EQ(price->Value(), vdb::Variant(7.25));
    EXPECT_THROW(price->SetAsString(QStringLiteral("seven")), vdb::ConversionError);
    // A text that cannot be converted throws and leaves the value set before, 7.25, in place.
    EXPECT_EQ(price->AsFloat(), 7.25);

    // The day comes first: 05/03/2024 is the fifth of March. The year-first form is refused rather
    // than guessed at.
    born->SetAsString(QStringLiteral("05/03/2024"));
    EXPECT_EQ(born->AsDateTime(), vdb::encodeDateTime(2024, 3, 5));
    EXPECT_THROW(born->SetAsString(QStringLiteral("2024-03-05")), vdb::ConversionError);

    nameField->SetAsFloat(12);
    // A whole number goes into a text field without decimals.
    EXPECT_EQ(nameField->Value(), vdb::Variant("12"));
}

TEST_F(DataSetTest, FieldTextForms)
{
    exec(QStringLiteral("UPDATE T.ITEM SET BORN = TO_DATE('05/03/2024', 'DD/MM/YYYY') WHERE ID = 2"));
    auto q = items();
    q->Next();
    // Whole values show no decimal point, while 1.5 below keeps the one decimal it needs.
    EXPECT_EQ(q->FieldByName(QStringLiteral("PRICE"))->AsString(), QStringLiteral("12"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsString(), QStringLiteral("2"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("BORN"))->AsString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOTE"))->AsString(), QString());
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("PRICE"))->AsString(), QStringLiteral("1.5"));
    q->Last();
    // Row THREE has no price: its text is empty and its number is 0, so IsNull is needed to tell
    // it from a price of zero.
    EXPECT_EQ(q->FieldByName(QStringLiteral("PRICE"))->AsString(), QString());
    EXPECT_EQ(q->FieldByName(QStringLiteral("PRICE"))->AsFloat(), 0);
}

TEST_F(DataSetTest, DisplayTextAppliesTheDisplayFormat)
{
    exec(QStringLiteral("UPDATE T.ITEM SET PRICE = 1234.5, BORN = TO_DATE('05/03/2024', 'DD/MM/YYYY') WHERE ID = 1"));
    auto q = items();
    vdb::TField* price = q->FieldByName(QStringLiteral("PRICE"));
    vdb::TField* born = q->FieldByName(QStringLiteral("BORN"));
    EXPECT_EQ(price->DisplayText(), QStringLiteral("1234.5"));
    // The part before the semicolon is for positive numbers and the part after it for negative
    // ones. The comma groups thousands and 0.00 fixes two decimals, so 1234.5 becomes 1,234.50.
    price->DisplayFormat = QStringLiteral(",0.00;-,0.00");
    EXPECT_EQ(price->DisplayText(), QStringLiteral("1,234.50"));
    born->DisplayFormat = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(born->DisplayText(), QStringLiteral("2024-03-05"));
    q->Last();
    // A missing price stays empty and is not formatted as 0.00.
    EXPECT_EQ(price->DisplayText(), QString());
}

TEST_F(DataSetTest, AnyRowIsReadWithoutMovingThere)
{
    auto q = items();
    q->Next();
    // Starts an edit that stays unposted; reading row 2 by its number has to give this new name
    // and not the stored one.
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("DOIS"));
    vdb::TField* price = q->FieldByName(QStringLiteral("PRICE"));
    price->DisplayFormat = QStringLiteral("0.00");
    EventLog events;
    // Attached after the edit began, so any event in the log would come from the reading itself.
    events.attach(*q);

    QStringList seen;
    for (int recNo = 1; recNo <= q->RecordCount(); ++recNo)
        seen << q->FieldByName(QStringLiteral("NAME"))->DisplayTextAt(recNo) + u' ' + price->DisplayTextAt(recNo);
    EXPECT_EQ(seen, (QStringList{"ONE 1.50", "DOIS 12.00", "THREE "}));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(events.events.empty());
    // Row numbers run from 1 to 3 and field indexes from 0 to 4 for the five columns, so 4 and 0
    // lie just outside on either side and 5 is the first index too many.
    EXPECT_THROW(q->FieldValueAt(4, 0), vdb::DataSetError);
    EXPECT_THROW(q->FieldValueAt(0, 0), vdb::DataSetError);
    EXPECT_THROW(q->FieldValueAt(1, 5), vdb::DataSetError);
}

TEST_F(DataSetTest, FieldsKeepTheirSettingsAcrossAReopen)
{
    auto q = items();
    vdb::TField* price = q->FieldByName(QStringLiteral("PRICE"));
    price->DisplayFormat = QStringLiteral("0.00");
    price->DisplayLabel = QStringLiteral("Preço");
    q->Close();
    q->Open();
    // The field object itself survives the reopening, so pointers held elsewhere stay usable and
    // the format and label set on it still apply.
    EXPECT_EQ(q->FieldByName(QStringLiteral("PRICE")), price);
    EXPECT_EQ(price->DisplayText(), QStringLiteral("1.50"));
    EXPECT_EQ(price->DisplayLabel, QStringLiteral("Preço"));
}

TEST_F(DataSetTest, OldValueAndModifiedOfTheCurrentRecord)
{
    exec(QStringLiteral("UPDATE T.ITEM SET NOTE = 'first note' WHERE ID = 1"));
    auto q = items();
    vdb::TField* note = q->FieldByName(QStringLiteral("NOTE"));
    vdb::TField* nameField = q->FieldByName(QStringLiteral("NAME"));

    q->Edit();
    EXPECT_FALSE(note->Modified());
    note->SetAsString(QStringLiteral("first note"));   // the same content again
    // Setting equal content is no modification, because the field compares content and does not
    // merely note that it was set.
    EXPECT_FALSE(note->Modified());
    note->SetAsString(QStringLiteral("second note"));
    EXPECT_TRUE(note->Modified());
    nameField->SetAsString(QStringLiteral("UNO"));
    EXPECT_EQ(nameField->OldValue(), vdb::Variant("ONE"));
    q->Post();
    // Modified speaks of the edit in progress and is cleared by the post, whereas OldValue goes
    // back to the row as read.
    EXPECT_FALSE(note->Modified());
    // Still the value as read while the change waits in the cache.
    EXPECT_EQ(nameField->OldValue(), vdb::Variant("ONE"));
    q->ApplyUpdates();
    q->CommitUpdates();
    // CommitUpdates ends the wait: the saved value now counts as the one read.
    EXPECT_EQ(nameField->OldValue(), vdb::Variant("UNO"));

    q->Insert();
    // A new record was not read from anywhere, so it has no old value.
    EXPECT_TRUE(nameField->OldValue().isNull());
}

TEST_F(DataSetTest, ReadOnlyFieldsRefuseValues)
{
    auto q = items();
    vdb::TField* nameField = q->FieldByName(QStringLiteral("NAME"));
    nameField->ReadOnly = true;
    EXPECT_THROW(nameField->SetAsString(QStringLiteral("X")), vdb::DataSetError);
    // The refusal comes before the automatic edit starts, so the dataset is not left in editing.
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
}

TEST_F(DataSetTest, ClosedDataSetRefusesFieldAccess)
{
    auto q = items();
    // Fetched while open: the pointer outlives the closing, but reading through it is refused.
    vdb::TField* nameField = q->FieldByName(QStringLiteral("NAME"));
    q->Close();
    EXPECT_THROW(nameField->AsString(), vdb::DataSetError);
    EXPECT_THROW(q->RecordCount(), vdb::DataSetError);
    EXPECT_THROW(q->Edit(), vdb::DataSetError);
    // IsEmpty is the exception among these calls and answers true on a closed dataset instead of
    // throwing.
    EXPECT_TRUE(q->IsEmpty());
}

// --- data sources ----------------------------------------------------------------

TEST_F(DataSetTest, PostAsksTheControlsForTheirPendingEdits)
{
    auto q = items();
    vdb::TDataSource source;
    source.SetDataSet(q.get());
    RecordingLink link;
    source.AddLink(&link);
    link.field = q->FieldByName(QStringLiteral("NAME"));

    q->Edit();
    // Plays a control in which the user has typed something that has not reached the field yet.
    link.pendingText = QStringLiteral("TYPED");
    // Post has to collect the pending text before it stores the record, or TYPED would be lost.
    q->Post();
    EXPECT_EQ(name(*q), QStringLiteral("TYPED"));
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
}

TEST_F(DataSetTest, ControlsHearWhatHappens)
{
    auto q = items();
    vdb::TDataSource source;
    RecordingLink link;
    source.AddLink(&link);
    source.SetDataSet(q.get());
    // Drops what the link heard while it was being connected, so the list starts with Next.
    link.heard.clear();

    q->Next();
    q->Edit();
    q->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("X"));
    q->Post();
    q->Close();
    // Next accounts for the first entry and Close for the last. UpdateData comes before the second
    // EditingChanged, so controls hand over their text while the record is still being edited.
    EXPECT_EQ(link.heard, (std::vector<std::string>{"DataSetScrolled", "EditingChanged", "RecordChanged",
                                                    "RecordChanged", "UpdateData", "EditingChanged",
                                                    "DataSetChanged", "ActiveChanged"}));
}

TEST_F(DataSetTest, DisabledControlsHearOneChangeWhenEnabledAgain)
{
    auto q = items();
    vdb::TDataSource source;
    RecordingLink link;
    source.AddLink(&link);
    source.SetDataSet(q.get());
    link.heard.clear();

    q->DisableControls();
    // The calls are counted: disabled twice, the controls have to be enabled twice before they
    // hear anything.
    q->DisableControls();
    EventLog events;
    events.attach(*q);
    q->Next();
    q->Last();
    q->EnableControls();
    EXPECT_TRUE(q->ControlsDisabled());
    EXPECT_TRUE(link.heard.empty());
    q->EnableControls();
    EXPECT_FALSE(q->ControlsDisabled());
    // However many moves went unheard, a single notice tells the controls to show everything anew.
    EXPECT_EQ(link.heard, (std::vector<std::string>{"DataSetChanged"}));
    // Dataset events run whether or not the controls listen.
    EXPECT_EQ(events.events.size(), 4u);
}

TEST_F(DataSetTest, DataSourceAndDataSetMayGoInEitherOrder)
{
    // Declared outside the block so that it outlives its source and can be asked about it
    // afterwards.
    RecordingLink link;
    {
        auto q = items();
        vdb::TDataSource source;
        source.SetDataSet(q.get());
        source.AddLink(&link);
        // The dataset goes first here, and the source must drop its pointer to it.
        q.reset();
        EXPECT_EQ(source.DataSet(), nullptr);
    }
    EXPECT_EQ(link.DataSource(), nullptr);

    auto q = items();
    {
        vdb::TDataSource source;
        // Now the source goes first, at the end of this block, and the dataset must no longer
        // notify it on the move that follows.
        source.SetDataSet(q.get());
    }
    q->Next();   // nobody left to tell
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
}

TEST_F(DataSetTest, ALinkThatGoesAwayLeavesItsSource)
{
    auto q = items();
    vdb::TDataSource source;
    source.SetDataSet(q.get());
    auto link = std::make_unique<RecordingLink>();
    source.AddLink(link.get());
    // The link takes itself out of the source's list on destruction; otherwise the next move would
    // call an object that is gone.
    link.reset();
    q->Next();
    EXPECT_EQ(name(*q), QStringLiteral("TWO"));
}

} // namespace
