/*
 * Checks that a grid and the query it shows stay in step in both directions. The fixture connects
 * a database, fills a small table, binds the query to the grid through a data source and opens it
 * last, so every test starts with the grid filled and the first record current. Tests then act on
 * one side, by selecting, typing or clicking in the grid or by moving, inserting or closing in the
 * query, and look at the other. Grid rows count from 0 and record numbers from 1, so row 2 is
 * record 3. Columns made from the fields are rebuilt when the query reopens, while columns added
 * by hand stay.
 */
#include "UiTestSupport.h"

#include "EngineDatabase.h"
#include "Errors.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TDatabase.h"
#include "TField.h"
#include "TQuery.h"

#include <QHeaderView>
#include <QStyle>
#include <QtTest/QTest>
#include <memory>

namespace {

using uitest::UiTest;
using uitest::flushDeferredDeletes;
using uitest::showActive;

// The one link between the queries and the connection: the database is connected under this name,
// and both the shown query and the set-up statements refer to it.
const QString kAlias = QStringLiteral("UIGRID");

// A grid on a form, showing a query over a real database (on the engine
// MIXCORTE_ENGINE chooses) with the rows 1 ONE, 2 TWO, 3 THREE.
class DBGridTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        engineDatabase.connect(database, kAlias);
        exec(QStringLiteral("CREATE SCHEMA T"));
        exec(QStringLiteral("CREATE TABLE T.ITEM (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30))"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (1, 'ONE')"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (2, 'TWO')"));
        exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (3, 'THREE')"));

        query.DatabaseName = kAlias;
        query.SetSQL(QStringLiteral("SELECT ID, NAME FROM T.ITEM ORDER BY ID"));
        // Posted changes stay in the query until they are applied, which is why UpdatesPending is
        // true after a post.
        query.CachedUpdates = true;
        source.SetDataSet(&query);

