#pragma once

#include <QtGlobal>

namespace vdb {

// A float rounded to `decimals` places exactly as FormatSettings::formatFloat
// shows it (its shortest decimal text, half away from zero), as a whole
// number of those places: 33.335 at 2 decimals gives 3334, -0.005 gives -1.
// Lets callers add shown values exactly. Raises ConversionError for a value
// that does not fit in 64 bits that way, infinities and NaN included.
qint64 roundedScaled(double v, int decimals);

} // namespace vdb
