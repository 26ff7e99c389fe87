#pragma once

#include <QLabel>

// A text on a form. An & in the caption marks the accelerator of the
// control the label names (FocusControl); without one it is not shown.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TLabel(QWidget* parent, const QString& name = {});

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetFocusControl(QWidget* control);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    void SetTransparent(bool transparent);

private:
    void updateText();
    QString caption_;
    bool autoSize_ = true;
};
