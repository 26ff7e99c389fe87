#include "TQuery.h"

#include "Errors.h"
#include "SqlLexer.h"
#include "TDatabase.h"

#include <QPointer>

#include <algorithm>

namespace vdb {

struct TQuery::Impl {
    QStringList sql;
    QString text;   // the lines joined, made once per statement: every opening sends it
    std::vector<TParam> params;
    // False while the parameters of a new statement are still to be read
    // from its text; they are read when first asked for.
    bool paramsRead = true;
    int rowsAffected = 0;
    QPointer<TDatabase> database;   // where the query last ran; CloseDataSets reaches it there
};

TQuery::TQuery(QObject* owner) : TDataSet(owner), q(std::make_unique<Impl>()) {}

TQuery::~TQuery()
{
    if (q->database) q->database->UnregisterDataSet(this);
}

const QStringList& TQuery::SQL() const
{
    return q->sql;
}

void TQuery::SetSQL(const QStringList& lines)
{
    Close();
    q->sql = lines;
    q->text = lines.join(u'\n');
    // A parameter of the new statement keeps the value of the parameter of
    // the same name; with no value to keep, the names can wait until asked for.
    const bool valuesToKeep
        = std::any_of(q->params.begin(), q->params.end(), [](const TParam& param) { return param.Bound(); });
    q->paramsRead = false;
    if (valuesToKeep) readParams();
}

void TQuery::readParams() const
{
    if (q->paramsRead) return;
    std::vector<TParam> params;
    for (const QString& name : sqlParameterNames(SQLText())) {
        TParam param(name);
        for (const TParam& kept : q->params)
            if (kept.Bound() && kept.Name().compare(name, Qt::CaseInsensitive) == 0) {
                param.SetValue(kept.Value());
                break;
            }
        params.push_back(std::move(param));
    }
    q->params = std::move(params);
    q->paramsRead = true;
}

void TQuery::SetSQL(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    SetSQL(normalized.split(u'\n'));
}

void TQuery::AddSQL(const QString& line)
{
    QStringList lines = q->sql;
    lines << line;
    SetSQL(lines);
}

void TQuery::ClearSQL()
{
    SetSQL(QStringList());
}

QString TQuery::SQLText() const
{
    return q->text;
}

int TQuery::ParamCount() const
{
    readParams();
    return int(q->params.size());
}

TParam& TQuery::Params(int index)
{
    if (index < 0 || index >= ParamCount())
        throw DataSetError(QStringLiteral("Parameter index out of range: %1").arg(index));
    return q->params[index];
}

TParam* TQuery::FindParam(const QString& name)
{
    readParams();
    for (TParam& param : q->params) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0) return &param;
    }
    return nullptr;
}

TParam& TQuery::ParamByName(const QString& name)
{
    TParam* param = FindParam(name);
    if (!param) throw DataSetError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *param;
}

ParamList TQuery::boundParams() const
{
    readParams();
    ParamList list;
    list.reserve(q->params.size());
    for (const TParam& param : q->params) {
        if (!param.Bound()) throw DataSetError(QStringLiteral("No value for parameter '%1'").arg(param.Name()));
        list.push_back({param.Name(), param.Value()});
    }
    return list;
}

TDatabase* TQuery::Database() const
{
    TDatabase* database = Session::Default().FindDatabase(DatabaseName);
    if (!database) throw DataSetError(QStringLiteral("Database '%1' not found").arg(DatabaseName));
    return database;
}

// Remembers the database the query runs on, so that closing that database
// closes this query too.
static Connection* connectionFor(TQuery* query, QPointer<TDatabase>& registered)
{
    TDatabase* database = query->Database();
    if (registered != database) {
        if (registered) registered->UnregisterDataSet(query);
        registered = database;
        database->RegisterDataSet(query);
    }
    return database->connection();
}

void TQuery::ExecSQL()
{
    const ParamList params = boundParams();
    q->rowsAffected = connectionFor(this, q->database)->execute(SQLText(), params);
}

int TQuery::RowsAffected() const
{
    return q->rowsAffected;
}

std::unique_ptr<Cursor> TQuery::OpenCursor()
{
    const ParamList params = boundParams();
    return connectionFor(this, q->database)->open(SQLText(), params);
}

Connection* TQuery::UpdateConnection() const
{
    return Database()->connection();
}

const FormatSettings& TQuery::Format() const
{
    if (q->database && q->database->DatabaseName().compare(DatabaseName, Qt::CaseInsensitive) == 0)
        return q->database->Format;
    if (TDatabase* database = Session::Default().FindDatabase(DatabaseName)) return database->Format;
    return TDataSet::Format();
}

} // namespace vdb
