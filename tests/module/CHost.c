/*
 * A host written in C, as an ERP written in C would drive the module: it
 * opens the database with the engine's C interface, writes the module's
 * parameter rows, loads libmixcorte.so by name with dlopen, calls DBSync and
 * LibExit and unloads the module; twice in one process. In the second round
 * it first hands DBSync a handle that was never opened. It has no Qt and
 * catches nothing: a C++ exception crossing an export would end it.
 *
 * Usage: mixcorte-c-host PARAMS [no-display], PARAMS being the vdb_open
 * parameter text; with no-display the process has no display at all.
 * Prints one line per step; exit code 0 when every step went as expected.
 */
#include "MixCorteExports.h"
#include "vdb.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect(int condition, const char* what)
{
    printf("%s: %s\n", what, condition ? "ok" : "FAILED");
    if (!condition) ++failures;
}

static int writeParameter(vdb_handle db, const char* row)
{
    char sql[256];
    snprintf(sql, sizeof sql, "insert into vorta.vorta_session (name, c_value, n_value) values %s", row);
    return vdb_exec(db, sql);
}

/* The module reads its parameter rows once and deletes them. A row left
 * over would make this insert repeat the key of the demo mix 1 and fail. */
static int parameterRowsLeft(vdb_handle db)
{
    return vdb_exec(db, "insert into VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                        "select 1, 'X', 'B' from vorta.vorta_session where name like '*BDE*%'")
           != 0;
}

/* One round: load, DBSync (after a bad handle when asked), LibExit, unload. */
static void driveModule(vdb_handle db, int withBadHandle)
{
    void* module = dlopen("libmixcorte.so", RTLD_NOW | RTLD_LOCAL);
    expect(module != NULL, "load");
    if (!module) {
        printf("  %s\n", dlerror());
        return;
    }
    DBSyncProc dbSync = (DBSyncProc)dlsym(module, "DBSync");
    LibExitProc libExit = (LibExitProc)dlsym(module, "LibExit");
    expect(dbSync != NULL && libExit != NULL, "exports");
    if (dbSync && libExit) {
        if (withBadHandle) {
            dbSync(0, (vdb_handle)(uintptr_t)0x7fffffff, 0);
            expect(vdb_last_error()[0] != '\0', "DBSync with a bad handle reports a failure");
            printf("  last error: %s\n", vdb_last_error());
        }
        expect(writeParameter(db, "('*BDE*LANGUAGE', '2', 1)") == 0, "parameter row written");
        dbSync(0, db, 0);
        expect(vdb_last_error()[0] == '\0', "DBSync");
        if (vdb_last_error()[0]) printf("  last error: %s\n", vdb_last_error());
        expect(!parameterRowsLeft(db), "parameter rows read");
        libExit();
        expect(vdb_last_error()[0] == '\0', "LibExit");
    }
    expect(dlclose(module) == 0, "unload");
}

/* Started without any display: the module cannot show a screen, and says so
 * instead of letting Qt end the process. */
static void withoutDisplay(vdb_handle db)
{
    void* module = dlopen("libmixcorte.so", RTLD_NOW | RTLD_LOCAL);
    expect(module != NULL, "load");
    if (!module) return;
    DBSyncProc dbSync = (DBSyncProc)dlsym(module, "DBSync");
    LibExitProc libExit = (LibExitProc)dlsym(module, "LibExit");
    dbSync(0, db, 0);
    expect(vdb_last_error()[0] != '\0', "DBSync without a display reports a failure");
    printf("  last error: %s\n", vdb_last_error());
    libExit();
    expect(vdb_last_error()[0] == '\0', "LibExit");
    expect(dlclose(module) == 0, "unload");
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && strcmp(argv[2], "no-display") != 0)) {
        fprintf(stderr, "usage: %s PARAMS [no-display]\n", argv[0]);
        return 2;
    }
    const int noDisplay = argc == 3;
    vdb_handle db = vdb_open("ORACLE", argv[1]);
    if (!db) {
        fprintf(stderr, "%s\n", vdb_last_error());
        return 2;
    }
    if (noDisplay) {
        withoutDisplay(db);
    } else {
        driveModule(db, 0);
        driveModule(db, 1);
    }
    /* The host's database is still the host's. */
    expect(vdb_exec(db, "select 1 from dual") == 0, "host database open");
    vdb_close(db);
    printf("c host finished\n");
    return failures == 0 ? 0 : 1;
}
