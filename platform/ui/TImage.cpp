#include "TImage.h"

#include "TComponentOwner.h"

#include <QPainter>

TImage::TImage(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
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
    if (!transparent_ || picture_.isNull() || picture_.hasAlphaChannel())
        return picture_;
    QImage image = picture_.convertToFormat(QImage::Format_ARGB32);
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
    if (picture_.isNull())
        return;
    QPainter painter(this);
    const QImage image = shown();
    if (stretch_)
        painter.drawImage(rect(), image);
    else if (center_)
        painter.drawImage(rect().center() - image.rect().center(), image);
    else
        painter.drawImage(0, 0, image);
}
