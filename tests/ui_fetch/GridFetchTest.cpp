// A data grid over a large result shows the rows its dataset has read and
// asks for more as it scrolls; rows the dataset reads on its own (moving to
// the end, a write on the connection) appear in the grid at once.

#include "UiTestSupport.h"

#include "EngineDatabase.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TDatabase.h"
#include "TField.h"
#include "TQuery.h"

#include <QScrollBar>
#include <memory>

namespace {

using uitest::UiTest;

const QString kAlias = QStringLiteral("UIFETCH");
constexpr int kRows = 1000;

// Wires a dataset to a grid through a data source, over a table whose row order matches its IDs.
// Grid rows count from 0 and IDs from 1, so row 49 holds ID 50 and "ITEM 50"; the tests derive the
// values they expect from this.
class GridFetchTest : public UiTest {
protected:
    void SetUp() override
    {
        // Must run first: it destroys the application object, which has to happen before the form
        // below is created.
        UiTest::SetUp();
        engineDatabase.connect(database, kAlias);
        exec(QStringLiteral("CREATE SCHEMA T"));
        exec(QStringLiteral("CREATE TABLE T.ITEM (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30))"));
        database.StartTransaction();
        for (int id = 1; id <= kRows; ++id)
            exec(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (%1, 'ITEM %1')").arg(id));
        database.Commit();

        query.DatabaseName = kAlias;
        query.SetSQL(QStringLiteral("SELECT ID, NAME FROM T.ITEM ORDER BY ID"));
        source.SetDataSet(&query);
        form = std::make_unique<TForm>();
        // At 300 pixels high the grid has room for only a small part of the 1000 rows, so showing
        // it does not call for the whole result.
        form->resize(400, 300);
        grid = new TDBGrid(form.get(), QStringLiteral("DBGrid1"));
        grid->setGeometry(0, 0, 400, 300);
        grid->SetDataSource(&source);
        query.Open();
        uitest::showActive(form.get());
    }

    void TearDown() override
    {
        // The form goes while the query is still open and before the base class destroys the
        // application object.
        form.reset();
        query.Close();
        UiTest::TearDown();
    }

    // Runs on a query of its own, so the one behind the grid keeps its SQL and position; the
    // shared alias puts both on the same database.
    void exec(const QString& sql)
    {
        vdb::TQuery statement;
        statement.DatabaseName = kAlias;
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    int rows() const { return grid->model()->rowCount(); }
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    // Members are destroyed in reverse order, so the query and the database object go before the
    // engine they were connected to.
    dbtest::EngineDatabase engineDatabase{QStringLiteral("fetch.db")};
    vdb::TDatabase database;
    vdb::TQuery query;
    vdb::TDataSource source;
    std::unique_ptr<TForm> form;
    TDBGrid* grid = nullptr;
};

TEST_F(GridFetchTest, AnOpenGridShowsTheRowsReadNotTheWholeResult)
{
    QApplication::processEvents();
    EXPECT_GT(rows(), 0);
    EXPECT_LT(rows(), kRows);
    EXPECT_EQ(rows(), query.FetchedCount());
    EXPECT_TRUE(query.CanFetchMore());
    EXPECT_EQ(cell(rows() - 1, 1), QStringLiteral("ITEM %1").arg(rows()));
}

TEST_F(GridFetchTest, ScrollingToTheEndReadsMoreRows)
{
    QApplication::processEvents();
    const int before = rows();
    // The maximum is read again on each pass because it grows as rows arrive. The limit of 100
    // passes ends the loop even if fetching stalls.
    for (int i = 0; i < 100 && query.CanFetchMore(); ++i) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_GT(rows(), before);
    EXPECT_EQ(rows(), query.FetchedCount());
    EXPECT_EQ(cell(rows() - 1, 0), QString::number(rows()));
    EXPECT_EQ(query.RecNo(), 1) << "scrolling reads rows without moving the record";
}

TEST_F(GridFetchTest, RowsTheDataSetReadsOnItsOwnAppearInTheGrid)
{
    // No events are processed before the checks, so the grid must learn of the new rows during the
    // call itself.
    query.Last();
    EXPECT_EQ(rows(), kRows);
    EXPECT_EQ(grid->currentIndex().row(), kRows - 1);
    EXPECT_EQ(cell(kRows - 1, 1), QStringLiteral("ITEM %1").arg(kRows));
}

TEST_F(GridFetchTest, AWriteOnTheConnectionLetsTheGridShowEveryRowAsRead)
{
    exec(QStringLiteral("UPDATE T.ITEM SET NAME = 'CHANGED'"));
    EXPECT_EQ(rows(), kRows);
    // The old name shows that the remaining rows were read before the update changed them.
    EXPECT_EQ(cell(kRows - 1, 1), QStringLiteral("ITEM %1").arg(kRows));
}

TEST_F(GridFetchTest, AGridInsertBeforeTheRestIsReadKeepsEveryRowInPlace)
{
    query.CachedUpdates = true;
    // Record 2 is grid row 1. The insert takes that place and pushes ID 2 down to row 2, so ID
    // 1000 ends at row 1000 of 1001 rows.
    query.SetRecNo(2);
    query.Insert();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(5000);
    query.Last();   // posts the new row, then reads the rest
    EXPECT_EQ(rows(), kRows + 1);
    EXPECT_EQ(cell(1, 0), QStringLiteral("5000"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(kRows, 0), QString::number(kRows));
}

} // namespace
