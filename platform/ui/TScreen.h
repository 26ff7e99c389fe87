#pragma once

#include <Qt>

class TForm;

// The screen cursor's shapes, numbered as the platform numbers them.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crIBeam = -4,
    crHourGlass = -11,
    crNo = -12,
    crSQLWait = -17,
    crHandPoint = -21
};

// The shape Qt shows for a cursor (crDefault: the arrow).
Qt::CursorShape CursorShapeOf(TCursor cursor);

// The screen: the cursor the whole application shows and the active form.
class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    // Any shape but crDefault overrides the cursor of every window until
    // crDefault comes back.
    void SetCursor(TCursor cursor);

    // The form whose window is active, nullptr when none of ours is.
    TForm* ActiveForm() const;

private:
    TCursor cursor_ = crDefault;
};

TScreen& Screen();
