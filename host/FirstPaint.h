#pragma once

// For timed runs: ends the process once the first window with a title has
// been shown and painted. The window is named on standard output
// ("painted: <title>") and the process exits at once with status 0, tearing
// nothing down, so that a stopwatch or an instruction count around the whole
// process measures its start up to that first paint. Needs a QApplication.
// mixcorte-host and the bare list program of the benchmarks use it alike.
void exitOnFirstPaint();
