#pragma once

#include <QIcon>

// The commands of the screens' tool bars, each with its own picture.
enum class TCommand { New, Edit, Delete, Search, Filter, Print, Save, Exit, OK, Cancel };

// The freedesktop icon theme whose pictures the commands show when the
// desktop names no theme of its own (offscreen, bare window managers); it
// is also asked for names the desktop's theme lacks.
inline constexpr QLatin1StringView CommandIconTheme{"breeze"};

// The command's picture: from the icon theme (QIcon::fromTheme), else, when
// no installed theme has it, the platform style's nearest standard picture.
// Where the module's theme is the theme in force, the picture is its 16-pixel
// drawing, read from its file in the theme's folder when first painted and
// shared by every button of the command.
QIcon CommandIcon(TCommand command);

// The theme name CommandIcon looks up for a command.
QString CommandIconName(TCommand command);
