#pragma once

#include "TDataSetView.h"
#include "TcxStyleRepository.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class TcxGridTableView;
class TcxGridFooter;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

// A column of a grid table view: the field it shows (DataBinding), its
// caption, width, header alignment, visibility, sort order and whether its
// cells may be edited. A column is a component of the form that holds the
// view (found by name); the view shows it from its creation on.
class TcxGridColumn : public QObject {
    Q_OBJECT
public:
    TcxGridTableView* GridView() const { return view_; }
    // Position among the view's columns.
    int Index() const;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& fieldName);
    // The field of the view's dataset the column shows; nullptr when the
    // dataset is closed or has no such field.
    vdb::TField* Field() const;
    // 0: the column takes the width the other columns leave in the view
    // (without ColumnAutoWidth).
    int Width() const { return width_; }
    void SetWidth(int width);
    TAlignment HeaderAlignmentHorz() const { return headerAlignment_; }
    void SetHeaderAlignmentHorz(TAlignment alignment);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Sorting one column clears the others' order; the view shows its rows
    // in this column's order.
    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder order);
    // Options.Editing: the column's cells may be edited when the view
    // allows editing.
    bool Editing() const { return editing_; }
    void SetEditing(bool editing) { editing_ = editing; }
    // Options.Customizing (offered in the view's customisation).
    bool Customizing = true;

protected:
    friend class TcxGridTableView;
    TcxGridColumn(TcxGridTableView* view, const QString& name);

private:
    TcxGridTableView* view_;
    QString caption_;
    QString fieldName_;
    int width_ = 64;
    TAlignment headerAlignment_ = taLeftJustify;
    bool visible_ = true;
    TcxDataSortOrder sortOrder_ = soNone;
    bool editing_ = true;
};
using TcxCustomGridColumn = TcxGridColumn;

// A footer sum (or other summary) of one column, written with a format such
// as ",0.00" (thousands separated, two decimals).
struct TcxGridTableSummaryItem {
    TcxGridColumn* Column = nullptr;
    TcxSummaryKind Kind = skSum;
    QString Format;
};

// The options the views' settings name. The view reads them whenever it
// paints or lays itself out; call LayoutChanged after changing one while
// the view is shown.
struct TcxGridTableOptionsData {
    bool Editing = true;
    bool Inserting = true;
    bool Deleting = true;
    bool DeletingConfirmation = true;
    bool CancelOnExit = true;
};

struct TcxGridTableOptionsView {
    bool ColumnAutoWidth = false;   // fit the columns to the view's width
    bool GroupByBox = true;
    bool Footer = false;
};

struct TcxGridTableOptionsCustomize {
    bool ColumnSorting = true;   // a header click sorts by the column
};

struct TcxGridTableViewStyles {
    TcxStyleSheetRef StyleSheet;
};

// The look of one cell as the view is about to draw it, for a custom
// drawing handler to change: the text and background colours start as the
// view's own (the selection colours on the focused row).
struct TcxGridCustomDrawCell {
    int Row = -1;                     // the view row
    TcxGridColumn* Column = nullptr;
    bool Selected = false;            // the row is the focused one
    QColor TextColor;
    QColor Color;                     // the background
};

// A table view of the grid layer: the rows of the dataset behind its data
// controller's data source, read where they stand, in columns the screen
// creates. It shows the header, the rows and, with OptionsView.Footer, a
// footer of summaries. A header click (ColumnSorting on) sorts the rows by
// that column: ascending first, then turning between descending and
// ascending; OnColumnHeaderClick runs before the view turns the order.
class TcxGridTableView : public TDataSetView {
    Q_OBJECT
public:
    using TColumnHeaderClickEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
    using TCustomDrawCellEvent = std::function<void(TcxGridTableView* Sender, TcxGridCustomDrawCell& ACell)>;

    explicit TcxGridTableView(QWidget* parent, const QString& name = {});
    ~TcxGridTableView() override;

    // --- columns ------------------------------------------------------------
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridColumn* Columns(int index) const;
    // The column showing `fieldName` (without regard to case), or nullptr.
    TcxGridColumn* GetColumnByFieldName(const QString& fieldName) const;
    // The column whose values order the rows; nullptr when none.
    TcxGridColumn* SortedColumn() const;
    int VisibleColumnCount() const;

