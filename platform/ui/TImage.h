#pragma once

#include "TAlignLayout.h"

#include <QImage>
#include <QWidget>

#include <functional>

// A picture on a form: drawn at its own size from the top left corner,
// centred, or stretched to the control. Transparent pictures let the
// parent show through their transparent pixels (a bitmap's colour of the
// bottom left pixel counts as transparent, as the platform does).
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent, const QString& name = {});

    QImage Picture() const;
    void SetPicture(const QImage& picture);
    // The picture that `draw` draws, drawn when it is first needed: when the
    // control is painted or its picture is read. Spares a form that is not
    // shown yet the drawing of its pictures.
    void SetPicture(std::function<QImage()> draw);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage shown() const;
    const QImage& picture() const;
    mutable QImage picture_;
    mutable std::function<QImage()> draw_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};
