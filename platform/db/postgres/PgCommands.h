#pragma once

#include "../SqlLexer.h"
#include "PostgresDialect.h"

namespace vdb::postgres {

// Oracle statements that this server runs as commands of its own.

// A stored procedure called as a statement of its own (in a block or alone):
// a dotted name, with or without its arguments, is the server's CALL:
//   VORTA.SET_NLS_PARAMETERS  ->  CALL VORTA.SET_NLS_PARAMETERS()
// Any other statement comes back unchanged.
SqlTokens procedureCall(const SqlTokens& statement);

// SET ROLE name IDENTIFIED BY password enables a role that is guarded by a
// password (this server's roles have none): within one transaction, the
// routine VORTA_ACESSO.HABILITA_PAPEL checks the password against the
// stored salted hash and makes the session's user a member of the role,
// SET ROLE takes it on, and VORTA_ACESSO.REVOGA_PAPEL ends the membership
// again, so that no other session of the user ever holds it. The role and
// the password travel as bound values of the statements, never in their
// text. SET ROLE without a password is the server's own. Either sets
// PgTranslation::setsRole. Returns false for any other statement.
bool setRoleStatements(const SqlTokens& statement, PgTranslation& out);

} // namespace vdb::postgres
