/*
 * Puts columns, sorting, footer totals, style sheet colours and width fitting on top of a dataset
 * view. Columns find their fields by name, and their setters report to the view, which then
 * refreshes titles, rows and widths. Sorting reorders record numbers and leaves the records alone,
 * so a view row leads to its record through RecNoOfRow. The footer and a derived class's top band
 * are placed only while the view is visible. Columns must go before the view's own members,
 * because their going edits the column list and the summary items.
 */
#include "TcxGridTableView.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"
#include "TDataSet.h"
#include "TField.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <algorithm>

using vdb::TDataSet;
using vdb::TField;
using vdb::Variant;

namespace {

Qt::Alignment horizontalAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Orders two values of one column: nulls first, then by value.
int compareValues(const Variant& a, const Variant& b)
{
    // Two nulls are equal, which lets the stable sort keep them in record order.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // The kind of the first value picks the comparison. Numbers, booleans and dates compare as
    // doubles, everything else as text in the order of the user's locale.
    switch (a.kind()) {
    case Variant::Kind::Float:
    case Variant::Kind::Bool:
    case Variant::Kind::DateTime: {
        const double x = a.kind() == Variant::Kind::DateTime ? a.toDateTime().days : a.toFloat();
        const double y = b.kind() == Variant::Kind::DateTime ? b.toDateTime().days : b.toFloat();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: return QString::localeAwareCompare(a.toString(), b.toString());
    }
}

} // namespace

// The footer row of a table view: each column's summary under it.
class TcxGridFooter : public QWidget {
public:
    explicit TcxGridFooter(TcxGridTableView* view) : QWidget(view), view_(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TcxStyle* style =
            view_->Styles.StyleSheet ? view_->Styles.StyleSheet->Style(QStringLiteral("Footer")) : nullptr;
        painter.fillRect(rect(), style && style->Color ? *style->Color : palette().color(QPalette::Button));
        if (style && style->Font)
            painter.setFont(*style->Font);
        painter.setPen(style && style->TextColor ? *style->TextColor : palette().color(QPalette::ButtonText));
        const QHeaderView* header = view_->horizontalHeader();
        for (int i = 0; i < view_->ColumnCount(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            // Section positions are viewport coordinates. They fit here unchanged because
            // updateGeometries gives the footer the viewport's left edge and width.
            const QRect cell(header->sectionViewportPosition(i), 1, header->sectionSize(i), height() - 2);
            const QString text = view_->FooterText(view_->Columns(i));
            if (text.isEmpty())
                continue;
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    TcxGridTableView* view_;
};

// --- TcxGridColumn ---------------------------------------------------------

TcxGridColumn::TcxGridColumn(TcxGridTableView* view, const QString& name) : QObject(view), view_(view)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
}

// Searches the view's list, so the answer follows removals of other columns. A column that is not
// in the list gets -1, which ColumnChanged relies on.
int TcxGridColumn::Index() const
{
    for (int i = 0; i < view_->ColumnCount(); ++i)
        if (view_->Columns(i) == this)
            return i;
    return -1;
}

void TcxGridColumn::SetCaption(const QString& caption)
{
    caption_ = caption;
    view_->ColumnChanged(this);
}

void TcxGridColumn::SetFieldName(const QString& fieldName)
{
    fieldName_ = fieldName;
    view_->ColumnChanged(this);
}

// Looked up anew at each call, so no field pointer is kept across a close of the dataset. Callers
// must expect nullptr whenever the dataset is missing or closed or the column has no field name.
vdb::TField* TcxGridColumn::Field() const
{
    const TDataSet* dataSet = view_->DataSet();
    if (!dataSet || !dataSet->Active() || fieldName_.isEmpty())
        return nullptr;
    return dataSet->FindField(fieldName_);
}

void TcxGridColumn::SetWidth(int width)
{
    width_ = width;
    view_->ColumnChanged(this);
}

void TcxGridColumn::SetHeaderAlignmentHorz(TAlignment alignment)
{
    headerAlignment_ = alignment;
    view_->ColumnChanged(this);
}

void TcxGridColumn::SetVisible(bool visible)
{
    visible_ = visible;
    view_->ColumnChanged(this);
}

// The view takes the order away from the other columns when this one gets one, so setting a second
// sort column replaces the first.
void TcxGridColumn::SetSortOrder(TcxDataSortOrder order)
{
    sortOrder_ = order;
    view_->ColumnSortChanged(this);
}

// --- TcxGridTableView ------------------------------------------------------

namespace {

// Cells are drawn in the colours their model gives; with a custom drawing
// handler those hold the focused row's colours too, so the selection is not
// painted over them.
class TcxCellDelegate : public QStyledItemDelegate {
public:
    explicit TcxCellDelegate(TcxGridTableView* view) : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (view_->OnCustomDrawCell)
            option->state &= ~QStyle::State_Selected;
    }

private:
    TcxGridTableView* view_;
};

} // namespace

TcxGridTableView::TcxGridTableView(QWidget* parent, const QString& name)
    : TDataSetView(parent, name), footer_(new TcxGridFooter(this))
{
    footer_->hide();
    setItemDelegate(new TcxCellDelegate(this));
    // The footer is told, not the view: the header and the scroll bar may
    // still signal while the view is being torn down.
    const QPointer<QWidget> footer = footer_;
    Connect(horizontalHeader(), &QHeaderView::sectionResized, [footer] { if (footer) footer->update(); });
    Connect(horizontalScrollBar(), &QScrollBar::valueChanged, [footer] { if (footer) footer->update(); });
}

// The loop runs over a copy, since each delete reaches forgetColumn, which erases from columns_.
TcxGridTableView::~TcxGridTableView()
{
    // Columns leave the list as they go; they must go while the view is whole.
    for (TcxGridColumn* column : std::vector<TcxGridColumn*>(columns_))
        delete column;
}

// An index outside the list gives nullptr, and the per-column methods below build on that instead
// of checking the range themselves.
TcxGridColumn* TcxGridTableView::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return nullptr;
    return columns_[static_cast<size_t>(index)];
}

TcxGridColumn* TcxGridTableView::GetColumnByFieldName(const QString& fieldName) const
{
    for (TcxGridColumn* column : columns_)
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

TcxGridColumn* TcxGridTableView::SortedColumn() const
{
    for (TcxGridColumn* column : columns_)
        if (column->SortOrder() != soNone)
            return column;
    return nullptr;
}

int TcxGridTableView::VisibleColumnCount() const
{
    return static_cast<int>(std::count_if(columns_.begin(), columns_.end(), [](auto* c) { return c->Visible(); }));
}

// A column of another view is ignored, as its index would name an unrelated column here.
void TcxGridTableView::TController::SetFocusedColumn(TcxGridColumn* column)
{
    if (column && column->GridView() == view)
        view->SetCurrentColumn(column->Index());
}

bool TcxGridTableView::TController::GoToFirst()
{
    return view->focusRow(0);
}

// Fetches more records when the step would leave the rows loaded so far. On row 49 of 50, next is
// 50, so a fetch is tried first; focusRow then checks the row count again and returns false if
// nothing came.
bool TcxGridTableView::TController::GoToNext()
{
    const int next = view->CurrentRow() + 1;
    TDataSet* ds = view->DataSet();
    if (ds && next >= view->model()->rowCount() && ds->CanFetchMore())
        ds->FetchMore();
    return view->focusRow(next);
}

// Moves the dataset's current record, not just the view's. Rows count from 0 and record numbers
// from 1, so a number below 1 marks a row without a record and the move is refused.
bool TcxGridTableView::focusRow(int row)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || row < 0 || row >= model()->rowCount())
        return false;
    const int recNo = RecNoOfRow(row);
    if (recNo < 1)
        return false;
    ds->SetRecNo(recNo);
    return true;
}

