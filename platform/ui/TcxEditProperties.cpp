/*
 * Supplies the cell delegates of a grid: a common base, a currency editor, a check box and a
 * lookup combo box. For painting, the base reads the cell with CellValue() and turns it into text
 * with DisplayValue(). For editing, setEditorData() fills the editor, and on commit setModelData()
 * moves the dataset to the row and passes EditorValue() to PostEditValue(). The check box reaches
 * the same write from editorEvent() through Toggle(). The dataset has one current record, so the
 * move to the row must come before the write.
 */
#include "TcxEditProperties.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TcxGridTableView.h"

#include "FormatSettings.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QToolTip>
#include <QValidator>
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
    // The view doesn't own its delegates; the column does, as parent. The index is read once,
    // here.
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

// The current row is read from the field itself, so a change not yet posted shows in the cell.
// Other rows are read by record number, without moving the dataset. A row whose record number is 0
// also gets the field's value, and a column without a field gives null.
Variant TcxCustomEditProperties::CellValue(int row) const
{
    const TField* field = Field();
    if (!field) return {};
    const int recNo = View()->RecNoOfRow(row);
    if (row == View()->CurrentRow() || recNo == 0) return field->Value();
    return field->DataSet()->FieldValueAt(recNo, field->Index());
}

// The model's item flags decide, so a read-only rule belongs there; without a model nothing is
// editable.
bool TcxCustomEditProperties::CellEditable(int row) const
{
    const QAbstractItemModel* model = View()->model();
    return model && model->flags(model->index(row, column_->Index())).testFlag(Qt::ItemIsEditable);
}

// Does nothing when the row is already current, so an edit in progress there isn't disturbed, or
// when the row has no record number.
void TcxCustomEditProperties::GoToRow(int row) const
{
    if (row == View()->CurrentRow()) return;
    const int recNo = View()->RecNoOfRow(row);
    if (recNo > 0) View()->DataSet()->SetRecNo(recNo);
}

// Writes to the dataset's current record, so callers go to the row first. The order is edit state,
// value, event, then post, which lets OnEditValueChanged adjust other fields before the record is
// posted.
void TcxCustomEditProperties::PostEditValue(const Variant& value)
{
    TField* field = Field();
    if (!field) return;
    TDataSet* ds = field->DataSet();
    if (!editing(ds)) ds->Edit();
    field->SetValue(value);
    if (OnEditValueChanged) OnEditValueChanged(this);
    // The state is tested again because the handler may itself have posted or cancelled the edit.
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
    // Replaces the text the base class took from the model, so subclasses change what is shown by
    // overriding DisplayValue().
    option->text = DisplayValue(CellValue(index.row()));
}

void TcxCustomEditProperties::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // Qt declares this method const, but posting a value needs a non-const object to name as the
    // event's sender.
    auto* self = const_cast<TcxCustomEditProperties*>(this);
    Guard(View(), [&] {
        // If the move throws, the write is skipped, so the value can't end up in another record.
        GoToRow(index.row());
        self->PostEditValue(EditorValue(editor));
    });
}

// --- TcxCurrencyEditProperties -------------------------------------------------

