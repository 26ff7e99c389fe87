#pragma once

#include "TAlignLayout.h"

#include <QImage>
#include <QWidget>

// A picture on a form: drawn at its own size from the top left corner,
// centred, or stretched to the control. Transparent pictures let the
// parent show through their transparent pixels (a bitmap's colour of the
// bottom left pixel counts as transparent, as the platform does).
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent, const QString& name = {});

    QImage Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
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
    QImage picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};