QString TcxGridTableView::DisplayText(int row, const TcxGridColumn* column) const
{
    const TField* field = column ? column->Field() : nullptr;
    if (!field)
        return {};
    // The current row shows the record buffer, which may hold an edit not posted yet; other rows
    // show their stored values.
    return row == CurrentRow() ? field->DisplayText() : field->DisplayTextAt(RecNoOfRow(row));
}

void TcxGridTableView::ApplyBestFit()
{
    for (TcxGridColumn* column : columns_) {
        if (!column->Visible())
            continue;
        const int index = column->Index();
        // The width goes into the column and not just into the header section, because
        // ApplyColumns sets the sections from the columns' widths and would undo it. With
        // ColumnAutoWidth the result serves as a proportion.
        column->SetWidth(std::max(sizeHintForColumn(index), horizontalHeader()->sectionSizeHint(index)));
    }
}

void TcxGridTableView::addColumn(TcxGridColumn* column)
{
    // The column is tied to the list by its destroyed signal, so deleting it directly is enough to
    // remove it. By then only its address may be used.
    QObject::connect(column, &QObject::destroyed, this, [this, column] { forgetColumn(column); });
    columns_.push_back(column);
    ResetRows();
}

void TcxGridTableView::forgetColumn(TcxGridColumn* column)
{
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end())
        return;
    // Summary items outlive their column. With a null column they match nothing in FooterText, and
    // no pointer to the deleted column stays behind.
    for (auto& item : dataController_.FooterSummaryItems)
        if (item.Column == column)
            item.Column = nullptr;
    columns_.erase(it);
    ResetRows();
}

