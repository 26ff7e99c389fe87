/*
 * Drives a data-bound grid view over a real query and checks that rows, sorting, focus, editing,
 * footer, colours and layout agree with the dataset. The fixture fills a four-row table, links
 * query, data source, view and columns, and opens the query last; a test then acts on the grid or
 * on the query and looks at the result on the other side. Grid and query share one current record,
 * so moving the cell cursor moves the query and the reverse. Tests address columns by position: 0
 * is ID, 1 is NAME, 2 is PRICE.
 */
#include "UiTestSupport.h"

#include "EngineDatabase.h"
#include "TDataSource.h"
#include "TDatabase.h"
#include "TField.h"
#include "TQuery.h"
#include "TcxGrid.h"
#include "TcxGridBandedTableView.h"
#include "TcxGridTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QtTest/QTest>
#include <memory>
#include <vector>

namespace {

using uitest::UiTest;
using uitest::showActive;

// The connection is registered under this name, and both the fixture's query and the statements of
// exec() find it by the name, so the uses must agree.
const QString kAlias = QStringLiteral("CXGRID");

// A grid with one level showing a data-bound table view over a real
// database (on the engine MIXCORTE_ENGINE chooses): ID, NAME, PRICE rows
// (1 PEAR 2.5), (2 APPLE 1250.25), (3 FIG null), (4 BANANA 10), read in the
// order of ID.
class GridTableViewTest : public UiTest {
protected:
    // The order matters: the connection must exist before the statements run, the rows before the
    // query reads them, and the view before addColumn() uses it. Opening the query comes last,
    // when the columns are already bound to their field names.
    void SetUp() override
    {
        UiTest::SetUp();
        engineDatabase.connect(database, kAlias);
        exec(QStringLiteral("CREATE SCHEMA T"));
        exec(QStringLiteral("CREATE TABLE T.FRUIT (ID NUMBER PRIMARY KEY, NAME VARCHAR2(30), PRICE NUMBER)"));
        exec(QStringLiteral("INSERT INTO T.FRUIT VALUES (1, 'PEAR', 2.5)"));
        exec(QStringLiteral("INSERT INTO T.FRUIT VALUES (2, 'APPLE', 1250.25)"));
        exec(QStringLiteral("INSERT INTO T.FRUIT VALUES (3, 'FIG', NULL)"));
        exec(QStringLiteral("INSERT INTO T.FRUIT VALUES (4, 'BANANA', 10)"));

        query.DatabaseName = kAlias;
        query.SetSQL(QStringLiteral("SELECT ID, NAME, PRICE FROM T.FRUIT ORDER BY ID"));
        // With cached updates a posted change stays in the query's own buffer, so a test can
        // change rows without writing to T.FRUIT.
        query.CachedUpdates = true;
        source.SetDataSet(&query);

        form = std::make_unique<TForm>();
        form->resize(500, 300);
        // The form is the grid's parent and the grid the view's, so these raw pointers are freed
        // with the form and need no delete of their own.
        grid = new TcxGrid(form.get(), QStringLiteral("cxGrid1"));
        grid->setGeometry(0, 0, 500, 300);
        view = new TcxGridDBTableView(grid, QStringLiteral("cxGrid1DBTableView1"));
        view->DataController().SetDataSource(&source);
        level = grid->CreateLevel(QStringLiteral("cxGrid1Level1"));
        level->SetGridView(view);
        // The field name is in lower case while the table's column is ID; the first test relies on
        // this to check that the lookup ignores case.
        id = addColumn(QStringLiteral("colID"), QStringLiteral("Código"), QStringLiteral("id"), 60);
        name = addColumn(QStringLiteral("colNAME"), QStringLiteral("Nome"), QStringLiteral("NAME"), 200);
        price = addColumn(QStringLiteral("colPRICE"), QStringLiteral("Preço"), QStringLiteral("PRICE"), 100);
        query.Open();
    }

    // The form goes first, so the view and its columns are destroyed while the query and data
    // source they are bound to still exist. After the reset the raw widget pointers of the fixture
    // dangle.
    void TearDown() override
    {
        form.reset();
        query.Close();
        UiTest::TearDown();
    }

