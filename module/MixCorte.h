#pragma once

// The module's life: the start-up block that runs when the host loads
// libmixcorte.so, the three exports, and the release before unloading.
//
// The exports are safe for a host written in C: no C++ exception leaves
// them. Each clears the engine's last error (vdb_last_error) when it starts;
// a failure stops it, is shown (DBSync and LibExit: the plain error box, as
// the host's own handling would show it; Ex_F_MixCorte: the application's
// exception handling, the error dialog once attached) and is left as the
// last error. The module uses the host's Qt application object, or makes its
// own on the thread of the first export when the host has none (freed at
// LibExit).

#include "MixCorteExports.h"

#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) MIXCORTE_CALL void DBSync(std::uint32_t, vdb_handle handle, std::uint32_t);
__attribute__((visibility("default"))) MIXCORTE_CALL void Ex_F_MixCorte(std::uint32_t, std::uint32_t modal);
__attribute__((visibility("default"))) MIXCORTE_CALL void LibExit();
}

namespace mixcorte {

// Creates the module-wide objects and sets the module's date format (run at
// load; tests that link the module's code directly call it themselves).
// Needs a QApplication.
void StartUp();

// What an unload does: releases whatever LibExit left, reporting an unload
// without LibExit on standard error.
void ShutDown();

} // namespace mixcorte