void TcxGridTableView::ColumnChanged(TcxGridColumn* column)
{
    // A column not in the list has no section to update.
    if (column->Index() < 0)
        return;
    TitlesChanged();
    RowsChanged();
    ApplyColumns();
}

void TcxGridTableView::ColumnSortChanged(TcxGridColumn* column)
{
    // Writes the others' field directly, as SetSortOrder would come back here for each of them.
    // Clearing a column's order leaves the other columns untouched.
    if (column->SortOrder() != soNone)
        for (TcxGridColumn* other : columns_)
            if (other != column)
                other->sortOrder_ = soNone;
    ResetRows();
}

// Brings the view in line after a change to its options or styles: editing, selection colours, row
// order, then the room for footer and bands.
void TcxGridTableView::LayoutChanged()
{
    SetCellEditing(OptionsData.Editing);
    applyPalette();
    ResetRows();
    updateGeometries();
}

// The first summary item with a kind for this column decides the text; further items for the same
// column are not reached. A column without a field has no text.
QString TcxGridTableView::FooterText(const TcxGridColumn* column) const
{
    const TDataSet* ds = DataSet();
    const TField* field = column ? column->Field() : nullptr;
    if (!ds || !field)
        return {};
    for (const TcxGridTableSummaryItem& item : dataController_.FooterSummaryItems) {
        if (item.Column != column || item.Kind == skNone)
            continue;
        // Runs over the records the dataset holds, whatever the row order. Nulls are left out of
        // sum, minimum, maximum and average, but skCount counts records. Values 10, null and 20
        // give sum 30, average 15 and count 3.
        double total = 0;
        int counted = 0;
        double low = 0, high = 0;
        const int rows = ds->RecordCount();
        for (int recNo = 1; recNo <= rows; ++recNo) {
            const Variant value = ds->FieldValueAt(recNo, field->Index());
            if (value.isNull())
                continue;
            // A value of another kind enters as 0 and still counts towards the average.
            const double number = value.kind() == Variant::Kind::Float ? value.toFloat() : 0.0;
            low = counted == 0 ? number : std::min(low, number);
            high = counted == 0 ? number : std::max(high, number);
            total += number;
            ++counted;
        }
        double shown = total;
        switch (item.Kind) {
        case skCount: shown = rows; break;
        case skMin: shown = low; break;
        case skMax: shown = high; break;
        // Without a value that is not null the average is 0, which avoids a division by zero.
        case skAverage: shown = counted ? total / counted : 0; break;
        default: break;
        }
        return item.Format.isEmpty() ? vdb::floatToText(shown) : ds->Format().formatFloat(item.Format, shown);
    }
    return {};
}

