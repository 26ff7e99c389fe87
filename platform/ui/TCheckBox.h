#pragma once

#include "UiTypes.h"

#include <QCheckBox>
#include <QRadioButton>

// A check box. OnClick runs when the user (or Click) toggles it; setting
// Checked from code runs no handler.
class TCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TCheckBox(QWidget* parent, const QString& name = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    TNotifyEvent OnClick;

    // Toggles the box and runs OnClick, as a user's click does. Exceptions
    // reach the caller.
    void Click();
};

// A radio button: checking it unchecks the other radio buttons of its
// parent. OnClick runs when the user (or Click) checks it; setting Checked
// from code runs no handler.
class TRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
public:
    explicit TRadioButton(QWidget* parent, const QString& name = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    void SetHint(const QString& hint) { setToolTip(hint); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    TNotifyEvent OnClick;

    void Click();
};