    // Needs the view to exist. The tests count on columns standing in the order of these calls, so
    // a new call between the present ones would shift the positions they use.
    TcxGridDBColumn* addColumn(const QString& objectName, const QString& caption, const QString& field, int width)
    {
        TcxGridDBColumn* column = view->CreateColumn(objectName);
        column->SetCaption(caption);
        column->SetFieldName(field);
        column->SetWidth(width);
        return column;
    }

    // Runs on a query object of its own, so the fixture's query keeps its rows, state and
    // position.
    void exec(const QString& sql)
    {
        vdb::TQuery statement;
        statement.DatabaseName = kAlias;
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    // Asks the model for the display text. The row is the row as displayed, which after a sort is
    // not the record's number in the query.
    QString cell(int row, int column) const { return view->model()->index(row, column).data().toString(); }

    // Collects the texts from top to bottom as displayed, so comparing the list checks the row
    // order as well as the contents.
    QStringList columnTexts(int column) const
    {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << cell(row, column);
        return texts;
    }

    // Clicks the middle of the column's header section, in viewport coordinates so that scrolling
    // is allowed for. With the fixture's widths and no scrolling, column 1 starts at 60 and is 200
    // wide, so the click falls at x = 160. The tests show the form first, so that the header has
    // its final geometry.
    void clickHeader(int column)
    {
        QHeaderView* header = view->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Members are destroyed in reverse order of declaration: the form before the data source, then
    // the query, the database and last the engine behind it. Keep this order when adding members.
    dbtest::EngineDatabase engineDatabase{QStringLiteral("cxgrid.db")};
    vdb::TDatabase database;
    vdb::TQuery query;
    vdb::TDataSource source;
    std::unique_ptr<TForm> form;
    TcxGrid* grid = nullptr;
    TcxGridLevel* level = nullptr;
    TcxGridDBTableView* view = nullptr;
    TcxGridDBColumn* id = nullptr;
    TcxGridDBColumn* name = nullptr;
    TcxGridDBColumn* price = nullptr;
};

TEST_F(GridTableViewTest, ColumnsShowTheirFieldsUnderTheirCaptions)
{
    ASSERT_EQ(view->model()->columnCount(), 3);
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(id->Field(), query.FieldByName(QStringLiteral("ID")));   // field names without regard to case
    EXPECT_EQ(columnTexts(1), (QStringList{"PEAR", "APPLE", "FIG", "BANANA"}));
    EXPECT_EQ(view->GetColumnByFieldName(QStringLiteral("price")), price);
    // Columns and view are found by name from the form, although they were created through the
    // grid.
    EXPECT_EQ(form->FindComponent(QStringLiteral("colNAME")), name);
    EXPECT_EQ(form->FindComponent(QStringLiteral("cxGrid1DBTableView1")), view);
}

TEST_F(GridTableViewTest, WidthsVisibilityAndHeaderAlignmentReachTheHeader)
{
    name->SetHeaderAlignmentHorz(taCenter);
    // Hiding keeps the column in the model: index 2 stays valid and reports hidden, while the
    // visible count drops from 3 to 2.
    price->SetVisible(false);

    EXPECT_EQ(view->columnWidth(1), 200);
    EXPECT_TRUE(view->isColumnHidden(2));
    EXPECT_EQ(view->VisibleColumnCount(), 2);
    const auto alignment = view->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Only the horizontal bit is tested, because the value may carry a vertical alignment too.
    EXPECT_TRUE(alignment & Qt::AlignHCenter);
}

TEST_F(GridTableViewTest, RowsFollowTheDataSetWithoutCopies)
{
    // A row changed and posted shows at once; the grid asks the dataset.
    query.Next();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("QUINCE"));
    query.Post();
    EXPECT_EQ(cell(1, 1), QStringLiteral("QUINCE"));

    // The new record goes in before the current one, record 2, so the blank row takes row 1 and
    // the count rises from 4 to 5. Cancel takes it away again.
    query.Insert();
    EXPECT_EQ(view->model()->rowCount(), 5);
    EXPECT_EQ(view->CurrentRow(), 1);
    query.Cancel();
    EXPECT_EQ(view->model()->rowCount(), 4);

    query.Close();
    EXPECT_EQ(view->model()->rowCount(), 0);
}

TEST_F(GridTableViewTest, FocusedColumnIsTheCellCursorsColumn)
{
    // Rows count from 0 and RecNo from 1, so moving the cell cursor to row 2 puts the query on
    // record 3. Setting the focused column afterwards changes the column and must leave the row
    // alone.
    view->setCurrentIndex(view->model()->index(2, 1));

    EXPECT_EQ(view->Controller().FocusedColumn(), name);
    EXPECT_EQ(query.RecNo(), 3);

    view->Controller().SetFocusedColumn(price);
    EXPECT_EQ(view->currentIndex().column(), 2);
    EXPECT_EQ(view->currentIndex().row(), 2);
}

// A header click runs the handler with the state before the click, then
// sorts by the column: ascending first, then turning.
TEST_F(GridTableViewTest, HeaderClicksSortTheRowsAndRunTheHandler)
{
    // The handler notes the sort order at the moment it runs, which shows whether it is called
    // before or after the sort changes.
    std::vector<std::pair<TcxGridColumn*, TcxDataSortOrder>> seen;
    view->OnColumnHeaderClick = [&](TcxGridTableView* sender, TcxGridColumn* column) {
        EXPECT_EQ(sender, view);
        seen.emplace_back(column, column->SortOrder());
    };
    showActive(form.get());

    struct Case {
        TcxGridDBColumn* column;
        TcxDataSortOrder order;
        QStringList names;
    };
    // The cases are successive clicks on one view and build on each other: a second click on the
    // same column turns the order, and a click on another column starts again at ascending. They
    // can't be reordered on their own.
    const Case cases[] = {
        {name, soAscending, {"APPLE", "BANANA", "FIG", "PEAR"}},
        {name, soDescending, {"PEAR", "FIG", "BANANA", "APPLE"}},
        {price, soAscending, {"FIG", "PEAR", "BANANA", "APPLE"}},   // null first, then by value
        {price, soDescending, {"APPLE", "BANANA", "PEAR", "FIG"}},
    };
    for (const Case& c : cases) {
        clickHeader(c.column->Index());
        EXPECT_EQ(c.column->SortOrder(), c.order);
        EXPECT_EQ(view->SortedColumn(), c.column);
        EXPECT_EQ(columnTexts(1), c.names);
    }
    // Four clicks give four calls. The entries hold the state before each click, so the second one
    // for NAME says ascending although that click left it descending.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(static_cast<TcxGridColumn*>(name), soNone));
    EXPECT_EQ(seen[1], std::make_pair(static_cast<TcxGridColumn*>(name), soAscending));
    EXPECT_EQ(seen[2], std::make_pair(static_cast<TcxGridColumn*>(price), soNone));
    // Sorting by PRICE has cleared the order of NAME: one column sorts at a time here.
    EXPECT_EQ(name->SortOrder(), soNone);
}

TEST_F(GridTableViewTest, SortedRowsStillMoveTheRightRecord)
{
    name->SetSortOrder(soAscending);

    // Sorted by name, row 0 is APPLE, which is record 2 of the query; the cursor must go to that
    // record and not to record 1.
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("APPLE"));

