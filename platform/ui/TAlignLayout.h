#pragma once

#include <QLayout>
#include <QWidget>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Aligns `control` inside its parent: top and bottom controls take the full
// width at their own height, left and right ones the height that is left at
// their own width, a client control the rest. Controls of one kind stack in
// creation order; hidden ones take no room. alNone leaves the control where
// it was put. The parent gets a TAlignLayout unless it has a layout of its
// own (a tool bar arranges its buttons itself).
void SetAlign(QWidget* control, TAlign align);
TAlign AlignOf(const QWidget* control);

// The layout that places the aligned children of a widget. It holds no
// items: it reads the widget's children at every pass, in creation order.
class TAlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit TAlignLayout(QWidget* parent);

    void addItem(QLayoutItem* item) override;
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return {}; }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;
};
