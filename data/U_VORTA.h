#pragma once

// Small database questions the screens ask again and again. Each routine
// that touches the database builds its own query on "Data_Base", runs one
// statement and frees the query again on every path; nothing is cached.

#include "Variant.h"

#include <QImage>
#include <QString>
#include <memory>

namespace vdb {
class TQuery;
}

// Name of a company, its plain letters a-z raised to A-Z (accented ones stay
// as stored); "<Todas>" for a code of zero or less, without asking the
// database; an empty text when no company has the code.
QString NomeEmpresa(double codigoEmpresa);

// Logo of the session's current company, owned by the caller; null when the
// company has none or anything fails (never raises).
std::unique_ptr<QImage> LogotipoEmpresa();

// The session's current company code as an integer value (0 when none).
vdb::Variant EmpresaAtual();

// Next value of the sequence (a fixed, schema-qualified name chosen by the
// calling code; anything else is refused before it reaches the statement).
// A failure is "Sequence <name> não existe!", except a failure of the
// database other than a missing sequence (a full disk, a lock), which keeps
// its own cause.
double ProximoSequencial(const QString& nomeSequencia);

// The database server's date and time (days since 30 December 1899).
double DataHoraServidor();

// Whether the current record of the query holds changes not yet posted.
bool RegistroAlterado(vdb::TQuery* query);

// The host's connection parameters ("NAME=VALUE" lines, each ended by CR LF)
// read from the session table, which is emptied of them afterwards.
void LerParametrosSessao(QString& parametros);

// `seVerdadeiro` when the condition reads as true, else `seFalso`; a
// condition that is no Boolean (Null included) raises vdb::ConversionError.
vdb::Variant IIf(const vdb::Variant& condicao, const vdb::Variant& seVerdadeiro, const vdb::Variant& seFalso);