    query.Last();   // BANANA, the second row sorted
    EXPECT_EQ(view->currentIndex().row(), 1);

    // Turning the option off stops header clicks from sorting, but the order set in code stays: ID
    // gets no order and APPLE is still on top.
    view->OptionsCustomize.ColumnSorting = false;
    showActive(form.get());
    clickHeader(0);
    EXPECT_EQ(id->SortOrder(), soNone);
    EXPECT_EQ(cell(0, 1), QStringLiteral("APPLE"));
}

TEST_F(GridTableViewTest, DoubleClickRunsTheHandlerOnTheClickedRecord)
{
    // With editing off, the double click cannot open a cell editor.
    view->OptionsData.Editing = false;
    view->LayoutChanged();
    int clicks = 0;
    // Adds one only if the sender is the view, so a call with another sender leaves the count at 0
    // and fails the check below.
    view->OnDblClick = [&](QObject* sender) { clicks += sender == view; };
    showActive(form.get());

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(3, 1)).center());

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(query.RecNo(), 4);
}

TEST_F(GridTableViewTest, EditingNeedsTheViewAndTheColumnToAllowIt)
{
    struct Case {
        bool viewEditing;
        bool columnEditing;
        bool editable;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    // The index is kept across the loop because changing the two editing options leaves the
    // model's rows alone; the flags are asked afresh each time.
    const QModelIndex cellIndex = view->model()->index(1, 1);
    for (const Case& c : cases) {
        view->OptionsData.Editing = c.viewEditing;
        name->SetEditing(c.columnEditing);
        EXPECT_EQ(bool(view->model()->flags(cellIndex) & Qt::ItemIsEditable), c.editable)
            << c.viewEditing << c.columnEditing;
    }

    view->OptionsData.Editing = true;
    name->SetEditing(true);
    // Writing through the model puts the query into edit state and the text into its current
    // record; nothing is posted here.
    ASSERT_TRUE(view->model()->setData(cellIndex, QStringLiteral("MANGO")));
    EXPECT_EQ(query.State(), vdb::TDataSetState::dsEdit);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("MANGO"));
}