        form = std::make_unique<TForm>();
        form->resize(400, 300);
        grid = new TDBGrid(form.get(), QStringLiteral("DBGrid1"));
        grid->setGeometry(0, 0, 400, 300);
        grid->SetDataSource(&source);
        // Comes last: the table has to exist, and the already bound grid has to see the query open
        // to make its columns.
        query.Open();
    }

    // The grid goes first, with its form, so closing the query no longer has a grid to update.
    void TearDown() override
    {
        form.reset();
        query.Close();
        UiTest::TearDown();
    }

    void exec(const QString& sql)
    {
        vdb::TQuery statement;
        statement.DatabaseName = kAlias;
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    // Reads through the grid's model, so tests see the text the grid shows and not the field's own
    // value.
    QString cell(int row, int column) const
    {
        return grid->model()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order: the data source goes before the query it points to,
    // and the query before its database. Keep that order when adding members.
    dbtest::EngineDatabase engineDatabase{QStringLiteral("grid.db")};
    vdb::TDatabase database;
    vdb::TQuery query;
    vdb::TDataSource source;
    std::unique_ptr<TForm> form;
    // Owned by the form, so it dangles once TearDown has reset the form.
    TDBGrid* grid = nullptr;
};

TEST_F(DBGridTest, ColumnsAreTheFieldsTitledWithTheirNames)
{
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->Columns(0)->FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(grid->Columns(1)->TitleCaption(), QStringLiteral("NAME"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(grid->Columns(1)->Field(), query.FieldByName(QStringLiteral("NAME")));
    EXPECT_EQ(grid->Columns(1)->Grid(), grid);
}

TEST_F(DBGridTest, DisplayLabelAndVisibilityOfFieldsShapeTheColumns)
{
    query.FieldByName(QStringLiteral("NAME"))->DisplayLabel = QStringLiteral("Descrição");
    query.FieldByName(QStringLiteral("ID"))->Visible = false;

    // The columns take over labels and visibility when the query opens again.
    query.Close();
    query.Open();

    EXPECT_EQ(grid->Columns(1)->TitleCaption(), QStringLiteral("Descrição"));
    // A hidden field keeps its column, so NAME stays at index 1.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
}

TEST_F(DBGridTest, AColumnIsWideEnoughForItsWholeTitleInTheHeadersFont)
{
    // A short number column under a long title, with the header's font as
    // the grid has it and as a screen makes it: bold, and bold and larger.
    const struct {
        const char* name;
        bool bold;
        int pointSizeStep;
    } cases[] = {{"grid's font", false, 0}, {"bold", true, 0}, {"bold and larger", true, 4}};
    for (const auto& c : cases) {
        // Starts from the grid's font in each round, so the larger size of one case does not carry
        // over to another.
        QFont font = grid->font();
        font.setBold(c.bold);
        font.setPointSize(font.pointSize() + c.pointSizeStep);
        grid->horizontalHeader()->setFont(font);
        const QString title = QStringLiteral("Sequencial do Produto");
        query.FieldByName(QStringLiteral("ID"))->DisplayLabel = title;
        // The reopening makes the grid work out its column widths again, now with the new font and
        // title.
        query.Close();
        query.Open();

        const QHeaderView* header = grid->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The title needs its own width in that font plus the style's margin on both sides. The ID
        // values have one digit, so the title alone decides the width.
        EXPECT_GE(grid->columnWidth(0), QFontMetrics(font).horizontalAdvance(title) + 2 * margin) << c.name;
    }
}

TEST_F(DBGridTest, RowsShowTheDataSetRows)
{
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("ONE"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("THREE"));
}

TEST_F(DBGridTest, SelectingARowMovesTheRecord)
{
    grid->setCurrentIndex(grid->model()->index(2, 1));

    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("THREE"));
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(DBGridTest, MovingTheRecordMovesTheSelection)
{
    // The query opens on record 1, so one step leads to record 2, which is row 1.
    query.Next();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    query.Last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(DBGridTest, RefreshingTheGridLeavesTheDataSetAsItWas)
{
    int scrolls = 0;
    query.AfterScroll = [&](vdb::TDataSet*) { ++scrolls; };
    query.Last();
    // Stepping on from the last record leaves the query at the end with Eof set, a state that any
    // further move would lose.
    query.Next();
    ASSERT_TRUE(query.Eof());
    // Forgets the scrolls caused by the moves above, so that only the refresh is counted.
    scrolls = 0;

    query.DisableControls();
    query.EnableControls();   // the grid shows every row again

    // If the grid walked the records to redraw its rows, it would raise AfterScroll and could
    // leave the query on another record.
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("ONE"));
}

TEST_F(DBGridTest, SelectedIndexIsTheSelectedColumn)
{
    grid->SetSelectedIndex(1);

    EXPECT_EQ(grid->currentIndex().column(), 1);
    EXPECT_EQ(grid->SelectedField(), query.FieldByName(QStringLiteral("NAME")));

    // There are only columns 0 and 1, so 5 is out of range and the selection has to end on 1.
    grid->SetSelectedIndex(5);
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(DBGridTest, EnterOnTheLastColumnSelectsTheFirstAndReachesTheGrid)
{
    // The framework's Enter handling: in a grid, the next column, wrapping.
    form->KeyPreview = true;
    // The form sees the key before the grid because of KeyPreview. With two fields, Enter on
    // column 1 is on the last one and goes to 0; the next Enter goes from 0 to 1.
    form->OnKeyPress = [this](QObject*, QChar& key) {
        QWidget* active = form->ActiveControl();
        if (key == QLatin1Char('\r') && active && active->inherits("TDBGrid")) {
            auto* g = static_cast<TDBGrid*>(active);
            g->SetSelectedIndex(g->SelectedIndex() == query.FieldCount() - 1 ? 0 : g->SelectedIndex() + 1);
        }
    };
    int gridSawEnter = 0;
    // Counts the Enters that still reach the grid, showing that the form's handler does not use
    // them up.
    grid->OnKeyPress = [&](QObject*, QChar& key) { gridSawEnter += key == QLatin1Char('\r'); };
    // The handler asks for the active control, so the window has to be active and the grid focused
    // before keys are sent.
    showActive(form.get());
    grid->setFocus();
    grid->SetSelectedIndex(1);

    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(gridSawEnter, 2);
}

TEST_F(DBGridTest, TitleClickNamesTheColumn)
{
    TColumn* clicked = nullptr;
    grid->OnTitleClick = [&](TColumn* column) { clicked = column; };
    showActive(form.get());
    QHeaderView* header = grid->horizontalHeader();
    // The middle of the second column: its left edge in the visible header plus half its width.
    // That keeps clear of the borders, where a press would start a resize.
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));

    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->FieldName(), QStringLiteral("NAME"));
}

TEST_F(DBGridTest, DoubleClickRunsTheHandler)
{
    // With editing off, the double click cannot open a cell editor.
    grid->SetReadOnly(true);
    int clicks = 0;
    grid->OnDblClick = [&](QObject* sender) { clicks += sender == grid; };
    showActive(form.get());
    const QRect second = grid->visualRect(grid->model()->index(1, 1));

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());

    EXPECT_EQ(clicks, 1);
    // The double click also makes its row current: row 1 is record 2.
    EXPECT_EQ(query.RecNo(), 2);
}

