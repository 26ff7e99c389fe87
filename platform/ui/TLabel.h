#pragma once

#include <QLabel>
#include <optional>

// A text on a form. An & in the caption marks the accelerator of the
// control the label names (FocusControl); without one it is not shown.
// With AutoSize on, the label takes the size of its text: at once when it
// is already polished, otherwise when it is first polished (before it is
// first shown), unless it was resized meanwhile. Measuring a text is dear,
// and a form built but not yet shown need not pay for it.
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

protected:
    bool event(QEvent* event) override;

private:
    void updateText();
    void fitText();
    QString caption_;
    bool autoSize_ = true;
    // The size the label had when fitting it was put off to its polish.
    std::optional<QSize> unfittedSize_;
};
