#include "TcxEditProperties.h"

#include "Guard.h"
#include "TcxGridTableView.h"

#include "FormatSettings.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <limits>

using vdb::TDataSet;
using vdb::TDataSetState;
using vdb::TField;
using vdb::Variant;

namespace {

bool editing(const TDataSet* ds)
{
    return ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert;
}

} // namespace

// --- TcxCustomEditProperties -------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(TcxGridColumn* column)
    : QStyledItemDelegate(column), column_(column)
{
    column->GridView()->setItemDelegateForColumn(column->Index(), this);
}

TcxGridTableView* TcxCustomEditProperties::View() const
{
    return column_->GridView();
}

TField* TcxCustomEditProperties::Field() const
{
    return column_->Field();
}

Variant TcxCustomEditProperties::CellValue(int row) const
{
    const TField* field = Field();
    if (!field) return {};
    const int recNo = View()->RecNoOfRow(row);
    if (row == View()->CurrentRow() || recNo == 0) return field->Value();
    return field->DataSet()->FieldValueAt(recNo, field->Index());
}

bool TcxCustomEditProperties::CellEditable(int row) const
{
    const QAbstractItemModel* model = View()->model();
    return model && model->flags(model->index(row, column_->Index())).testFlag(Qt::ItemIsEditable);
}

void TcxCustomEditProperties::GoToRow(int row) const
{
    if (row == View()->CurrentRow()) return;
    const int recNo = View()->RecNoOfRow(row);
    if (recNo > 0) View()->DataSet()->SetRecNo(recNo);
}

void TcxCustomEditProperties::PostEditValue(const Variant& value)
{
    TField* field = Field();
    if (!field) return;
    TDataSet* ds = field->DataSet();
    if (!editing(ds)) ds->Edit();
    field->SetValue(value);
    if (OnEditValueChanged) OnEditValueChanged(this);
    if (ImmediatePost && editing(ds)) ds->Post();
}

QString TcxCustomEditProperties::DisplayValue(const Variant& value) const
{
    const TField* field = Field();
    return field ? value.toString(field->DataSet()->Format()) : value.toString();
}

void TcxCustomEditProperties::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = DisplayValue(CellValue(index.row()));
}

void TcxCustomEditProperties::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* self = const_cast<TcxCustomEditProperties*>(this);
    Guard(View(), [&] {
        GoToRow(index.row());
        self->PostEditValue(EditorValue(editor));
    });
}

// --- TcxCurrencyEditProperties -------------------------------------------------

TcxCurrencyEditProperties::TcxCurrencyEditProperties(TcxGridColumn* column) : TcxCustomEditProperties(column)
{
    ImmediatePost = true;
}

QString TcxCurrencyEditProperties::DisplayValue(const Variant& value) const
{
    if (value.isNull()) return {};
    const TField* field = Field();
    const vdb::FormatSettings& format = field ? field->DataSet()->Format() : vdb::FormatSettings::defaults();
    return format.formatFloat(DisplayFormat, value.toFloat());
}

double TcxCurrencyEditProperties::upperLimit() const
{
    return MaxValue > MinValue ? MaxValue : std::numeric_limits<double>::infinity();
}

QWidget* TcxCurrencyEditProperties::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    auto* validator = new QDoubleValidator(MinValue, upperLimit(), DecimalPlaces, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(locale);
    edit->setValidator(validator);
    edit->setAlignment(Qt::AlignRight);
    edit->setFrame(false);
    return edit;
}

void TcxCurrencyEditProperties::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const Variant value = CellValue(index.row());
    static_cast<QLineEdit*>(editor)->setText(value.isNull() ? QString() : vdb::floatToText(value.toFloat()));
}

Variant TcxCurrencyEditProperties::EditorValue(QWidget* editor) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
    if (text.isEmpty()) return {};
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok) return {};
    return std::clamp(value, MinValue, upperLimit());
}

// --- TcxCheckBoxProperties -------------------------------------------------------

TcxCheckBoxProperties::TcxCheckBoxProperties(TcxGridColumn* column) : TcxCustomEditProperties(column) {}

bool TcxCheckBoxProperties::Checked(int row) const
{
    const Variant value = CellValue(row);
    if (value.isNull()) return false;
    const TField* field = Field();
    return (field ? value.toString(field->DataSet()->Format()) : value.toString()) == ValueChecked;
}

void TcxCheckBoxProperties::Toggle(int row)
{
    if (!CellEditable(row)) return;
    const bool wasChecked = Checked(row);
    GoToRow(row);
    PostEditValue(Variant(wasChecked ? ValueUnchecked : ValueChecked));
}

