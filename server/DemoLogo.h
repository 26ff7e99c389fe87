#pragma once

#include <QByteArray>
#include <QImage>

namespace mixcorte::server {

// The demo company's logo: a simple emblem (a bull's head over the room's
// colours) drawn with shapes only, so that drawing needs no fonts and hence
// no GUI application object.
QImage demoLogo();

// An image as the content of a Windows bitmap file, as the company table
// stores logos.
QByteArray toBmp(const QImage& image);

} // namespace mixcorte::server
