/*
 * Keeps a Qt table and a dataset's current record in step both ways. Calls from the data link
 * rebuild the rows through ResetRows, append fetched ones or signal a repaint, and FollowRecord
 * puts the cell cursor on the current record. A cell picked in the grid goes the other way,
 * through currentChanged and SetRecNo. The model keeps a row count but no cell values: it asks the
 * view for the column's field and reads the text by record number. RecNoOfRow and CurrentRow
 * translate between rows and record numbers and must stay inverse to each other, with a row order
 * as well as during an insert.
 */
#include "TDataSetView.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"
#include "TDataSet.h"
#include "TField.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <algorithm>

using vdb::TDataSet;
using vdb::TDataSetState;
using vdb::TField;

namespace {

bool inserting(const TDataSet* ds)
{
    return ds && ds->State() == TDataSetState::dsInsert;
}

} // namespace

// The view's rows and columns as Qt sees them. The rows are those the
// dataset has read so far (and the record being inserted); the view asks for
// more as it scrolls to the end (canFetchMore/fetchMore), and rows the
// dataset reads on its own are inserted at the end when it says so. A row
// order of the derived grid holds every row.
class TDataSetViewModel : public QAbstractTableModel {
public:
    explicit TDataSetViewModel(TDataSetView* view) : view_(view) {}

    // The model asks the view for its columns only while the whole view
    // exists: from its first reset until its destruction begins.
    bool Attached = false;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return !Attached || parent.isValid() ? 0 : rows_;
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        const TDataSet* ds = view_->DataSet();
        return Attached && !parent.isValid() && !resetting_ && !view_->HasRowOrder() && ds && ds->Active() &&
               ds->CanFetchMore();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid())
            return;
        // The rows read come back through RowsFetched.
        Guard(view_, [&] {
            if (TDataSet* ds = view_->DataSet(); ds && ds->Active())
                ds->FetchMore();
        });
    }

    void RowsFetched(int count)
    {
        // A reset counts the rows itself; a row order already holds them all.
        if (resetting_ || count <= 0 || view_->HasRowOrder())
            return;
        // Qt takes the first and last new row, both inclusive: with 50 rows held and 20 read, rows
        // 50 to 69 are announced and rows_ becomes 70.
        beginInsertRows({}, rows_, rows_ + count - 1);
        rows_ += count;
        endInsertRows();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return !Attached || parent.isValid() ? 0 : view_->ViewColumnCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Painting asks for data: a failure here cannot be reported (the
        // box would be painted over and asked again), so the cell is blank.
        try {
            return cellData(index, role);
        } catch (...) {
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!Attached)
            return {};
        if (orientation == Qt::Horizontal) {
            switch (role) {
            case Qt::DisplayRole: return view_->ViewColumnCaption(section);
            case Qt::TextAlignmentRole: return QVariant::fromValue(view_->ViewHeaderAlignment(section));
            case Qt::BackgroundRole:
            case Qt::ForegroundRole:
            case Qt::FontRole: return view_->ViewHeaderStyle(role);
            default: return {};
            }
        }
        if (role != Qt::DisplayRole || section != view_->CurrentRow())
            return {};
        return inserting(view_->DataSet()) ? QStringLiteral("*") : QStringLiteral("\u25B6");
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!Attached)
            return flags;
        const TField* field = view_->ViewColumnField(index.column());
        if (field && !field->ReadOnly && !field->IsBlob() && view_->ViewColumnEditable(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        return Guard(view_, [&] {
            TDataSet* ds = view_->DataSet();
            TField* field = view_->ViewColumnField(index.column());
            if (!ds || !field)
                return;
            // SetAsString writes to the current record, so the dataset must stand on the edited
            // row first.
            if (index.row() != view_->CurrentRow())
                ds->SetRecNo(view_->RecNoOfRow(index.row()));
            field->SetAsString(value.toString());
        });
    }

    // Brackets a rebuild in Qt's reset signals. Meanwhile resetting_ stops canFetchMore and makes
    // RowsFetched ignore rows that arrive. The count is taken after `rebuild`, since that may
    // attach the model, set a row order or read more rows.
    template <class Fn>
    void Reset(Fn rebuild)
    {
        beginResetModel();
        resetting_ = true;
        rebuild();
        rows_ = heldRows();
        resetting_ = false;
        endResetModel();
    }

    void RowsChanged()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(rowCount() - 1, 0));
    }

    void TitlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0)); }

