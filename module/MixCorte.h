#pragma once

// The module's life: the start-up block that runs when the host loads
// libmixcorte.so, the three exports, and the release before unloading.

#include "MixCorteExports.h"

extern "C" {
__attribute__((visibility("default"))) MIXCORTE_CALL void DBSync(std::uint32_t, vdb_handle handle, std::uint32_t);
__attribute__((visibility("default"))) MIXCORTE_CALL void Ex_F_MixCorte(std::uint32_t, std::uint32_t modal);
__attribute__((visibility("default"))) MIXCORTE_CALL void LibExit();
}

namespace mixcorte {

// Creates the module-wide objects and sets the module's date format (run at
// load; tests that link the module's code directly call it themselves).
void StartUp();

// What an unload does: releases whatever LibExit left, reporting an unload
// without LibExit on standard error.
void ShutDown();

} // namespace mixcorte
