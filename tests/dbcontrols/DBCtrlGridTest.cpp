/*
 * Drives a control grid of three visible rows over five records and checks which record each row
 * shows, where the live panel stands, and what clicks and keys do. The grid has one real panel
 * with an edit and a combo, moves it to the row of the current record and paints the other rows as
 * pictures. The tests therefore steer the query or send events to the grid, then read back the row
 * numbers, the panel and the controls.
 */
#include "DBControlsTestSupport.h"

#include "TDBComboBox.h"
#include "TDBCtrlGrid.h"
#include "TDBEdit.h"

#include <QImage>
#include <QtTest/QTest>
#include <vector>

namespace {

using dbcontrolstest::DBControlsTest;
using vdb::TDataSetState;

constexpr int panelHeight = 30;

// Three panels of a control grid over five cut mixes, each panel with an
// edit box on DESCRICAO and a list box on FORMA_PESAGEM.
class CtrlGrid : public DBControlsTest {
protected:
    void SetUp() override
    {
        DBControlsTest::SetUp();
        exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                            "VALUES (4, 'MIX QUATRO', 'B')"));
        exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                            "VALUES (5, 'MIX CINCO', 'V')"));
        grid = new TDBCtrlGrid(form.get(), QStringLiteral("DBCtrlGrid1"));
        grid->setGeometry(0, 0, 320, 3 * panelHeight);
        grid->SetRowCount(3);
        grid->SetPanelWidth(300);
        grid->SetPanelHeight(panelHeight);
        grid->SetDataSource(&source);
        edit = new TDBEdit(grid->Panel(), QStringLiteral("edtDescricao"));
        edit->setGeometry(4, 4, 200, 21);
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("DESCRICAO"));
        combo = new TDBComboBox(grid->Panel(), QStringLiteral("cbxPesagem"));
        combo->setGeometry(210, 4, 80, 21);
        combo->ItemsSet({QStringLiteral("B"), QStringLiteral("V"), QStringLiteral("T")});
        combo->SetDataSource(&source);
        combo->SetDataField(QStringLiteral("FORMA_PESAGEM"));
        // Opened last, after both rows are inserted and the controls are linked, so the result
        // holds all five records from the start.
        query.Open();
    }

    // Record numbers from the top row down, as the grid reports them: 0 stands for a record being
    // inserted and -1 for a row without a record.
    std::vector<int> shownRecords() const
    {
        std::vector<int> recNos;
        for (int row = 0; row < grid->RowCount(); ++row)
            recNos.push_back(grid->RecNoOfRow(row));
        return recNos;
    }

    // The control's geometry is relative to the panel, so adding whole row heights gives a point
    // in the grid wherever the panel stands now. For the combo on row 2 the centre (249, 14)
    // becomes (249, 74).
    QPoint onRow(int row, QWidget* control) const
    {
        return control->geometry().center() + QPoint(0, row * panelHeight);
    }

    QImage rowImage(int row) const
    {
        return grid->grab(QRect(0, row * panelHeight, grid->PanelWidth(), panelHeight - 1)).toImage();
    }

    TDBCtrlGrid* grid = nullptr;
    TDBEdit* edit = nullptr;
    TDBComboBox* combo = nullptr;
};

struct Visit {
    int recNo;
    int panelIndex;
    std::vector<int> shown;
};

TEST_F(CtrlGrid, LivePanelStandsOnTheCurrentRecordAndTheRowsScrollToKeepItVisible)
{
    // The order matters, since each scroll starts from the rows left by the visit before. Going
    // from 3 to 5 scrolls by two and puts 5 on the last row; 4 is already visible, so only the
    // panel moves; 2 lies above the window and becomes its first row.
    const Visit visits[] = {
        {1, 0, {1, 2, 3}}, {3, 2, {1, 2, 3}}, {5, 2, {3, 4, 5}}, {4, 1, {3, 4, 5}}, {2, 0, {2, 3, 4}},
    };
    for (const Visit& v : visits) {
        query.SetRecNo(v.recNo);
        EXPECT_EQ(grid->PanelIndex(), v.panelIndex) << "record " << v.recNo;
        EXPECT_EQ(shownRecords(), v.shown) << "record " << v.recNo;
        EXPECT_EQ(grid->Panel()->y(), v.panelIndex * panelHeight);
        EXPECT_EQ(edit->Text(), descricaoAt(v.recNo));
    }
}

