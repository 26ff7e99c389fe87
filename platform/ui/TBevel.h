/*
 * Paints an etched shape from two stored settings, shape and style, whose setters request a
 * repaint.
 */
#pragma once

#include "TAlignLayout.h"

#include <QWidget>

// bsBox and bsFrame are painted alike; bsSpacer paints nothing and only takes up room.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// An etched box, frame or line.
class TBevel : public QWidget {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent, const QString& name = {});

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);
    TAlign Align() const { return AlignOf(this); }
    // The `::` is needed: inside the class the plain name finds this one-argument member and hides
    // the free function.
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};