TEST_F(GridTableViewTest, FooterShowsTheSummaryOfEveryRow)
{
    view->OptionsView.Footer = true;
    view->DataController().FooterSummaryItems.push_back({price, skSum, QStringLiteral(",0.00")});
    view->LayoutChanged();

    // 2.5 + 1250.25 + 10 = 1262.75; the null price of FIG adds nothing. The format gives the
    // thousands separator and two decimals.
    EXPECT_EQ(view->FooterText(price), QStringLiteral("1,262.75"));
    EXPECT_EQ(view->FooterText(name), QString());

    query.Edit();
    query.FieldByName(QStringLiteral("PRICE"))->SetAsFloat(7.5);   // 2.5 becomes 7.5 in the buffer
    // The edit is not posted, so the sum has to read the edit buffer: 1262.75 - 2.5 + 7.5 =
    // 1267.75.
    EXPECT_EQ(view->FooterText(price), QStringLiteral("1,267.75"));
}

TEST_F(GridTableViewTest, StyleSheetColoursRowsAndHeader)
{
    TcxStyleRepository repository;
    TcxStyle* even = repository.CreateStyle(QStringLiteral("even"));
    even->Color = QColor(0xF1, 0xF0, 0xED);
    TcxStyle* odd = repository.CreateStyle(QStringLiteral("odd"));
    odd->Color = QColor(Qt::white);
    odd->TextColor = QColor(Qt::black);
    TcxStyle* header = repository.CreateStyle(QStringLiteral("header"));
    header->Color = QColor(0xDE, 0xDE, 0xBC);
    TcxStyle* selection = repository.CreateStyle(QStringLiteral("selection"));
    selection->Color = QColor(0x0A, 0x24, 0x6A);
    TcxGridTableViewStyleSheet* sheet = repository.CreateStyleSheet(QStringLiteral("Default"));
    sheet->SetStyle(QStringLiteral("ContentEven"), even);
    sheet->SetStyle(QStringLiteral("ContentOdd"), odd);
    sheet->SetStyle(QStringLiteral("Header"), header);
    sheet->SetStyle(QStringLiteral("Selection"), selection);

    view->Styles.StyleSheet = sheet;
    view->LayoutChanged();

    const auto background = [&](int row) {
        return view->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    };
    // Parity counts from row 0, so rows 0 and 2 take the even style and row 1 the odd one.
    EXPECT_EQ(background(0), *even->Color);
    EXPECT_EQ(background(1), *odd->Color);
    EXPECT_EQ(background(2), *even->Color);
    EXPECT_EQ(view->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), *header->Color);
    // The selection colour is handed over through the view's palette, not through the model's
    // background role as the other colours are.
    EXPECT_EQ(view->palette().color(QPalette::Active, QPalette::Highlight), *selection->Color);
}

// A view may outlive the repository of its style sheet (a screen freed
// after its style owner): it then draws with its own look and never reads
// the freed sheet, while its columns still go and it still paints.
TEST_F(GridTableViewTest, AStyleSheetWhoseRepositoryIsGoneReadsAsNone)
{
    // Copied out of the style, because the style goes with the repository at the end of the block
    // and the colour is needed after it.
    QColor evenColour;
    {
        TcxStyleRepository repository;
        TcxStyle* even = repository.CreateStyle(QStringLiteral("even"));
        even->Color = QColor(0xF1, 0xF0, 0xED);
        evenColour = *even->Color;
        TcxGridTableViewStyleSheet* sheet = repository.CreateStyleSheet(QStringLiteral("Default"));
        sheet->SetStyle(QStringLiteral("ContentEven"), even);
        sheet->SetStyle(QStringLiteral("Footer"), even);
        view->Styles.StyleSheet = sheet;
        view->LayoutChanged();
        // Proves that the sheet was in use; otherwise the inequality after the block could hold
        // without the sheet ever having had an effect.
        ASSERT_EQ(view->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), evenColour);
    }
    EXPECT_EQ(view->Styles.StyleSheet.get(), nullptr);
    EXPECT_NE(view->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), evenColour);
    // Deleting a column makes the view drop it while its sheet is already gone. The pointer is
    // cleared because the object no longer exists.
    delete id;
    id = nullptr;
    showActive(form.get());
    // Grabbing renders the widget, so the painting code really runs without the sheet.
    EXPECT_FALSE(view->grab().isNull());
}