TEST_F(DBGridTest, CellEditWritesTheFieldAndMovingOnPostsIt)
{
    const QModelIndex name = grid->model()->index(1, 1);

    // Writing a cell of row 1 first makes record 2 current, then puts the query into edit state.
    // Nothing is posted yet.
    ASSERT_TRUE(grid->model()->setData(name, QStringLiteral("DOIS")));
    EXPECT_EQ(query.State(), vdb::TDataSetState::dsEdit);
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(cell(1, 1), QStringLiteral("DOIS"));

    // Leaving the row posts the edit. The new name stays visible, although with cached updates it
    // is still only in the query.
    grid->setCurrentIndex(grid->model()->index(0, 1));

    EXPECT_EQ(query.State(), vdb::TDataSetState::dsBrowse);
    EXPECT_TRUE(query.UpdatesPending());
    EXPECT_EQ(cell(1, 1), QStringLiteral("DOIS"));
    EXPECT_EQ(query.RecNo(), 1);
}

TEST_F(DBGridTest, RefusedPostReachesTheHandlerAndTheRowStays)
{
    std::vector<QObject*> senders;
    // Collects the senders instead of showing the error, so the comparison below checks both that
    // the grid reports it and that it does so once.
    Application().OnException = [&](QObject* sender, const std::exception&) { senders.push_back(sender); };
    query.BeforePost = [](vdb::TDataSet*) { throw vdb::DataSetError(QStringLiteral("refused")); };
    grid->model()->setData(grid->model()->index(1, 1), QStringLiteral("DOIS"));

    grid->setCurrentIndex(grid->model()->index(2, 1));

    EXPECT_EQ(senders, std::vector<QObject*>{grid});
    EXPECT_EQ(query.State(), vdb::TDataSetState::dsEdit);
    // The selection goes back to row 1, since the refused edit is still open on that record;
    // otherwise the grid would mark a row that is not the current one.
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(DBGridTest, ReadOnlyGridOffersNoEditing)
{
    const QModelIndex name = grid->model()->index(0, 1);
    EXPECT_TRUE(grid->model()->flags(name) & Qt::ItemIsEditable);

    grid->SetReadOnly(true);

    // Qt's views ask the model for this flag before they open an editor, so clearing it is enough
    // to stop cell editing.
    EXPECT_FALSE(grid->model()->flags(name) & Qt::ItemIsEditable);
}

TEST_F(DBGridTest, InsertedRecordShowsAtItsPlace)
{
    query.Next();

    // Insert places the new row before the current record, so on TWO it takes row 1 and pushes TWO
    // and THREE down by one.
    query.Insert();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("NEW"));

    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(0, 1), QStringLiteral("ONE"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("NEW"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("TWO"));
    EXPECT_EQ(cell(3, 1), QStringLiteral("THREE"));
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // Cancelling drops the unposted row, and TWO moves back up to row 1.
    query.Cancel();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(1, 1), QStringLiteral("TWO"));
}

TEST_F(DBGridTest, HandMadeColumnsStayWhenTheDataSetReopens)
{
    // The first column added by hand takes the place of the ones made from the fields, so the
    // count falls from two to one and NAME is now column 0.
    grid->AddColumn(QStringLiteral("NAME"))->SetTitleCaption(QStringLiteral("Nome"));

    query.Close();
    query.Open();

    ASSERT_EQ(grid->ColumnCount(), 1);
    EXPECT_EQ(grid->Columns(0)->TitleCaption(), QStringLiteral("Nome"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("THREE"));
}

TEST_F(DBGridTest, ClosedDataSetShowsNothing)
{
    query.Close();

    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Columns made from the fields go when the query closes, unlike the hand-made one in the test
    // above.
    EXPECT_EQ(grid->ColumnCount(), 0);
}

} // namespace
