#pragma once

#include "Driver.h"
#include "Variant.h"

#include <QString>
#include <vector>

namespace mixcorte::server {

// What a new database gets alike on either engine, through the module's own
// dialect: the rows of a query, the demo company's logo, the key sequences.

using Row = std::vector<vdb::Variant>;

// Every row of a query, each value in column order.
std::vector<Row> readRows(vdb::Connection& connection, const QString& sql, const vdb::ParamList& params = {});

// Stores the demo logo as every company's LOGOTIPO.
void storeDemoLogo(vdb::Connection& connection);

// Creates the three key sequences, each starting after the highest key its
// table holds, so that keys drawn later never meet the demo rows.
void createSequences(vdb::Connection& connection);

// The role that holds the module's rights, enabled with its password.
extern const QString roleName;

// Stores an account's password as a salted hash: a row (NAME, SALT,
// PASSWORD_HASH) of `table` (as written in SQL). The password travels as a
// parameter only.
void storeSaltedHash(vdb::Connection& connection, const QString& table, const QString& name, const QString& password);

} // namespace mixcorte::server
