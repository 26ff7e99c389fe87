/*
 * Paints the logo into an image in memory and turns images into bitmap bytes for storing. The
 * three draw functions share one painter and set their own pen and brush; the background must come
 * first because it fills the whole area.
 */
#include "DemoLogo.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace mixcorte::server {

namespace {

constexpr int logoWidth = 240;
constexpr int logoHeight = 80;

const QColor burgundy(128, 20, 32);
const QColor cream(246, 238, 220);
const QColor gold(201, 160, 60);

void drawBackground(QPainter& p)
{
    p.fillRect(0, 0, logoWidth, logoHeight, cream);
    p.setPen(QPen(burgundy, 4));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so with a width of 4 an inset of 2 puts the outer edge of
    // the frame exactly on the image border.
    p.drawRoundedRect(QRectF(2, 2, logoWidth - 4, logoHeight - 4), 10, 10);
}

void drawBullHead(QPainter& p)
{
    QPainterPath horns;
    horns.moveTo(22, 22);
    horns.cubicTo(12, 6, 30, 4, 34, 20);
    // A second moveTo starts a separate curve, so no line joins the horns. They mirror each other
    // about x = 50, the middle of the head: 22 and 78, 34 and 66.
    horns.moveTo(78, 22);
    horns.cubicTo(88, 6, 70, 4, 66, 20);
    p.setPen(QPen(gold, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(horns);

    p.setPen(Qt::NoPen);
    p.setBrush(burgundy);
    p.drawEllipse(QRectF(28, 16, 44, 52));        // head
    p.drawEllipse(QRectF(16, 26, 18, 10));        // left ear
    p.drawEllipse(QRectF(66, 26, 18, 10));        // right ear
    p.setBrush(cream);
    p.drawEllipse(QRectF(38, 34, 6, 6));          // eyes
    p.drawEllipse(QRectF(56, 34, 6, 6));
    p.drawEllipse(QRectF(40, 52, 5, 5));          // nostrils
    p.drawEllipse(QRectF(55, 52, 5, 5));
}

// Three bars standing for the cuts that come out of one carcass.
void drawCutBars(QPainter& p)
{
    p.setPen(Qt::NoPen);
    const QColor colours[] = {burgundy, gold, burgundy.lighter(150)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The bars start at y = 18, 35 and 52 and are 120, 98 and 76 wide.
        p.drawRoundedRect(QRectF(104, 18 + i * 17, 120 - i * 22, 11), 4, 4);
    }
}

} // namespace

QImage demoLogo()
{
    QImage image(logoWidth, logoHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter);
    drawBullHead(painter);
    drawCutBars(painter);
    return image;
}

QByteArray toBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to tell the format from, so it is named here.
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace mixcorte::server
