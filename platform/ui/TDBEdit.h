#pragma once

#include "TDBControl.h"
#include "TScreen.h"
#include "UiTypes.h"

#include <QLineEdit>

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line edit box on a field (see TDBControl). Typing puts the
// dataset into edit state before the text changes; the typed text goes into
// the field when the record is posted, when the dataset moves, when the
// box loses the focus and on Enter. A read-only box or field takes no
// typing. The change of state keeps the text, its selection and the cursor
// where the user left them, so the first key overtypes a selection or goes
// in at the cursor. Without a MaxLength of its own the box takes no more
// characters than a text field holds. With an upper- or lower-case CharCase, typed text is converted as
// it is typed. A value the field refuses on leaving the box keeps the focus
// in the box and reaches the application's handler.
class TDBEdit : public QLineEdit, public TDBControl {
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
public:
    explicit TDBEdit(QWidget* parent, const QString& name = {});

    QString Text() const { return text(); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // 0: the field's width for a text field, else no limit.
    void SetMaxLength(int length);
    bool Modified() const { return modified_; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase) { charCase_ = charCase; }

    // Empties the box as the user would, so that the field becomes null;
    // nothing happens when the field cannot be edited.
    void Clear();

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // TDBControl
    QWidget* Control() override { return this; }
    void PaintRecord(QPainter& painter, const QString& text) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // TDBControl
    void ShowField() override;
    void WriteField() override;

private:
    bool changesText(const QKeyEvent* event) const;
    void applyCharCase();
    void applyMaxLength();

    TCursor cursor_ = crDefault;
    TEditCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
    bool modified_ = false;
    bool showing_ = false;
};