    // --- the data controller ------------------------------------------------
    struct TDataController {
        TcxGridTableView* view;
        vdb::TDataSource* DataSource() const { return view->DataSource(); }
        void SetDataSource(vdb::TDataSource* source) { view->SetDataSource(source); }
        std::vector<TcxGridTableSummaryItem> FooterSummaryItems;
    };
    TDataController& DataController() { return dataController_; }
    const TDataController& DataController() const { return dataController_; }

    // --- the controller: the cell cursor ------------------------------------
    struct TController {
        TcxGridTableView* view;
        TcxGridColumn* FocusedColumn() const { return view->Columns(view->CurrentColumn()); }
        void SetFocusedColumn(TcxGridColumn* column);
        // The focused row in display order (the current record's); -1
        // when there is none.
        int FocusedRowIndex() const { return view->CurrentRow(); }
        // Focuses the first row the view shows; false when it shows none.
        bool GoToFirst();
        // Focuses the row after the focused one in display order, reading
        // more rows when the view holds no more; false at the last row.
        bool GoToNext();
    };
    TController& Controller() { return controller_; }
    const TController& Controller() const { return controller_; }

    TcxGridTableOptionsData OptionsData;
    TcxGridTableOptionsView OptionsView;
    TcxGridTableOptionsCustomize OptionsCustomize;
    TcxGridTableViewStyles Styles;

    // The view's settings changed while it is shown.
    void LayoutChanged();

    // The text of a footer summary over every row; empty without one for
    // `column`.
    QString FooterText(const TcxGridColumn* column) const;

    // The text the cell of view row `row` in `column` shows (the record
    // buffer on the focused row); empty when the column shows no field.
    QString DisplayText(int row, const TcxGridColumn* column) const;

    // Sets every visible column's width to what its title and the values
    // held now need.
    void ApplyBestFit();

    TColumnHeaderClickEvent OnColumnHeaderClick;
    // Runs for each cell (text and background) before it is drawn; what
    // the handler leaves in the cell is drawn, on the focused row too.
    TCustomDrawCellEvent OnCustomDrawCell;

    // Called by columns.
    void ColumnChanged(TcxGridColumn* column);
    void ColumnSortChanged(TcxGridColumn* column);

protected:
    // Made by CreateColumn of the derived views.
    template <class Column>
    Column* AddColumn(const QString& name)
    {
        auto* column = new Column(this, name);
        addColumn(column);
        return column;
    }

    int ViewColumnCount() const override { return ColumnCount(); }
    vdb::TField* ViewColumnField(int column) const override;
    QString ViewColumnCaption(int column) const override;
    bool ViewColumnEditable(int column) const override;
    Qt::Alignment ViewHeaderAlignment(int column) const override;
    QVariant ViewCellStyle(int row, int column, int role) const override;
    QVariant ViewHeaderStyle(int role) const override;
    void RowsReset() override;
    void ApplyColumns() override;
    void HeaderClicked(int column) override;

    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Space above the column header (bands of a banded view); 0 here.
    virtual int TopBandHeight() const { return 0; }
    // Lays out what stands in that space, `area` in view coordinates.
    virtual void PlaceTopBand(const QRect& area) { Q_UNUSED(area); }
    int FooterHeight() const;

private:
    friend class TcxGridColumn;
    void addColumn(TcxGridColumn* column);
    // Makes the record shown in view row `row` current; false when there
    // is no such row.
    bool focusRow(int row);
    void forgetColumn(TcxGridColumn* column);
    void sortRows();
    void fitColumns();
    void fillRest();
    void applyPalette();
    QVariant styleValue(const TcxStyle* style, int role) const;
    QVariant sheetCellStyle(int row, int role) const;
    QVariant customDrawValue(int row, int column, int role) const;

    std::vector<TcxGridColumn*> columns_;
    TDataController dataController_{this, {}};
    TController controller_{this};
    TcxGridFooter* footer_;
    bool fitting_ = false;
};

// A data-bound table view (columns bound to fields of the data controller's
// data source).
class TcxGridDBColumn : public TcxGridColumn {
    Q_OBJECT
protected:
    friend class TcxGridTableView;
    using TcxGridColumn::TcxGridColumn;
};

class TcxGridDBTableView : public TcxGridTableView {
    Q_OBJECT
public:
    explicit TcxGridDBTableView(QWidget* parent, const QString& name = {});
    TcxGridDBColumn* CreateColumn(const QString& name = {}) { return AddColumn<TcxGridDBColumn>(name); }
};