TEST_F(CtrlGrid, InsertedRecordTakesItsPlaceAndTheOthersMoveDown)
{
    query.SetRecNo(2);
    query.Insert();
    // The new record has number 0 and takes the row of record 2, which moves down; record 3 drops
    // out of the window.
    EXPECT_EQ(shownRecords(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(grid->PanelIndex(), 1);
    EXPECT_EQ(edit->Text(), QString());
    query.Cancel();
    EXPECT_EQ(shownRecords(), (std::vector<int>{1, 2, 3}));
}

TEST_F(CtrlGrid, EmptyOrClosedDatasetKeepsTheLivePanelOnTheFirstRow)
{
    query.Close();
    EXPECT_EQ(grid->PanelIndex(), 0);
    EXPECT_EQ(shownRecords(), (std::vector<int>{-1, -1, -1}));
    query.SetSQL(QStringLiteral("SELECT ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE WHERE 1 = 0"));
    query.Open();
    EXPECT_EQ(grid->PanelIndex(), 0);
    EXPECT_EQ(shownRecords(), (std::vector<int>{-1, -1, -1}));
}

TEST_F(CtrlGrid, ClickOnAnotherRowMovesThereAndFocusesTheControlUnderTheMouse)
{
    uitest::showActive(form.get());
    // The click goes to the grid, as row 2 is a picture until the live panel moves there.
    QTest::mouseClick(grid, Qt::LeftButton, {}, onRow(2, combo));
    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_EQ(grid->PanelIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(combo->Text(), QStringLiteral("T"));
}

TEST_F(CtrlGrid, ClickWhileInsertingEndsTheNewRecordAndLandsOnTheClickedOne)
{
    uitest::showActive(form.get());
    // Unchanged: the new record is dropped.
    query.Insert();
    ASSERT_EQ(shownRecords(), (std::vector<int>{0, 1, 2}));
    QTest::mouseClick(grid, Qt::LeftButton, {}, onRow(2, edit));
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA DIANTEIRO BOI"));

    // Changed: the new record is posted first.
    query.First();
    query.Insert();
    query.FieldByName(QStringLiteral("ID_MIX_CORTE"))->SetAsInteger(9);
    query.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("NOVO"));
    // Posting makes NOVO record 1, so the clicked record changes from number 2 to 3; its text is
    // compared instead of its number.
    QTest::mouseClick(grid, Qt::LeftButton, {}, onRow(2, edit));
    EXPECT_EQ(query.RecordCount(), 6);
    EXPECT_EQ(descricaoAt(1), QStringLiteral("NOVO"));
    EXPECT_EQ(edit->Text(), QStringLiteral("DESOSSA DIANTEIRO BOI"));
}

TEST_F(CtrlGrid, KeysMoveThroughTheRecordsWhileTheGridHasTheFocus)
{
    uitest::showActive(form.get());
    grid->setFocus();
    // Each key starts where the one before stopped. A page is the three visible rows: from 4 up to
    // 1, then from 1 down to 4.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 2}, {Qt::Key_End, 5}, {Qt::Key_Up, 4}, {Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 4}, {Qt::Key_Home, 1},
    };
    for (const auto& [key, recNo] : steps) {
        QTest::keyClick(grid, key);
        EXPECT_EQ(query.RecNo(), recNo) << QKeySequence(key).toString().toStdString();
    }
}

// The other rows are pictures of the controls showing their own records:
// the picture of a row matches what the live panel shows once its record is
// the current one.
TEST_F(CtrlGrid, OtherRowsShowTheirRecordsAsTheLivePanelWould)
{
    form->Show();
    const QImage painted = rowImage(1);
    const QImage blankRow = [&] {
        query.Close();
        const QImage image = rowImage(1);
        query.Open();
        return image;
    }();
    EXPECT_NE(painted, blankRow) << "row 2 shows its record";
    query.SetRecNo(2);
    const QImage live = rowImage(1);
    ASSERT_EQ(live.size(), painted.size());
    int differing = 0;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x)
            differing += live.pixel(x, y) != painted.pixel(x, y) ? 1 : 0;
    // Fewer than two percent of the pixels may differ: for a picture of 300 by 29 the count must
    // stay below 174.
    EXPECT_LT(differing, live.width() * live.height() / 50) << "painted and live row differ in " << differing << " pixels";
}

} // namespace
