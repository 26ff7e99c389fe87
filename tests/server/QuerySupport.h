#pragma once

// Small helpers for running statements through TQuery in tests.

#include "Errors.h"
#include "TQuery.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

using Params = std::vector<std::pair<QString, vdb::Variant>>;
using Row = std::vector<vdb::Variant>;

struct ColumnShape {
    QString name;
    vdb::TFieldType type;
    friend bool operator==(const ColumnShape&, const ColumnShape&) = default;
};

inline std::unique_ptr<vdb::TQuery> makeQuery(const QStringList& lines, const Params& params = {})
{
    auto query = std::make_unique<vdb::TQuery>();
    query->DatabaseName = QStringLiteral("Data_Base");
    query->SetSQL(lines);
    for (const auto& [name, value] : params) query->ParamByName(name).SetValue(value);
    return query;
}

inline std::unique_ptr<vdb::TQuery> openQuery(const QStringList& lines, const Params& params = {})
{
    auto query = makeQuery(lines, params);
    query->Open();
    return query;
}

inline void execSql(const QStringList& lines, const Params& params = {})
{
    makeQuery(lines, params)->ExecSQL();
}

inline std::vector<ColumnShape> columnsOf(const vdb::TQuery& query)
{
    std::vector<ColumnShape> columns;
    for (int i = 0; i < query.FieldCount(); ++i)
        columns.push_back({query.Fields(i)->FieldName(), query.Fields(i)->DataType()});
    return columns;
}

// Every row from the first, each field's value in field order.
inline std::vector<Row> rowsOf(vdb::TQuery& query)
{
    std::vector<Row> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        Row row;
        for (int i = 0; i < query.FieldCount(); ++i) row.push_back(query.Fields(i)->Value());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The values of one column, by name, over every row.
inline std::vector<vdb::Variant> columnValues(vdb::TQuery& query, const QString& field)
{
    std::vector<vdb::Variant> values;
    for (query.First(); !query.Eof(); query.Next()) values.push_back(query.FieldByName(field)->Value());
    return values;
}

inline std::vector<vdb::Variant> selectColumn(const QStringList& lines, const QString& field, const Params& params = {})
{
    auto query = openQuery(lines, params);
    return columnValues(*query, field);
}

inline vdb::Variant selectValue(const QString& sql, const Params& params = {})
{
    auto query = openQuery({sql}, params);
    return query->IsEmpty() ? vdb::Variant() : query->Fields(0)->Value();
}

// The message of the database error the action raises; an empty text when
// it raises none.
inline QString databaseErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const vdb::DatabaseError& e) {
        return e.message();
    }
    return {};
}

inline std::vector<vdb::Variant> texts(std::initializer_list<const char*> values)
{
    std::vector<vdb::Variant> out;
    for (const char* v : values) out.emplace_back(QString::fromUtf8(v));
    return out;
}

} // namespace testsupport

// Readable values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vdb {
inline void PrintTo(const Variant& value, std::ostream* os)
{
    if (value.isNull())
        *os << "null";
    else
        *os << value.toString().toStdString();
}
} // namespace vdb
