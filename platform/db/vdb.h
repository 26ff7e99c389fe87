/*
 * The data engine's C interface for host programs.
 *
 * A host opens a database with vdb_open and passes the returned handle to
 * the module, which attaches its own database component to it. The handle
 * stays the host's: only vdb_close closes the database behind it.
 */
#ifndef VDB_H
#define VDB_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void* vdb_handle;

/* Opens a database. driver: "ORACLE" or "SQLITE" (both the embedded engine).
 * params: NAME=VALUE lines separated by line breaks, e.g.
 * "SERVER NAME=/path/demo.db\nUSER NAME=vorta\nPASSWORD=...".
 * Returns 0 on failure; vdb_last_error() then tells why. */
vdb_handle vdb_open(const char* driver, const char* params);

/* Runs one statement that returns no rows. Returns 0 on success, -1 on
 * failure (see vdb_last_error). */
int vdb_exec(vdb_handle handle, const char* sql);

/* Closes the database behind the handle; the handle is invalid afterwards. */
void vdb_close(vdb_handle handle);

/* Message of the last failure on this thread (UTF-8), "" when none. */
const char* vdb_last_error(void);

#ifdef __cplusplus
}
#endif

#endif
