#include "TDBGrid.h"

#include "ControlEvents.h"
#include "Guard.h"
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

bool isNumber(const TField* field)
{
    return field && field->DataType() == vdb::TFieldType::ftFloat;
}

int defaultCharacters(const TField* field)
{
    if (field->DisplayWidth > 0)
        return field->DisplayWidth;
    switch (field->DataType()) {
    case vdb::TFieldType::ftString: return std::clamp(field->Size(), 4, 40);
    case vdb::TFieldType::ftDateTime: return 18;
    default: return 10;
    }
}

} // namespace

// The grid's rows and columns as Qt sees them. The rows are those the
// dataset has read so far (and the record being inserted); the view asks
// for more as it scrolls to the end (canFetchMore/fetchMore), and rows the
// dataset reads on its own are inserted at the end when it says so.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid* grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : rows_;
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        const TDataSet* ds = grid_->dataSet();
        return !parent.isValid() && ds && ds->Active() && ds->CanFetchMore();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid())
            return;
        // The rows read come back through RowsFetched.
        Guard(grid_, [&] {
            if (TDataSet* ds = grid_->dataSet(); ds && ds->Active())
                ds->FetchMore();
        });
    }

    void RowsFetched(int count)
    {
        beginInsertRows({}, rows_, rows_ + count - 1);
        rows_ += count;
        endInsertRows();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : grid_->ColumnCount();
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
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal) {
            const TColumn* column = grid_->Columns(section);
            return column ? column->TitleCaption() : QString();
        }
        if (section != CurrentRow())
            return QString();
        return grid_->dataSet()->State() == TDataSetState::dsInsert ? QStringLiteral("*")
                                                                     : QStringLiteral("\u25B6");
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TColumn* column = grid_->Columns(index.column());
        const TField* field = fieldAt(index.column());
        if (!grid_->ReadOnly() && column && !column->ReadOnly() && field && !field->ReadOnly &&
            !field->IsBlob())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        return Guard(grid_, [&] {
            TDataSet* ds = grid_->dataSet();
            TField* field = fieldAt(index.column());
            if (!ds || !field)
                return;
            if (index.row() != CurrentRow())
                ds->SetRecNo(index.row() + 1);
            field->SetAsString(value.toString());
        });
    }

    // The row of the current record (of the record being inserted), -1
    // when there is none.
    int CurrentRow() const
    {
        const TDataSet* ds = grid_->dataSet();
        if (!ds || !ds->Active())
            return -1;
        return ds->RecNo() - 1;
    }

    // Rebuilds everything; `rebuild` changes the columns meanwhile.
    template <class Fn>
    void Reset(Fn rebuild)
    {
        beginResetModel();
        rebuild();
        rows_ = heldRows();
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
        const TField* field = fieldAt(index.column());
        if (!field)
            return {};
        switch (role) {
        case Qt::DisplayRole: return text(index.row(), field);
        case Qt::EditRole: return index.row() == CurrentRow() ? field->AsString() : text(index.row(), field);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (isNumber(field) ? Qt::AlignRight : Qt::AlignLeft));
        default: return {};
        }
    }

    TField* fieldAt(int column) const
    {
        const TColumn* c = grid_->Columns(column);
        return c ? c->Field() : nullptr;
    }

    // The current row shows the record buffer (edits, a new record); the
    // others are read where they stand. While inserting, the rows from the
    // new record's place on move one down.
    QString text(int row, const TField* field) const
    {
        const int current = CurrentRow();
        if (row == current)
            return field->DisplayText();
        const bool inserting = grid_->dataSet()->State() == TDataSetState::dsInsert;
        return field->DisplayTextAt(inserting && row > current ? row : row + 1);
    }

    int heldRows() const
    {
        const TDataSet* ds = grid_->dataSet();
        if (!ds || !ds->Active())
            return 0;
        return ds->FetchedCount() + (ds->State() == TDataSetState::dsInsert ? 1 : 0);
    }

    TDBGrid* grid_;
    int rows_ = 0;
};

TDBGrid::TDBGrid(QWidget* parent, const QString& name)
    : QTableView(parent), model_(std::make_unique<TDBGridModel>(this))
{
    setObjectName(name);
    setModel(model_.get());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    SetReadOnly(false);
    InsertIntoParentOwner(this);
    Connect(horizontalHeader(), &QHeaderView::sectionClicked,
            [this](int section) { titleClicked(section); });
}

