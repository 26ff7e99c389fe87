#pragma once

#include <QColor>
#include <QWidget>

// A row of buttons: its child controls stand left to right in creation
// order, each at its own width (a separator as wide as it is made) and the
// bar's button height; hidden ones take no room.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* parent, const QString& name = {});

    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width) { buttonWidth_ = width; }
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int height);
    void SetColor(const QColor& color);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat) { flat_ = flat; }

private:
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
    bool flat_ = false;
};