private:
    QVariant cellData(const QModelIndex& index, int role) const
    {
        if (!Attached)
            return {};
        const TField* field = view_->ViewColumnField(index.column());
        if (!field)
            return {};
        switch (role) {
        case Qt::DisplayRole: return text(index.row(), field);
        case Qt::EditRole:
            // The current row's editor starts from AsString, the counterpart of the SetAsString
            // that setData calls.
            return index.row() == view_->CurrentRow() ? field->AsString() : text(index.row(), field);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(view_->ViewCellAlignment(index.column(), field));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: return view_->ViewCellStyle(index.row(), index.column(), role);
        default: return {};
        }
    }

    // The current row shows the record buffer (edits, a new record); the
    // others are read where they stand.
    QString text(int row, const TField* field) const
    {
        if (row == view_->CurrentRow())
            return field->DisplayText();
        return field->DisplayTextAt(view_->RecNoOfRow(row));
    }

    int heldRows() const
    {
        const TDataSet* ds = view_->DataSet();
        if (!Attached || !ds || !ds->Active())
            return 0;
        const int held = view_->HasRowOrder() ? static_cast<int>(view_->order_.size()) : ds->FetchedCount();
        // The record being inserted is in neither count, so it adds a row: 40 fetched records show
        // as 41 rows.
        return held + (inserting(ds) ? 1 : 0);
    }

    TDataSetView* view_;
    int rows_ = 0;
    bool resetting_ = false;
};

TDataSetView::TDataSetView(QWidget* parent, const QString& name)
    : QTableView(parent), model_(std::make_unique<TDataSetViewModel>(this))
{
    setObjectName(name);
    // Qt asks for the counts at once. Attached is still false, so the model answers 0 without
    // calling the derived grid's methods, which are pure virtual at this point. Rows and columns
    // appear with the first ResetRows.
    setModel(model_.get());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    SetCellEditing(true);
    InsertIntoParentOwner(this);
    Connect(horizontalHeader(), &QHeaderView::sectionClicked, [this](int section) { HeaderClicked(section); });
}

// The derived grid is already gone here. The link is cut first, then Attached makes the model
// answer as empty before setModel(nullptr) detaches it; otherwise a late query from Qt could reach
// a pure virtual method.
TDataSetView::~TDataSetView()
{
    if (vdb::TDataSource* source = DataSource())
        source->RemoveLink(this);
    model_->Attached = false;
    setModel(nullptr);
}

void TDataSetView::SetDataSource(vdb::TDataSource* source)
{
    if (source == DataSource())
        return;
    if (DataSource())
        DataSource()->RemoveLink(this);
    if (source)
        source->AddLink(this);
    ResetRows();
}

vdb::TDataSet* TDataSetView::DataSet() const
{
    const vdb::TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

void TDataSetView::SetCurrentColumn(int column)
{
    if (column < 0 || column >= ViewColumnCount())
        return;
    currentColumn_ = column;
    FollowRecord();
}

int TDataSetView::RecNoOfRow(int row) const
{
    const TDataSet* ds = DataSet();
    if (inserting(ds)) {
        // Rows keep the dataset's order while a record is inserted.
        const int current = ds->RecNo() - 1;
        // With RecNo() at 3 the new record is row 2 and gives 0. Rows 0 and 1 are records 1 and 2,
        // and row 3 is record 3, pushed down by one.
        if (row == current)
            return 0;
        return row > current ? row : row + 1;
    }
    if (!order_.empty() && row >= 0 && row < static_cast<int>(order_.size()))
        return order_[static_cast<size_t>(row)];
    return row + 1;
}

int TDataSetView::CurrentRow() const
{
    const TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return -1;
    const int recNo = ds->RecNo();
    // The inverse table is passed over during an insert, which shows the dataset's order, and for
    // a number outside the table. A record number of 0 thus gives -1, no row.
    if (inserting(ds) || order_.empty() || recNo < 1 || recNo > static_cast<int>(rowOfRecNo_.size()))
        return recNo - 1;
    return rowOfRecNo_[static_cast<size_t>(recNo - 1)];
}

// Stores the order and its inverse, so that CurrentRow needs no search. For {3, 1, 2} rowOfRecNo_
// becomes {1, 2, 0}: record 3 is in row 0. The numbers must run from 1 to the list's size without
// repeats, since they index the inverse table.
void TDataSetView::SetRowOrder(std::vector<int> recNos)
{
    order_ = std::move(recNos);
    rowOfRecNo_.assign(order_.size(), 0);
    for (size_t row = 0; row < order_.size(); ++row)
        rowOfRecNo_[static_cast<size_t>(order_[row] - 1)] = static_cast<int>(row);
}

void TDataSetView::ResetRows()
{
    model_->Reset([this] {
        // Attached comes first, as heldRows counts nothing without it. The old order is dropped
        // before RowsReset, which may set a new one.
        model_->Attached = true;
        order_.clear();
        rowOfRecNo_.clear();
        RowsReset();
    });
    // Widths and visibility need the header sections the reset has just made. The reset also
    // clears Qt's current index, so the cursor is placed last.
    ApplyColumns();
    FollowRecord();
}

void TDataSetView::TitlesChanged()
{
    model_->TitlesChanged();
}

void TDataSetView::RowsChanged()
{
    model_->RowsChanged();
}

void TDataSetView::FollowRecord()
{
    const int row = CurrentRow();
    if (row < 0 || ViewColumnCount() == 0)
        return;
    // A rebuild may leave fewer columns: cursor column 7 in a grid now 5 columns wide becomes 4.
    currentColumn_ = std::clamp(currentColumn_, 0, ViewColumnCount() - 1);
    const QModelIndex target = model_->index(row, currentColumn_);
    if (target == currentIndex())
        return;
    // setCurrentIndex calls currentChanged, which would take this move for the user's and send it
    // back to the dataset; following_ makes it return early.
    following_ = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    following_ = false;
}

void TDataSetView::SetCellEditing(bool editing)
{
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

Qt::Alignment TDataSetView::ViewHeaderAlignment(int) const
{
    return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::Alignment TDataSetView::ViewCellAlignment(int, const TField* field) const
{
    const bool number = field->DataType() == vdb::TFieldType::ftFloat;
    return Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft);
}

QVariant TDataSetView::ViewCellStyle(int, int, int) const
{
    return {};
}

QVariant TDataSetView::ViewHeaderStyle(int) const
{
    return {};
}

void TDataSetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    currentColumn_ = current.column();
    if (current.row() != CurrentRow())
        Guard(this, [&] { DataSet()->SetRecNo(RecNoOfRow(current.row())); });
    // Whether SetRecNo succeeded or failed, the cursor ends on the row where the dataset really
    // stands.
    FollowRecord();
}

TDataSetView* TDataSetView::OfCellEditor(const QWidget* widget)
{
    // Climbs the parents until one is a grid's viewport, where Qt places cell editors; the headers
    // lie outside it and do not match. The viewport itself is no editor and gives nullptr.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        auto* view = qobject_cast<TDataSetView*>(w->parentWidget());
        if (view && w == view->viewport())
            return widget == w ? nullptr : view;
    }
    return nullptr;
}