vdb::TField* TcxGridTableView::ViewColumnField(int column) const
{
    const TcxGridColumn* c = Columns(column);
    return c ? c->Field() : nullptr;
}

QString TcxGridTableView::ViewColumnCaption(int column) const
{
    const TcxGridColumn* c = Columns(column);
    return c ? c->Caption() : QString();
}

bool TcxGridTableView::ViewColumnEditable(int column) const
{
    const TcxGridColumn* c = Columns(column);
    return OptionsData.Editing && c && c->Editing();
}

Qt::Alignment TcxGridTableView::ViewHeaderAlignment(int column) const
{
    const TcxGridColumn* c = Columns(column);
    return Qt::AlignVCenter | horizontalAlignment(c ? c->HeaderAlignmentHorz() : taLeftJustify);
}

// An invalid QVariant means that the style leaves this role open, which lets the caller fall back
// to another source.
QVariant TcxGridTableView::styleValue(const TcxStyle* style, int role) const
{
    if (!style)
        return {};
    switch (role) {
    case Qt::BackgroundRole: return style->Color ? QVariant(*style->Color) : QVariant();
    case Qt::ForegroundRole: return style->TextColor ? QVariant(*style->TextColor) : QVariant();
    case Qt::FontRole: return style->Font ? QVariant(*style->Font) : QVariant();
    default: return {};
    }
}

// The fallback works role by role. If ContentOdd sets just a colour, row 1 takes its background
// from ContentOdd and its font from Content. Rows count from 0, so the first row is even.
QVariant TcxGridTableView::sheetCellStyle(int row, int role) const
{
    const TcxGridTableViewStyleSheet* sheet = Styles.StyleSheet;
    if (!sheet)
        return {};
    const TcxStyle* rowStyle = sheet->Style(row % 2 == 0 ? QStringLiteral("ContentEven") : QStringLiteral("ContentOdd"));
    const QVariant value = styleValue(rowStyle, role);
    return value.isValid() ? value : styleValue(sheet->Style(QStringLiteral("Content")), role);
}

// A drawing handler takes over the two colours; the font still comes from the style sheet.
QVariant TcxGridTableView::ViewCellStyle(int row, int column, int role) const
{
    if (OnCustomDrawCell && (role == Qt::BackgroundRole || role == Qt::ForegroundRole))
        return customDrawValue(row, column, role);
    return sheetCellStyle(row, role);
}

// Fills a cell description with the colours the cell would have anyway, lets the handler change
// them and returns the one asked for. The handler runs once for each colour role, so a cell that
// needs both calls it twice, and it should give the same answer each time.
QVariant TcxGridTableView::customDrawValue(int row, int column, int role) const
{
    TcxGridCustomDrawCell cell;
    cell.Row = row;
    cell.Column = Columns(column);
    cell.Selected = row == CurrentRow();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // The focused row skips the style sheet and starts from the palette's selection colours, where
    // applyPalette has put the Selection and Inactive styles. Other rows use the sheet first and
    // the palette where the sheet is silent.
    const auto colour = [&](int styleRole, QPalette::ColorRole own) {
        const QVariant styled = cell.Selected ? QVariant() : sheetCellStyle(row, styleRole);
        return styled.isValid() ? styled.value<QColor>() : palette().color(group, own);
    };
    cell.TextColor = colour(Qt::ForegroundRole, cell.Selected ? QPalette::HighlightedText : QPalette::Text);
    cell.Color = colour(Qt::BackgroundRole, cell.Selected ? QPalette::Highlight : QPalette::Base);
    auto* self = const_cast<TcxGridTableView*>(this);
    Guard(self, [&] { OnCustomDrawCell(self, cell); });
    return role == Qt::ForegroundRole ? cell.TextColor : cell.Color;
}

QVariant TcxGridTableView::ViewHeaderStyle(int role) const
{
    return Styles.StyleSheet ? styleValue(Styles.StyleSheet->Style(QStringLiteral("Header")), role) : QVariant();
}

// The record order is worked out again at every reset, since the old one may name records that are
// gone or lack new ones.
void TcxGridTableView::RowsReset()
{
    sortRows();
}

