#pragma once

// The three functions libmixcorte.so exports by name, as a host declares
// them. On i386 they use the register convention (first three integer
// arguments in EAX, EDX, ECX; nothing on the stack); elsewhere the native ABI.

#include "vdb.h"

#include <cstdint>

#if defined(__i386__)
#define MIXCORTE_CALL __attribute__((regparm(3)))
#else
#define MIXCORTE_CALL
#endif

extern "C" {
// Hands the module the host's open database (argument 2); arguments 1 and 3
// are ignored.
typedef void(MIXCORTE_CALL* DBSyncProc)(std::uint32_t, vdb_handle, std::uint32_t);
// Opens the cut-mix list screen; argument 2 is the modal flag (low byte).
typedef void(MIXCORTE_CALL* Ex_F_MixCorteProc)(std::uint32_t, std::uint32_t);
// Frees the module's shared objects before the host unloads it.
typedef void(MIXCORTE_CALL* LibExitProc)();
}
