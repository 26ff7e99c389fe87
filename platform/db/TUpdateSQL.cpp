#include "TUpdateSQL.h"

#include "Errors.h"
#include "SqlLexer.h"

namespace vdb {

namespace {

const QString oldPrefix = QStringLiteral("OLD_");

} // namespace

// A modify or delete sent by key finds no row when another connection has
// deleted the row or changed its key since it was read.
UpdateFailed::UpdateFailed(int changedRows)
    : DatabaseError(QStringLiteral("Update failed: the statement changed %1 rows where it should change one "
                                   "(the record was changed or deleted by another user)")
                        .arg(changedRows))
{
}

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
    if (isBlankSql(sql)) return;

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
    const int changed = connection->execute(sql, params);
    if (kind != TUpdateKind::ukInsert && changed != 1) throw UpdateFailed(changed);
}

} // namespace vdb
