/*
 * The three functions libmixcorte.so exports by name, as a host declares
 * them (C or C++). On i386 they use the register convention (first three
 * integer arguments in EAX, EDX, ECX; nothing on the stack); elsewhere the
 * native ABI.
 *
 * No C++ exception leaves them. Each clears the engine's last error
 * (vdb_last_error) when it starts and leaves a failure's message there.
 */
#ifndef MIXCORTE_EXPORTS_H
#define MIXCORTE_EXPORTS_H

#include "vdb.h"

#include <stdint.h>

#if defined(__i386__)
#define MIXCORTE_CALL __attribute__((regparm(3)))
#else
#define MIXCORTE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the module the host's open database (argument 2); arguments 1 and 3
 * are ignored. */
typedef void(MIXCORTE_CALL* DBSyncProc)(uint32_t, vdb_handle, uint32_t);
/* Opens the cut-mix list screen; argument 2 is the modal flag (low byte). */
typedef void(MIXCORTE_CALL* Ex_F_MixCorteProc)(uint32_t, uint32_t);
/* Frees the module's shared objects before the host unloads it. */
typedef void(MIXCORTE_CALL* LibExitProc)(void);

#ifdef __cplusplus
}
#endif

#endif
