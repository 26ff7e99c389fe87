#pragma once

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;

namespace vdb::sqlite {

class SequenceStore;

// What the engine functions of one connection need from it: the server
// clock's offset for SYSDATE and the sequences (with the values this
// session drew, for CURRVAL).
struct SessionState {
    double clockOffsetHours = 0;
    std::shared_ptr<SequenceStore> sequences;
    QHash<QString, qint64> lastDrawn;
};

// Registers the Oracle functions on a connection: NVL, NVL2, DECODE, RPAD,
// LPAD, SUBSTR, INSTR, TO_DATE, TO_CHAR, TO_NUMBER, TRUNC, UPPER, LOWER,
// TRIM, LTRIM, RTRIM, REPLACE, CONCAT, MOD, GREATEST, LEAST, case-sensitive
// LIKE, and the driver's own VDB_SYSDATE, VDB_NEXTVAL, VDB_CURRVAL and
// VDB_CONCAT. Texts come back NULL rather than empty, as in Oracle.
void registerFunctions(sqlite3* db, std::shared_ptr<SessionState> session);

} // namespace vdb::sqlite
