#include "TScreen.h"

#include "TForm.h"

#include <QApplication>
#include <QCursor>

namespace {

Qt::CursorShape shapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crSQLWait: return Qt::BusyCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crArrow:
    case crDefault: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    const bool overriding = cursor_ != crDefault;
    cursor_ = cursor;
    if (cursor == crDefault)
        QApplication::restoreOverrideCursor();
    else if (overriding)
        QApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
    else
        QApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
}

TForm* TScreen::ActiveForm() const
{
    return qobject_cast<TForm*>(QApplication::activeWindow());
}

TScreen& Screen()
{
    static TScreen screen;
    return screen;
}