namespace {

// Digits a number holds before its point when its column declares none: as
// many as the module writes in plain digits.
constexpr int undeclaredIntegerDigits = 15;

bool isKeypadDecimalKey(const QKeyEvent* event)
{
    // Either key counts, because the keypad sends a point or a comma depending on the keyboard
    // layout.
    return (event->modifiers() & Qt::KeypadModifier) &&
           (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
}

// The text a line edit would hold if `typed` replaced its selection or went
// in at its cursor.
QString textWithTyped(const QLineEdit& edit, const QString& typed)
{
    // With "12,50" and "50" selected, typing "7" gives "12,7"; with no selection and the cursor at
    // the end, it gives "12,507".
    QString text = edit.text();
    if (edit.hasSelectedText())
        return text.replace(edit.selectionStart(), edit.selectedText().size(), typed);
    return text.insert(edit.cursorPosition(), typed);
}

// Takes only what the properties take, whatever way the text changes.
class CurrencyValidator : public QValidator {
public:
    CurrencyValidator(const TcxCurrencyEditProperties* properties, QObject* parent)
        : QValidator(parent), properties_(properties)
    {
    }

    State validate(QString& input, int&) const override
    {
        // Invalid rather than Intermediate, so the line edit turns the change down at once. Empty
        // text gives no refusal, so the cell can be cleared.
        return properties_->Refusal(input).isEmpty() ? Acceptable : Invalid;
    }

private:
    const TcxCurrencyEditProperties* properties_;
};

// The cell editor: the keypad's decimal key types the decimal separator, a
// refused key (or paste) says why beside the editor.
class CurrencyEdit : public QLineEdit {
public:
    CurrencyEdit(QWidget* parent, const TcxCurrencyEditProperties* properties, QChar separator)
        : QLineEdit(parent), properties_(properties), separator_(separator)
    {
        setValidator(new CurrencyValidator(properties, this));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (isKeypadDecimalKey(event)) {
            // The event is rebuilt with the separator as its text, because QLineEdit inserts an
            // event's text, not its key.
            QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), QString(separator_));
            typeChecked(&typed);
            return;
        }
        typeChecked(event);
    }

private:
    // Works out what the key would insert and tests the whole resulting text before QLineEdit sees
    // it, so a refusal can be explained. Keys that insert nothing, such as arrows or Backspace, go
    // straight on. The validator covers the other ways in, such as dropped text, but gives no
    // reason.
    void typeChecked(QKeyEvent* event)
    {
        // Paste is tested first: its shortcut usually holds Ctrl, which the second branch rules
        // out, and its text comes from the clipboard, not from the event.
        const QString typed = event->matches(QKeySequence::Paste)
                                  ? QGuiApplication::clipboard()->text()
                                  : (DeliversCharacter(event) && event->text().at(0).isPrint() &&
                                             !(event->modifiers() & Qt::ControlModifier)
                                         ? event->text()
                                         : QString());
        if (!typed.isEmpty()) {
            const QString refusal = properties_->Refusal(textWithTyped(*this, typed));
            if (!refusal.isEmpty()) {
                QApplication::beep();
                QToolTip::showText(mapToGlobal(QPoint(0, height())), refusal, this);
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

    const TcxCurrencyEditProperties* properties_;
    QChar separator_;
};

} // namespace

TcxCurrencyEditProperties::TcxCurrencyEditProperties(TcxGridColumn* column) : TcxCustomEditProperties(column)
{
    ImmediatePost = true;
}

// Display, typing and parsing share these settings, so the separator a user may type is the one
// parseFloat() expects.
const vdb::FormatSettings& TcxCurrencyEditProperties::format() const
{
    const TField* field = Field();
    return field ? field->DataSet()->Format() : vdb::FormatSettings::defaults();
}

QString TcxCurrencyEditProperties::DisplayValue(const Variant& value) const
{
    // A null value shows as a blank cell, not as a formatted zero.
    if (value.isNull()) return {};
    return format().formatFloat(DisplayFormat, value.toFloat());
}

double TcxCurrencyEditProperties::upperLimit() const
{
    // MaxValue counts only when it is above MinValue: 0 and 100 give 100, but 0 and 0 give no
    // upper limit. This also keeps the bounds in the order std::clamp() requires.
    return MaxValue > MinValue ? MaxValue : std::numeric_limits<double>::infinity();
}

int TcxCurrencyEditProperties::integerDigits() const
{
    const TField* field = Field();
    if (!field || field->Precision() <= 0) return undeclaredIntegerDigits;
    // Precision 10 with scale 2 leaves 8 digits before the separator; a scale above the precision
    // gives 0.
    return std::max(field->Precision() - field->Scale(), 0);
}

// Returns an empty string for text that may stand, otherwise the message for the user. It runs on
// unfinished input too, so it checks characters and digit counts but not MinValue or MaxValue,
// which EditorValue() applies at the end.
QString TcxCurrencyEditProperties::Refusal(const QString& text) const
{
    const QChar separator = format().decimalSeparator;
    QString integer;
    int decimals = 0;
    bool afterSeparator = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A minus sign passes only in first place and only if negative values are allowed;
        // elsewhere it falls through to the digit test and is refused.
        if (c == u'-' && i == 0 && MinValue < 0) continue;
        // A second separator, or one in a column without decimals, is refused by the digit test as
        // well.
        if (c == separator && !afterSeparator && DecimalPlaces > 0) {
            afterSeparator = true;
            continue;
        }
        // Only ASCII digits pass, so grouping signs and currency symbols are refused, in pasted
        // text too.
        if (c < u'0' || c > u'9')
            return QStringLiteral("\"%1\" não faz parte de um número: digite algarismos e, antes das casas decimais, "
                                  "\"%2\".").arg(c).arg(separator);
        // Leading zeros don't count: with a comma as separator, "0012,34" has 2 integer digits and
        // 2 decimals. "0,5" has no integer digits, so it passes even where integerDigits() is 0.
        if (afterSeparator) ++decimals;
        else if (!integer.isEmpty() || c != u'0') integer += c;
    }
    if (decimals > DecimalPlaces)
        return QStringLiteral("Este campo aceita no máximo %1 casas decimais.").arg(DecimalPlaces);
    if (integer.size() > integerDigits())
        return QStringLiteral("Número grande demais para este campo: no máximo %1 algarismos antes de \"%2\".")
            .arg(integerDigits()).arg(separator);
    return {};
}

QWidget* TcxCurrencyEditProperties::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new CurrencyEdit(parent, this, format().decimalSeparator);
    edit->setAlignment(Qt::AlignRight);
    edit->setFrame(false);
    return edit;
}

void TcxCurrencyEditProperties::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const Variant value = CellValue(index.row());
    // Uses the plain number rather than DisplayFormat, whose extra characters Refusal() would turn
    // down as soon as the user typed.
    static_cast<QLineEdit*>(editor)->setText(value.isNull() ? QString() : Variant(value.toFloat()).toString(format()));
}