void TcxGridTableView::sortRows()
{
    const TcxGridColumn* sorted = SortedColumn();
    const TDataSet* ds = DataSet();
    const TField* field = sorted ? sorted->Field() : nullptr;
    // During an insert the order stays as it is, so the rows do not move under the user. A field
    // is found only through an open dataset, so ds needs no test of its own.
    if (!field || ds->State() == vdb::TDataSetState::dsInsert)
        return;
    // Each value is read once up front, so the many comparisons of the sort do not go back to the
    // dataset.
    std::vector<Variant> values(static_cast<size_t>(ds->RecordCount()));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = ds->FieldValueAt(static_cast<int>(i) + 1, field->Index());
    std::vector<int> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i) + 1;
    // Descending turns the test round instead of reversing the result, so equal values keep their
    // record order both ways, while nulls move to the end. Records holding 5, null and 3 give the
    // order 2, 3, 1 ascending and 1, 3, 2 descending.
    const bool descending = sorted->SortOrder() == soDescending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareValues(values[static_cast<size_t>(a - 1)], values[static_cast<size_t>(b - 1)]);
        return descending ? c > 0 : c < 0;
    });
    SetRowOrder(std::move(order));
}

// The columns' own widths go in first; fitColumns then overrides them where the width is shared or
// a column takes the rest.
void TcxGridTableView::ApplyColumns()
{
    for (int i = 0; i < ColumnCount(); ++i) {
        setColumnHidden(i, !Columns(i)->Visible());
        setColumnWidth(i, Columns(i)->Width());
    }
    fitColumns();
    footer_->update();
}

// With ColumnAutoWidth the visible columns share the view's width in the
// proportions of their own widths.
void TcxGridTableView::fitColumns()
{
    setHorizontalScrollBarPolicy(OptionsView.ColumnAutoWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!OptionsView.ColumnAutoWidth) {
        fillRest();
        return;
    }
    int total = 0;
    for (const TcxGridColumn* column : columns_)
        total += column->Visible() ? std::max(column->Width(), 1) : 0;
    const int available = viewport()->width();
    // Leaves the sections alone when no column shows or the viewport has no width yet, which also
    // keeps the division below from a zero total.
    if (total == 0 || available <= 0)
        return;
    // Each column ends where its running share of the width ends, rounded:
    // every column is within a pixel of its share and the last one ends at
    // the view's edge.
    int widthBefore = 0;
    int edgeBefore = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!Columns(i)->Visible())
            continue;
        widthBefore += std::max(Columns(i)->Width(), 1);
        // Half the total is added to round to the nearest pixel. Three columns of width 1 in 100
        // pixels end at 33, 67 and 100, so they become 33, 34 and 33 wide. The 64-bit product
        // cannot overflow where an int one could.
        const int edge = int((qint64(widthBefore) * available + total / 2) / total);
        horizontalHeader()->resizeSection(i, edge - edgeBefore);
        edgeBefore = edge;
    }
}

// A visible column of width 0 takes what the other visible columns leave of
// the view's width (at least a little, so that it can still be seen).
void TcxGridTableView::fillRest()
{
    int others = 0;
    int rest = -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!Columns(i)->Visible())
            continue;
        // Just the first visible column of width 0 takes the rest; a second one adds nothing to
        // the sum. In a view 500 wide, widths 120, 0 and 180 leave 200 for the middle column.
        if (Columns(i)->Width() == 0 && rest < 0)
            rest = i;
        else
            others += Columns(i)->Width();
    }
    if (rest < 0 || fitting_)
        return;
    // Resizing a section can start another layout pass; the flag turns away a call that comes back
    // here meanwhile.
    fitting_ = true;
    horizontalHeader()->resizeSection(rest, std::max(viewport()->width() - others, 40));
    fitting_ = false;
}

