/*
 * Wraps QLineEdit so that callers set its text and limits through plain methods and bind handlers
 * to change, focus and key events.
 */
#pragma once

#include "UiTypes.h"

#include <QLineEdit>

// A single-line edit box.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
public:
    explicit TEdit(QWidget* parent, const QString& name = {});

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // Zero or a negative length lifts the limit: 0 becomes 32767, QLineEdit's own default, while
    // 20 stays 20.
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }
    void SelectAll() { selectAll(); }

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
