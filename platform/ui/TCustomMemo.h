#pragma once

#include "UiTypes.h"

#include <QPlainTextEdit>
#include <QStringList>

// A multi-line text box. Enter starts a new line. Text() gives every line
// break as carriage return and line feed; SetText accepts any line breaks.
// Lines() does not count an empty line after a final break.
class TCustomMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TCustomMemo(QWidget* parent, const QString& name = {});

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void SetBorder(bool border) { setFrameStyle(border ? QFrame::StyledPanel : QFrame::NoFrame); }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