bool TDataSetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Noted only once Qt has accepted the edit, and by record number, since a row number may no
    // longer fit when the editor closes.
    editedRecNo_ = RecNoOfRow(index.row());
    editedColumn_ = index.column();
    return true;
}

void TDataSetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor's Enter asks to submit: it moves on as Tab does. The move
    // starts from the cell edited, as writing it may have rebuilt the rows.
    const bool forward = hint == QAbstractItemDelegate::SubmitModelCache ||
                         hint == QAbstractItemDelegate::EditNextItem;
    if (!forward && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // NoHint makes Qt just close the editor; the original hint could make it move the cursor
    // itself before the move below.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveOnFromEditedCell(forward);
}

void TDataSetView::moveOnFromEditedCell(bool forward)
{
    const TDataSet* ds = DataSet();
    // editedRecNo_ is -1 before the first edit and 0 for a record being inserted; neither names a
    // record to start from.
    if (!ds || !ds->Active() || editedRecNo_ < 1 || ViewColumnCount() == 0)
        return;
    int row = -1;
    for (int r = 0; r < model_->rowCount() && row < 0; ++r)
        if (RecNoOfRow(r) == editedRecNo_)
            row = r;
    if (row < 0)
        return;
    int column = editedColumn_;
    const int step = forward ? 1 : -1;
    // Skips hidden columns and wraps at the edges: forward from row 1, column 2 of a 3-column
    // grid, column 3 is out of range, so row 2, column 0 is next. Running out of rows ends the
    // move, and also ends the loop if every column is hidden.
    do {
        column += step;
        if (column < 0 || column >= ViewColumnCount()) {
            row += step;
            if (row < 0 || row >= model_->rowCount())
                return;
            column = forward ? 0 : ViewColumnCount() - 1;
        }
    } while (isColumnHidden(column));
    const QModelIndex target = model_->index(row, column);
    setCurrentIndex(target);
    if (target.flags().testFlag(Qt::ItemIsEditable))
        edit(target);
}

void TDataSetView::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress, [this](QKeyEvent* e) { QTableView::keyPressEvent(e); });
}

void TDataSetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    FireEvent(this, OnDblClick);
}

void TDataSetView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TDataSetView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    FireEvent(this, OnExit);
}

void TDataSetView::ActiveChanged()
{
    ResetRows();
}

void TDataSetView::DataSetChanged()
{
    ResetRows();
}

void TDataSetView::RowsFetched(int, int count)
{
    model_->RowsFetched(count);
}

void TDataSetView::DataSetScrolled()
{
    // The old and the new current row both change their text source and header mark, so the rows
    // are signalled as well as the cursor moved.
    model_->RowsChanged();
    FollowRecord();
}

void TDataSetView::RecordChanged(TField*)
{
    model_->RowsChanged();
}

void TDataSetView::EditingChanged()
{
    model_->RowsChanged();
}

void TDataSetView::UpdateData()
{
    // Writes only an editor that has the focus inside this grid; commitData sends its value
    // through the model's setData to the field. A focused viewport does not count, as a widget is
    // not its own ancestor.
    QWidget* editor = QApplication::focusWidget();
    if (state() == QAbstractItemView::EditingState && editor && viewport()->isAncestorOf(editor))
        commitData(editor);
}
