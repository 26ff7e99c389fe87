/*
 * Keeps a line edit and a dataset field in step in both directions. ShowField copies the field's
 * text into the box. A key that would change the text first asks BeginEdit for edit state, the
 * textEdited handler then sets modified_, and WriteField hands the text to the field and clears
 * the flag. So modified_ marks text the field has not received yet.
 */
#include "TDBEdit.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TField.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The blank QLineEdit leaves between its frame and its text.
constexpr int textMargin = 2;

} // namespace

TDBEdit::TDBEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    // textChanged also comes from setText, so OnChange runs when ShowField displays another value,
    // not just on typing.
    Connect(this, &QLineEdit::textChanged, [this] { CallEvent(OnChange, this); });
    Connect(this, &QLineEdit::textEdited, [this] {
        if (showing_)
            return;
        applyCharCase();
        modified_ = true;
    });
}

void TDBEdit::applyCharCase()
{
    const QString typed = text();
    const QString cased = charCase_ == ecUpperCase   ? typed.toUpper()
                          : charCase_ == ecLowerCase ? typed.toLower()
                                                     : typed;
    if (cased == typed)
        return;
    // setText puts the cursor at the end, so its place is saved and restored; otherwise a letter
    // typed mid-word would send the next one to the end.
    const int position = cursorPosition();
    showing_ = true;
    setText(cased);
    showing_ = false;
    setCursorPosition(position);
}

void TDBEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(length, 0);
    applyMaxLength();
}

void TDBEdit::applyMaxLength()
{
    const vdb::TField* field = Field();
    const int fieldWidth = field && field->DataType() == vdb::TFieldType::ftString ? field->Size() : 0;
    // An own limit wins over the field's: with maxLength_ 5 and a string field of Size 20 the box
    // takes 5, with maxLength_ 0 it takes 20, and with 0 on a non-string field it gets 32767.
    const int length = maxLength_ > 0 ? maxLength_ : fieldWidth;
    // Setting it sets the text again, which drops the selection.
    if (const int limit = length > 0 ? length : 32767; limit != maxLength())
        setMaxLength(limit);
}

void TDBEdit::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(cursor));
}

void TDBEdit::Clear()
{
    if (!BeginEdit())
        return;
    Field()->Clear();
}

bool TDBEdit::changesText(const QKeyEvent* event) const
{
    // These keys count even when there is nothing to delete, so they too ask for edit state.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    for (const QKeySequence::StandardKey editing :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}) {
        if (event->matches(editing))
            return true;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress, [this](QKeyEvent* e) {
        // Escape takes back unwritten typing and stops here; without such typing it goes on to
        // QLineEdit.
        if (e->key() == Qt::Key_Escape && modified_) {
            ShowField();
            selectAll();
            return;
        }
        if (!isReadOnly() && changesText(e)) {
            // Edit state has to be reached before QLineEdit handles the key. If BeginEdit fails or
            // refuses, the key is dropped and the text stays as it was.
            bool editing = false;
            if (!Guard(this, [&] { editing = BeginEdit(); }) || !editing)
                return;
        }
        QLineEdit::keyPressEvent(e);
    });
}

void TDBEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FireEvent(this, OnClick);
}

void TDBEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    FireEvent(this, OnDblClick);
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!Guard(this, [this] { WriteField(); })) {
        // The text stays marked as unwritten, so the next attempt to leave writes it again. OnExit
        // is not fired, since the focus comes back.
        modified_ = true;
        setFocus();
        return;
    }
    FireEvent(this, OnExit);
}

void TDBEdit::ShowField()
{
    // The limit comes before the text, because setText cuts a value longer than the limit in
    // force.
    applyMaxLength();
    // Setting even the same text would drop the selection and move the
    // cursor to the end.
    if (const QString shown = FieldText(); shown != text()) {
        showing_ = true;
        setText(shown);
        showing_ = false;
    }
    modified_ = false;
}

void TDBEdit::WriteField()
{
    if (!modified_)
        return;
    vdb::TField* field = Field();
    if (!field)
        return;
    // If this throws, modified_ stays true and the typed text still counts as unwritten.
    field->SetAsString(text());
    modified_ = false;
}

void TDBEdit::PaintRecord(QPainter& painter, const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The picture stands for another record, so it must not show the focus or hover look of the
    // live box. Drawing uses the box's own coordinates; the caller has to move the painter to the
    // right place.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(textMargin, 0, -textMargin, 0);
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(area);
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter.restore();
}