Variant TcxCurrencyEditProperties::EditorValue(QWidget* editor) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
    double value = 0;
    // Empty or unreadable text becomes null, which clears the field when it is committed.
    if (text.isEmpty() || !format().parseFloat(text, value)) return {};
    // Values out of range are pulled to the nearest limit without a message: with limits 0 and
    // 100, 250 is stored as 100.
    return std::clamp(value, MinValue, upperLimit());
}

// --- TcxCheckBoxProperties -------------------------------------------------------

TcxCheckBoxProperties::TcxCheckBoxProperties(TcxGridColumn* column) : TcxCustomEditProperties(column) {}

// Compares the value's text with ValueChecked; null and any other text count as unchecked.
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
    // Read before the move, so the value written is the opposite of what the cell showed.
    const bool wasChecked = Checked(row);
    GoToRow(row);
    PostEditValue(Variant(wasChecked ? ValueUnchecked : ValueChecked));
}

QRect TcxCheckBoxProperties::indicatorRect(const QStyleOptionViewItem& option) const
{
    const QStyle* style = option.widget ? option.widget->style() : nullptr;
    // Without a widget there is no style to ask, and the box is taken as 13 pixels wide.
    const int size = style ? style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) : 13;
    return QStyle::alignedRect(option.direction, Alignment, QSize(size, size), option.rect);
}

void TcxCheckBoxProperties::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // With the text removed, the style draws only the cell's background and selection; the box
    // must be painted after it, or it would be covered.
    cell.text.clear();
    QStyle* style = option.widget ? option.widget->style() : nullptr;
    if (!style) return;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    QStyleOptionButton box;
    box.rect = indicatorRect(option);
    box.state = QStyle::State_Enabled | (Checked(index.row()) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

// Toggles on release of the left button anywhere in the cell, not just on the box, or on the space
// bar. Returning true tells the view the event is dealt with, so it opens no editor; false leaves
// the event to the view.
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

// Each list item carries its record number under this role, so the key is read from the dataset
// and not from the displayed text.
constexpr int RecNoRole = Qt::UserRole + 1;

// The list dataset when it is open, else nullptr.
TDataSet* openList(const vdb::TDataSource* source)
{
    TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

} // namespace

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TcxGridColumn* column) : TcxCustomEditProperties(column) {}

// Searches the list from record 1 and returns the display column's text for the first matching
// key. No match, a closed list or an unknown field name gives an empty text. The cost grows with
// the list's length on each call.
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
    // Set after the base call, which fills in the alignment given by the model.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

// Builds a combo box whose drop-down is a table with one column per list column. Its rows are
// copied from the list dataset at this moment, so later changes to the list don't appear in an
// open editor. A closed list gives an empty drop-down.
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
                // An unknown field still adds a blank item, so the following columns stay under
                // their headers.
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
    // Keeps the index within the columns: 5 with three columns becomes 2, and with no columns it
    // becomes 0.
    combo->setModelColumn(std::clamp(ListFieldIndex, 0, std::max(0, int(ListColumns.size()) - 1)));
    if (DropDownAutoSize) {
        // Must follow setView(), since columns can be measured only once the table has the model.
        // Columns of 60 and 120 with a 1-pixel frame give 2 + 4 + 180 = 186.
        list->resizeColumnsToContents();
        int width = list->frameWidth() * 2 + 4;
        for (int c = 0; c < items->columnCount(); ++c) width += list->columnWidth(c);
        list->setMinimumWidth(width);
    }
    auto* self = const_cast<TcxLookupComboBoxProperties*>(this);
    // activated fires only on a user's choice, so filling the editor doesn't commit it. The value
    // is committed before closing, because the view discards the editor on close.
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
    // Stops at the first item whose record holds the cell's key. Without a match found stays -1
    // and the combo box shows no selection.
    for (int i = 0; keyField && i < combo->count() && found < 0; ++i)
        if (ds->FieldValueAt(combo->itemData(i, RecNoRole).toInt(), keyField->Index()) == key) found = i;
    combo->setCurrentIndex(found);
}

// Returns the key of the chosen record, not its text. No selection gives null, and a commit then
// clears the field.
Variant TcxLookupComboBoxProperties::EditorValue(QWidget* editor) const
{
    const auto* combo = static_cast<QComboBox*>(editor);
    TDataSet* ds = openList(ListSource);
    const TField* keyField = ds ? ds->FindField(KeyFieldNames) : nullptr;
    if (!keyField || combo->currentIndex() < 0) return {};
    const int recNo = combo->itemData(combo->currentIndex(), RecNoRole).toInt();
    // The list may have shrunk since the drop-down was filled, so the stored record number is
    // checked against the present count.
    if (recNo < 1 || recNo > ds->RecordCount()) return {};
    return ds->FieldValueAt(recNo, keyField->Index());
}
