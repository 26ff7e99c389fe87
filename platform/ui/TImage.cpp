/*
 * Paints a picture that is either given outright or made by a function on first need. Reads go
 * through picture(), which runs a pending function once and keeps the result for later paints and
 * for Picture(). Setting one kind drops the other and asks for a repaint.
 */
#include "TImage.h"

#include "TComponentOwner.h"

#include <QPainter>

#include <utility>

TImage::TImage(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
}

QImage TImage::Picture() const
{
    return picture();
}

const QImage& TImage::picture() const
{
    // draw_ is emptied before the function runs, so a function that reads Picture() gets the still
    // null image instead of calling itself without end.
    if (draw_) picture_ = std::exchange(draw_, {})();
    return picture_;
}

void TImage::SetPicture(const QImage& picture)
{
    draw_ = {};
    picture_ = picture;
    update();
}

void TImage::SetPicture(std::function<QImage()> draw)
{
    draw_ = std::move(draw);
    picture_ = {};
    update();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void TImage::SetCenter(bool center)
{
    center_ = center;
    update();
}

void TImage::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

QImage TImage::shown() const
{
    const QImage& own = picture();
    if (!transparent_ || own.isNull() || own.hasAlphaChannel())
        return own;
    QImage image = own.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture().isNull())
        return;
    QPainter painter(this);
    const QImage image = shown();
    // Centring a 20x10 picture in a 100x50 control takes (9, 4) from (49, 24) and draws at (40,
    // 20).
    if (stretch_)
        painter.drawImage(rect(), image);
    else if (center_)
        painter.drawImage(rect().center() - image.rect().center(), image);
    else
        painter.drawImage(0, 0, image);
}
