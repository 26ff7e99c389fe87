#pragma once

// Cell editors of the grid layer's table views: how the cells of one column
// are shown and edited. Creating the properties for a column puts them on
// that column (the column owns them); the view's own text editing stays for
// columns without properties.
//
// An edit made in one of these editors writes the column's field of the
// current record (the dataset goes into edit state), then runs
// OnEditValueChanged, then, with ImmediatePost, posts the record. Whatever
// fails on the way (the handler's silent abort included) leaves the record
// in edit state with the value written and reaches the application's
// exception handler. Cells are editable only where the view allows editing
// and the column's Editing is on.

#include "UiTypes.h"

#include "Variant.h"

#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

class TcxGridColumn;
class TcxGridTableView;
namespace vdb {
class TDataSource;
class TField;
struct FormatSettings;
} // namespace vdb

enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive };

class TcxCustomEditProperties : public QStyledItemDelegate {
    Q_OBJECT
public:
    TcxGridColumn* Column() const { return column_; }

    // Post the record as soon as an edit reaches the field.
    bool ImmediatePost = false;
    // After an edit reached the field, before an immediate post.
    TNotifyEvent OnEditValueChanged;

    // The value the cell of `row` holds (the record buffer on the current
    // row, the stored value elsewhere) and the text the cell shows for it.
    vdb::Variant CellValue(int row) const;
    QString DisplayText(int row) const { return DisplayValue(CellValue(row)); }
    // Writes `value` as the user's edit of the current record's cell, as
    // described above. Exceptions reach the caller.
    void PostEditValue(const vdb::Variant& value);
    // The cell of `row` may be edited now.
    bool CellEditable(int row) const;

protected:
    explicit TcxCustomEditProperties(TcxGridColumn* column);
    TcxGridTableView* View() const;
    vdb::TField* Field() const;
    // The text a cell shows for a value.
    virtual QString DisplayValue(const vdb::Variant& value) const;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The value an editor holds; Null for an empty editor.
    virtual vdb::Variant EditorValue(QWidget* editor) const = 0;
    // Makes the current record the one shown in `row`.
    void GoToRow(int row) const;

private:
    TcxGridColumn* column_;
};

// A number edit for amounts: shown with DisplayFormat, typed as a plain
// number no lower than MinValue and, when MaxValue is above MinValue, no
// higher than MaxValue; empty for null. Numbers are written and typed with
// the dataset's decimal separator; the numeric keypad's decimal key types
// it too. A key that would make the text no number the field can hold (a
// letter, a second separator, a decimal too many, more digits before the
// separator than the field's column declares) is refused where it is typed,
// with a plain message beside the editor.
class TcxCurrencyEditProperties : public TcxCustomEditProperties {
    Q_OBJECT
public:
    explicit TcxCurrencyEditProperties(TcxGridColumn* column);

    QString DisplayFormat = QStringLiteral(",0.00;-,0.00");
    double MinValue = 0;
    double MaxValue = 0;   // not above MinValue: no upper limit
    int DecimalPlaces = 2;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    // Why `text` cannot be typed into the editor; empty when it can.
    QString Refusal(const QString& text) const;

protected:
    QString DisplayValue(const vdb::Variant& value) const override;
    vdb::Variant EditorValue(QWidget* editor) const override;

private:
    double upperLimit() const;
    const vdb::FormatSettings& format() const;
    // Digits the field holds before the decimal separator.
    int integerDigits() const;
};

// A check box: ticked when the field's text equals ValueChecked, a click or
// the space bar on an editable cell writes ValueUnchecked or ValueChecked.
// A null value shows as not ticked (nssUnchecked).
class TcxCheckBoxProperties : public TcxCustomEditProperties {
    Q_OBJECT
public:
    explicit TcxCheckBoxProperties(TcxGridColumn* column);

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    TcxCheckBoxNullValueShowingStyle NullStyle = nssUnchecked;
    Qt::Alignment Alignment = Qt::AlignCenter;

    bool Checked(int row) const;
    // What a click on an editable cell of `row` does.
    void Toggle(int row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    QString DisplayValue(const vdb::Variant&) const override { return {}; }
    vdb::Variant EditorValue(QWidget*) const override { return {}; }

private:
    QRect indicatorRect(const QStyleOptionViewItem& option) const;
};

// A column of a lookup list's drop-down: its header and the list field.
struct TcxLookupComboBoxListColumn {
    QString Caption;
    QString FieldName;
};

// A drop-down list of the rows of ListSource: the cell holds the key
// (KeyFieldNames) and shows the list column at ListFieldIndex of the row
// with that key; a key no row has shows nothing. Choosing a row writes its
// key.
class TcxLookupComboBoxProperties : public TcxCustomEditProperties {
    Q_OBJECT
public:
    explicit TcxLookupComboBoxProperties(TcxGridColumn* column);

    QPointer<vdb::TDataSource> ListSource;
    QString KeyFieldNames;
    std::vector<TcxLookupComboBoxListColumn> ListColumns;
    int ListFieldIndex = 0;
    bool ListOptionsShowHeader = true;
    bool DropDownAutoSize = false;   // the drop-down as wide as its content

    // The list text shown for a key.
    QString ListText(const vdb::Variant& key) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    QString DisplayValue(const vdb::Variant& value) const override { return ListText(value); }
    // A list text stands left whatever the key's kind.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    vdb::Variant EditorValue(QWidget* editor) const override;
};
