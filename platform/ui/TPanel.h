/*
 * Declares a framed container that keeps its caption and bevels itself and leaves alignment to the
 * free functions of the layout header.
 */
#pragma once

#include "TAlignLayout.h"

#include <QColor>
#include <QFrame>

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an optional bevelled edge, a colour and a caption drawn
// in its middle.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TPanel(QWidget* parent, const QString& name = {});

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel);
    // The colour goes into the palette, from which child widgets inherit unless they set their
    // own.
    void SetColor(const QColor& color);
    TAlign Align() const { return AlignOf(this); }
    // The :: is needed, since a plain SetAlign would find this member and not the free function.
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFrame();
    QString caption_;
    // Together these defaults give a raised edge one pixel wide.
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
};
