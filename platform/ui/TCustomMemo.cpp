/*
 * Wraps Qt's plain text editor, whose text has a single line feed for each break, and converts
 * line breaks on the way in and out. Keys and focus changes are handed to the handlers.
 */
#include "TCustomMemo.h"

#include "ControlEvents.h"
#include "Guard.h"

#include <QRegularExpression>

TCustomMemo::TCustomMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);
    InsertIntoParentOwner(this);
    // textChanged also follows setPlainText, so SetText and SetLines can run OnChange too.
    Connect(this, &QPlainTextEdit::textChanged, [this] { CallEvent(OnChange, this); });
}

QStringList TCustomMemo::Lines() const
{
    // split gives at least one part, so last() is valid even for empty text. Two final breaks
    // after "a" leave "a" and one empty line.
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    // A break at the very end starts no line of its own.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TCustomMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

QString TCustomMemo::Text() const
{
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TCustomMemo::SetText(const QString& text)
{
    // The two-character break is tried first, so it becomes one line feed and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    setPlainText(QString(text).replace(lineBreak, QStringLiteral("\n")));
}

void TCustomMemo::keyPressEvent(QKeyEvent* event)
{
    DispatchControlKey(this, event, OnKeyDown, OnKeyPress,
                       [this](QKeyEvent* e) { QPlainTextEdit::keyPressEvent(e); });
}

void TCustomMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    FireEvent(this, OnEnter);
}

void TCustomMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    FireEvent(this, OnExit);
}