QRect TcxCheckBoxProperties::indicatorRect(const QStyleOptionViewItem& option) const
{
    const QStyle* style = option.widget ? option.widget->style() : nullptr;
    const int size = style ? style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) : 13;
    return QStyle::alignedRect(option.direction, Alignment, QSize(size, size), option.rect);
}

void TcxCheckBoxProperties::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    QStyle* style = option.widget ? option.widget->style() : nullptr;
    if (!style) return;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    QStyleOptionButton box;
    box.rect = indicatorRect(option);
    box.state = QStyle::State_Enabled | (Checked(index.row()) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool TcxCheckBoxProperties::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true;   // the release that follows toggles once more
    }
    if (!toggle) return false;
    Guard(View(), [&] { Toggle(index.row()); });
    return true;
}

// --- TcxLookupComboBoxProperties ---------------------------------------------------

namespace {

constexpr int RecNoRole = Qt::UserRole + 1;

// The list dataset when it is open, else nullptr.
TDataSet* openList(const vdb::TDataSource* source)
{
    TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

} // namespace

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TcxGridColumn* column) : TcxCustomEditProperties(column) {}

QString TcxLookupComboBoxProperties::ListText(const Variant& key) const
{
    TDataSet* ds = openList(ListSource);
    if (!ds || ListFieldIndex < 0 || ListFieldIndex >= int(ListColumns.size())) return {};
    const TField* keyField = ds->FindField(KeyFieldNames);
    const TField* listField = ds->FindField(ListColumns[std::size_t(ListFieldIndex)].FieldName);
    if (!keyField || !listField) return {};
    for (int recNo = 1; recNo <= ds->RecordCount(); ++recNo)
        if (ds->FieldValueAt(recNo, keyField->Index()) == key)
            return ds->FieldValueAt(recNo, listField->Index()).toString(ds->Format());
    return {};
}

void TcxLookupComboBoxProperties::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    TcxCustomEditProperties::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* TcxLookupComboBoxProperties::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    auto* list = new QTableView(combo);
    auto* items = new QStandardItemModel(combo);
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(false);
    list->horizontalHeader()->setVisible(ListOptionsShowHeader);
    list->horizontalHeader()->setStretchLastSection(true);

    QStringList headers;
    for (const TcxLookupComboBoxListColumn& column : ListColumns) headers << column.Caption;
    items->setHorizontalHeaderLabels(headers);
    if (TDataSet* ds = openList(ListSource)) {
        for (int recNo = 1; recNo <= ds->RecordCount(); ++recNo) {
            QList<QStandardItem*> row;
            for (const TcxLookupComboBoxListColumn& column : ListColumns) {
                const TField* field = ds->FindField(column.FieldName);
                auto* item = new QStandardItem(field ? ds->FieldValueAt(recNo, field->Index()).toString(ds->Format())
                                                     : QString());
                item->setData(recNo, RecNoRole);
                row << item;
            }
            items->appendRow(row);
        }
    }
    combo->setModel(items);
    combo->setView(list);
    combo->setModelColumn(std::clamp(ListFieldIndex, 0, std::max(0, int(ListColumns.size()) - 1)));
    if (DropDownAutoSize) {
        list->resizeColumnsToContents();
        int width = list->frameWidth() * 2 + 4;
        for (int c = 0; c < items->columnCount(); ++c) width += list->columnWidth(c);
        list->setMinimumWidth(width);
    }
    auto* self = const_cast<TcxLookupComboBoxProperties*>(this);
    QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void TcxLookupComboBoxProperties::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const TDataSet* ds = openList(ListSource);
    const TField* keyField = ds ? ds->FindField(KeyFieldNames) : nullptr;
    const Variant key = CellValue(index.row());
    int found = -1;
    for (int i = 0; keyField && i < combo->count() && found < 0; ++i)
        if (ds->FieldValueAt(combo->itemData(i, RecNoRole).toInt(), keyField->Index()) == key) found = i;
    combo->setCurrentIndex(found);
}

Variant TcxLookupComboBoxProperties::EditorValue(QWidget* editor) const
{
    const auto* combo = static_cast<QComboBox*>(editor);
    TDataSet* ds = openList(ListSource);
    const TField* keyField = ds ? ds->FindField(KeyFieldNames) : nullptr;
    if (!keyField || combo->currentIndex() < 0) return {};
    const int recNo = combo->itemData(combo->currentIndex(), RecNoRole).toInt();
    if (recNo < 1 || recNo > ds->RecordCount()) return {};
    return ds->FieldValueAt(recNo, keyField->Index());
}