void TcxGridTableView::HeaderClicked(int column)
{
    TcxGridColumn* clicked = Columns(column);
    if (!clicked)
        return;
    // The handler runs before the sort order changes, so it still sees the old one. An unsorted or
    // descending column then becomes ascending, an ascending one descending.
    CallEvent(OnColumnHeaderClick, this, clicked);
    if (OptionsCustomize.ColumnSorting)
        clicked->SetSortOrder(clicked->SortOrder() == soAscending ? soDescending : soAscending);
}

// Zero stands for no footer, and updateGeometries hides it on that value. A font 16 pixels high
// gives 24.
int TcxGridTableView::FooterHeight() const
{
    return OptionsView.Footer ? fontMetrics().height() + 8 : 0;
}

void TcxGridTableView::updateGeometries()
{
    // A view that is not shown has nothing to place, and measuring its
    // headers would load their font: showing the view places everything.
    if (!isVisible()) return;
    TDataSetView::updateGeometries();
    // The viewport narrows when the vertical scroll bar comes.
    fillRest();
    const int top = TopBandHeight();
    const int bottom = FooterHeight();
    if (top == 0 && bottom == 0) {
        footer_->hide();
        return;
    }
    // Starts from the margins the base call has just left and widens them by the band row and the
    // footer. The viewport moves with the margins, so its geometry must be read after this.
    const QMargins margins = viewportMargins();
    setViewportMargins(margins.left(), margins.top() + top, margins.right(), bottom);
    const QRect area = viewport()->geometry();
    QHeaderView* header = horizontalHeader();
    // From the viewport upwards come the column header and then the bands. With both 20 high, the
    // header starts 20 pixels above the viewport and the bands 40 above it.
    header->setGeometry(area.left(), area.top() - header->height(), area.width(), header->height());
    if (top > 0)
        PlaceTopBand(QRect(area.left(), area.top() - header->height() - top, area.width(), top));
    footer_->setVisible(bottom > 0);
    if (bottom > 0)
        footer_->setGeometry(area.left(), area.bottom() + 1, area.width(), bottom);
}

void TcxGridTableView::resizeEvent(QResizeEvent* event)
{
    TDataSetView::resizeEvent(event);
    // Shares and rest width depend on the viewport's width, so they are worked out again after the
    // base class has resized it.
    fitColumns();
    footer_->update();
}

void TcxGridTableView::showEvent(QShowEvent* event)
{
    applyPalette();
    TDataSetView::showEvent(event);
    // Makes up for the layout that updateGeometries skipped while the view was hidden. The widths
    // come last because the margins set here decide how wide the viewport is.
    updateGeometries();
    fitColumns();
}

// Overlays the style sheet's colours on the present palette and keeps whatever a style leaves
// unset. Selection colours go in separately for the focused and the unfocused view, so a change of
// focus switches between them without a call here.
void TcxGridTableView::applyPalette()
{
    const TcxGridTableViewStyleSheet* sheet = Styles.StyleSheet;
    if (!sheet)
        return;
    QPalette colours = palette();
    const auto paint = [&](const QString& element, QPalette::ColorGroup group) {
        const TcxStyle* style = sheet->Style(element);
        if (style && style->Color)
            colours.setColor(group, QPalette::Highlight, *style->Color);
        if (style && style->TextColor)
            colours.setColor(group, QPalette::HighlightedText, *style->TextColor);
    };
    paint(QStringLiteral("Selection"), QPalette::Active);
    paint(QStringLiteral("Inactive"), QPalette::Inactive);
    if (const TcxStyle* content = sheet->Style(QStringLiteral("Content")); content && content->Color)
        colours.setColor(QPalette::Base, *content->Color);
    setPalette(colours);
}

// The focused row's colours depend on whether the view has the focus, so gaining or losing it
// repaints all cells.
void TcxGridTableView::focusInEvent(QFocusEvent* event)
{
    TDataSetView::focusInEvent(event);
    viewport()->update();
}

void TcxGridTableView::focusOutEvent(QFocusEvent* event)
{
    TDataSetView::focusOutEvent(event);
    viewport()->update();
}

// --- TcxGridDBTableView ----------------------------------------------------

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent, const QString& name) : TcxGridTableView(parent, name) {}