TDBGrid::~TDBGrid()
{
    if (vdb::TDataSource* source = DataSource())
        source->RemoveLink(this);
    setModel(nullptr);
}

void TDBGrid::SetDataSource(vdb::TDataSource* source)
{
    if (source == DataSource())
        return;
    if (DataSource())
        DataSource()->RemoveLink(this);
    if (source)
        source->AddLink(this);
    reload();
}

vdb::TDataSet* TDBGrid::dataSet() const
{
    const vdb::TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

TColumn* TDBGrid::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return nullptr;
    return columns_[static_cast<size_t>(index)].get();
}

TColumn* TDBGrid::AddColumn(const QString& fieldName)
{
    if (!handMadeColumns_) {
        handMadeColumns_ = true;
        columns_.clear();
    }
    auto made = std::make_unique<TColumn>(this, fieldName);
    made->SetWidth(defaultWidth(made->Field(), fieldName));
    TColumn* column = made.get();
    model_->Reset([&] { columns_.push_back(std::move(made)); });
    applyColumns();
    followRecord();
    return column;
}

void TDBGrid::ClearColumns()
{
    handMadeColumns_ = false;
    reload();
}

TColumn* TDBGrid::ColumnByFieldName(const QString& fieldName) const
{
    for (const auto& column : columns_)
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

void TDBGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= ColumnCount())
        return;
    selectedIndex_ = index;
    followRecord();
}

vdb::TField* TDBGrid::SelectedField() const
{
    const TColumn* column = Columns(selectedIndex_);
    return column ? column->Field() : nullptr;
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::SetRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TDBGrid::ColumnChanged(TColumn* column)
{
    if (column->Index() < 0)
        return;   // not part of the grid yet
    model_->TitlesChanged();
    applyColumns();
}

int TDBGrid::defaultWidth(const TField* field, const QString& title) const
{
    const QFontMetrics metrics = fontMetrics();
    const int characters = field ? defaultCharacters(field) : 10;
    return std::max(metrics.horizontalAdvance(title), metrics.averageCharWidth() * characters) + 8;
}

void TDBGrid::rebuildColumns()
{
    if (handMadeColumns_)
        return;
    columns_.clear();
    const TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField* field = ds->Fields(i);
        auto column = std::make_unique<TColumn>(this, field->FieldName());
        const QString title = field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel;
        column->SetTitleCaption(title);
        column->SetWidth(defaultWidth(field, title));
        column->SetVisible(field->Visible);
        columns_.push_back(std::move(column));
    }
}

void TDBGrid::applyColumns()
{
    for (int i = 0; i < ColumnCount(); ++i) {
        const TColumn* column = Columns(i);
        setColumnHidden(i, !column->Visible());
        setColumnWidth(i, column->Width());
    }
}

void TDBGrid::reload()
{
    model_->Reset([this] { rebuildColumns(); });
    applyColumns();
    followRecord();
}

void TDBGrid::followRecord()
{
    const int row = model_->CurrentRow();
    if (row < 0 || ColumnCount() == 0)
        return;
    selectedIndex_ = std::clamp(selectedIndex_, 0, ColumnCount() - 1);
    const QModelIndex target = model_->index(row, selectedIndex_);
    if (target == currentIndex())
        return;
    following_ = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    selectedIndex_ = current.column();
    if (current.row() != model_->CurrentRow())
        Guard(this, [&] { dataSet()->SetRecNo(current.row() + 1); });
    followRecord();
}

void TDBGrid::titleClicked(int section)
{
    if (TColumn* column = Columns(section))
        CallEvent(OnTitleClick, column);
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress,
                       [this](QKeyEvent* e) { QTableView::keyPressEvent(e); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    FireEvent(this, OnDblClick);
}

void TDBGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TDBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    FireEvent(this, OnExit);
}

void TDBGrid::ActiveChanged()
{
    reload();
}

void TDBGrid::DataSetChanged()
{
    reload();
}

void TDBGrid::RowsFetched(int, int count)
{
    model_->RowsFetched(count);
}

void TDBGrid::DataSetScrolled()
{
    model_->RowsChanged();
    followRecord();
}

void TDBGrid::RecordChanged(vdb::TField*)
{
    model_->RowsChanged();
}

void TDBGrid::EditingChanged()
{
    model_->RowsChanged();
}

void TDBGrid::UpdateData()
{
    QWidget* editor = QApplication::focusWidget();
    if (state() == QAbstractItemView::EditingState && editor && viewport()->isAncestorOf(editor))
        commitData(editor);
}
