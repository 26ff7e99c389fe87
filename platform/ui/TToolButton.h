#pragma once

#include <QWidget>

enum TToolButtonStyle { tbsSeparator, tbsDivider };

// A gap between the buttons of a tool bar: a blank separator or a divider
// with a vertical line, as wide as it is made.
class TToolButton : public QWidget {
    Q_OBJECT
public:
    explicit TToolButton(QWidget* parent, const QString& name = {},
                         TToolButtonStyle style = tbsSeparator, int width = 8);

    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TToolButtonStyle style_;
};