TEST_F(GridTableViewTest, ColumnAutoWidthSharesTheWidthByProportion)
{
    view->OptionsView.ColumnAutoWidth = true;
    view->LayoutChanged();
    showActive(form.get());

    const int available = view->viewport()->width();
    const int total = view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2);
    EXPECT_EQ(total, available);
    // The widths 60, 200 and 100 share the viewport by proportion: of 500 pixels they would get
    // about 83, 278 and 139. NAME is thus twice PRICE, give or take rounding, hence the tolerance
    // of 2.
    EXPECT_NEAR(view->columnWidth(1), 2 * view->columnWidth(2), 2);
    EXPECT_EQ(id->Width(), 60);   // the column keeps its own width
}

TEST_F(GridTableViewTest, GridShowsItsLevelsViewAndTheGroupByBoxOnRequest)
{
    // This view belongs to the grid but to no level yet, so it must stay hidden until the level is
    // given it below.
    auto* other = new TcxGridDBTableView(grid, QStringLiteral("otherView"));
    showActive(form.get());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(grid->ActiveView(), view);

    // Takes the first label found inside the grid as the group-by box; another label in the grid
    // would make this search ambiguous.
    auto* box = grid->findChild<QLabel*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());   // on unless the view turns it off
    EXPECT_GT(view->y(), 0);

    view->OptionsView.GroupByBox = false;
    grid->LayoutChanged();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(view->geometry(), grid->rect());

    level->SetGridView(other);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(other->isVisible());
}

TEST_F(GridTableViewTest, FreedColumnLeavesTheView)
{
    // The columns after the deleted one move up: PRICE goes from index 2 to 1, so cell (0, 1) now
    // shows PEAR's price.
    delete name;

    ASSERT_EQ(view->ColumnCount(), 2);
    EXPECT_EQ(view->Columns(1), price);
    EXPECT_EQ(cell(0, 1), QStringLiteral("2.5"));
}

TEST_F(GridTableViewTest, BandsSpanTheirColumns)
{
    auto* banded = new TcxGridDBBandedTableView(grid, QStringLiteral("bandedView"));
    banded->DataController().SetDataSource(&source);
    banded->AddBand(QStringLiteral("Fruta"));
    banded->AddBand(QStringLiteral("Valores"));
    TcxGridDBBandedColumn* bandedId = banded->CreateColumn(QStringLiteral("bandedID"));
    bandedId->SetFieldName(QStringLiteral("ID"));
    bandedId->SetWidth(50);
    TcxGridDBBandedColumn* bandedName = banded->CreateColumn(QStringLiteral("bandedNAME"));
    bandedName->SetFieldName(QStringLiteral("NAME"));
    bandedName->SetWidth(120);
    TcxGridDBBandedColumn* bandedPrice = banded->CreateColumn(QStringLiteral("bandedPRICE"));
    bandedPrice->SetFieldName(QStringLiteral("PRICE"));
    bandedPrice->SetWidth(80);
    // The other two columns are left in the first band, so that band is 50 + 120 = 170 wide and
    // the second one 80.
    bandedPrice->Position.BandIndex = 1;
    level->SetGridView(banded);
    showActive(form.get());

    const QRect first = banded->BandRect(0);
    const QRect second = banded->BandRect(1);
    EXPECT_EQ(first.width(), 170);
    EXPECT_EQ(second.width(), 80);
    // QRect::right() is the last pixel inside the rectangle, so a neighbour without a gap starts
    // one further.
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_LT(first.bottom(), banded->horizontalHeader()->geometry().top());
    EXPECT_EQ(banded->model()->index(1, 1).data().toString(), QStringLiteral("APPLE"));
}

} // namespace
