/*
 * Keeps the application's cursor and finds the active form. Qt stacks override cursors, and
 * SetCursor() holds at most one entry there, with cursor_ telling whether it exists.
 */
#include "TScreen.h"

#include "TForm.h"

#include <QApplication>
#include <QCursor>

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crIBeam: return Qt::IBeamCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crSQLWait: return Qt::BusyCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crArrow:
    case crDefault: break;
    }
    return Qt::ArrowCursor;
}

void TScreen::SetCursor(TCursor cursor)
{
    // Also keeps a repeated crDefault from popping an entry that was not set here.
    if (cursor == cursor_)
        return;
    const bool overriding = cursor_ != crDefault;
    cursor_ = cursor;
    // From crDefault to crHourGlass pushes, on to crSQLWait replaces, and back to crDefault pops
    // once.
    if (cursor == crDefault)
        QApplication::restoreOverrideCursor();
    else if (overriding)
        QApplication::changeOverrideCursor(QCursor(CursorShapeOf(cursor)));
    else
        QApplication::setOverrideCursor(QCursor(CursorShapeOf(cursor)));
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
