#include "TUpdateSQL.h"

#include "Errors.h"
#include "SqlLexer.h"

#include <algorithm>

namespace vdb {

namespace {

bool onlyComments(const QString& sql)
{
    const std::vector<SqlToken> tokens = tokenizeSql(sql);
    return std::all_of(tokens.begin(), tokens.end(), [](const SqlToken& t) {
        return t.kind == SqlToken::Kind::Whitespace || t.kind == SqlToken::Kind::Comment;
    });
}

const QString oldPrefix = QStringLiteral("OLD_");

} // namespace

TUpdateSQL::TUpdateSQL(QObject* owner) : QObject(owner) {}

const QStringList& TUpdateSQL::SQL(TUpdateKind kind) const
{
    switch (kind) {
    case TUpdateKind::ukInsert: return InsertSQL;
    case TUpdateKind::ukDelete: return DeleteSQL;
    case TUpdateKind::ukModify: break;
    }
    return ModifySQL;
}

// Parameters named after a field take its new value, OLD_ and a field name
// its value as read; a parameter that names no field is left unbound, so the
// engine reports it by name.
void TUpdateSQL::Apply(TDataSet* dataSet, TUpdateKind kind, const std::vector<Variant>& newValues,
                       const std::vector<Variant>& oldValues)
{
    const QString sql = SQL(kind).join(u'\n');
    if (onlyComments(sql)) return;

    ParamList params;
    for (const QString& name : sqlParameterNames(sql)) {
        if (const TField* field = dataSet->FindField(name)) {
            params.push_back({name, newValues.at(field->Index())});
        } else if (name.startsWith(oldPrefix, Qt::CaseInsensitive)) {
            if (const TField* old = dataSet->FindField(name.mid(oldPrefix.size())))
                params.push_back({name, oldValues.at(old->Index())});
        }
    }
    Connection* connection = dataSet->UpdateConnection();
    if (!connection)
        throw DataSetError(QStringLiteral("Dataset '%1' has no database to apply its updates").arg(dataSet->Name()));
    connection->execute(sql, params);
}

} // namespace vdb
