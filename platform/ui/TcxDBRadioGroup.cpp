/*
 * Shows a field's value as a group of radio buttons and writes the user's choice back. The field
 * is the authority: after each write, and on each dataset notification, showField() sets the
 * buttons from it. Clicks pass through userChose(), which lets OnEditing refuse, and then
 * chosen(); SetItemIndex() goes to chosen() directly. Without a field, the buttons themselves hold
 * the selection. The showing_ flag stops both paths while the buttons are being refreshed.
 */
#include "TcxDBRadioGroup.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"
#include "TDataSet.h"
#include "TField.h"

#include <QEvent>
#include <algorithm>

TcxDBRadioGroup::TcxDBRadioGroup(QWidget* parent, const QString& name) : QGroupBox(parent)
{
    setObjectName(name);
    group_.setExclusive(false);   // "none selected" must be showable
    InsertIntoParentOwner(this);
    // idClicked reports clicks only, not setChecked(), so refreshing the buttons doesn't come back
    // as a choice.
    Connect(&group_, &QButtonGroup::idClicked, [this](int index) { userChose(index); });
}

TcxDBRadioGroup::~TcxDBRadioGroup()
{
    // Unlinked first, so the source can't notify a group that is being destroyed.
    if (vdb::TDataSource* source = DataSource())
        source->RemoveLink(this);
}

void TcxDBRadioGroup::SetDataSource(vdb::TDataSource* source)
{
    // Leaves the old source before joining the new one; null only detaches.
    if (DataSource())
        DataSource()->RemoveLink(this);
    if (source)
        source->AddLink(this);
    showField();
}

void TcxDBRadioGroup::SetDataField(const QString& fieldName)
{
    dataField_ = fieldName;
    showField();
}

vdb::TField* TcxDBRadioGroup::Field() const
{
    const vdb::TDataSource* source = DataSource();
    const vdb::TDataSet* ds = source ? source->DataSet() : nullptr;
    return ds && ds->Active() && !dataField_.isEmpty() ? ds->FindField(dataField_) : nullptr;
}

void TcxDBRadioGroup::SetColumns(int columns)
{
    // At least 1, because placeButtons() divides by it.
    columns_ = std::max(columns, 1);
    placeButtons();
}

void TcxDBRadioGroup::AddItem(const QString& caption, const QString& value)
{
    items_.push_back({caption, value});
    auto* button = new QRadioButton(caption, this);
    button->setAutoExclusive(false);
    // The button's id is its index, so idClicked's argument also indexes items_ and buttons_,
    // which must grow together.
    group_.addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    placeButtons();
    showField();
}

int TcxDBRadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TcxDBRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= ItemCount())
        return;
    chosen(index);
}

void TcxDBRadioGroup::userChose(int index)
{
    if (showing_)
        return;
    showField();   // the click has already toggled the buttons
    bool canEdit = true;
    if (OnEditing)
        OnEditing(this, canEdit);
    if (canEdit)
        chosen(index);
}

void TcxDBRadioGroup::chosen(int index)
{
    if (showing_)
        return;
    // Taken before the write, so OnClick is raised only if the selection really differs
    // afterwards. Choosing the selected option again still writes the field.
    const int before = ItemIndex();
    vdb::TField* field = Field();
    if (!field) {
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setChecked(static_cast<int>(i) == index);
        if (ItemIndex() != before)
            CallEvent(OnClick, this);
        return;
    }
    try {
        // No selection is stored as a null value, not as an empty string.
        if (index < 0)
            field->SetValue(vdb::Variant());
        else
            field->SetAsString(items_.at(static_cast<size_t>(index)).Value);
    } catch (...) {
        // A rejected write puts the buttons back to what the field holds, and OnClick is not
        // raised.
        showField();
        throw;
    }
    showField();
    if (ItemIndex() != before)
        CallEvent(OnClick, this);
}

void TcxDBRadioGroup::showField()
{
    const vdb::TField* field = Field();
    const QString value = field && !field->IsNull() ? field->AsString() : QString();
    showing_ = true;
    // Each button is set by itself: a null field or an unlisted value leaves all of them off.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(field && !field->IsNull() && items_[i].Value == value);
    showing_ = false;
}

bool TcxDBRadioGroup::event(QEvent* event)
{
    const bool handled = QGroupBox::event(event);
    // Qt sets the polished attribute before it sends this event, so placeButtons() no longer
    // returns early.
    if (event->type() == QEvent::Polish) placeButtons();
    return handled;
}

void TcxDBRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeButtons();
}

void TcxDBRadioGroup::placeButtons()
{
    if (buttons_.empty() || !testAttribute(Qt::WA_WState_Polished))
        return;
    const QRect area = contentsRect().adjusted(8, title().isEmpty() ? 4 : 16, -4, -4);
    // Rounds up: 5 buttons in 2 columns give (5 + 2 - 1) / 2 = 3 rows.
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int columnWidth = area.width() / columns_;
    // Never lower than the first button's own height, so a group that is too short runs over its
    // bottom edge instead of overlapping its rows.
    const int rowHeight = std::max(area.height() / std::max(rows, 1), buttons_.front()->sizeHint().height());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Options fill a row before starting the next: with 2 columns, index 3 goes to column 1,
        // row 1.
        const int column = static_cast<int>(i) % columns_;
        const int row = static_cast<int>(i) / columns_;
        buttons_[i]->setGeometry(area.left() + column * columnWidth, area.top() + row * rowHeight, columnWidth,
                                 buttons_[i]->sizeHint().height());
    }
}
