#pragma once

#include "DemoDatabase.h"

#include <QString>

namespace mixcorte::server {

// The host database on a PostgreSQL server. Its objects come from the same
// scripts as the embedded engine's, through the driver's dialect, where
// they are the engine's alike (schemas, tables, the per-session tables'
// columns, the message table, the demo data), and from the scripts of
// sql/postgresql/ where this server has its own: the access rules and the
// per-session views (01_access.sql), Oracle's DATE arithmetic in days
// (05_oracle_dates.sql), the index of the products' descriptions
// for the lookup dialogs' word search (25_search.sql, pg_trgm), the routines
// in PL/pgSQL, the demo's accounting and the grants. The number columns' type checks of
// 20_tables.sql are the embedded engine's own (this server's columns refuse
// text themselves) and are left out.

// Builds the objects, the role VORTA_USER with its password and the login
// user of `credentials` in the database that `server` names (a libpq URI or
// "host=... dbname=..." text whose user may create roles), all in one
// transaction: on failure nothing is left. A database that already holds
// the module's schemas is refused (vdb::Exception) unless `replaceExisting`,
// which drops them first.
void createServerDatabase(const QString& server, Content content, bool replaceExisting, const Credentials& credentials);

// Whether the database that `server` names holds the module's schemas.
bool serverHoldsModule(const QString& server);

// `server` without its user and password: what the configuration keeps and
// what the module's user connects with, adding its own.
QString withoutLogon(const QString& server);

} // namespace mixcorte::server
