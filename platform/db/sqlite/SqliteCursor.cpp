#include "SqliteCursor.h"

#include "../Errors.h"
#include "../RowStore.h"
#include "SqliteValues.h"

#include <sqlite3.h>

namespace vdb::sqlite {

void SqliteCursor::ValueCopy::operator()(sqlite3_value* v) const
{
    sqlite3_value_free(v);
}

SqliteCursor::SqliteCursor(PreparedStatement statement, std::vector<ColumnInfo>& declared,
                           const std::vector<oracle::ColumnSource>& sources)
    : statement_(std::move(statement))
{
    // Stepping now reports a failing statement when it is opened, and has
    // the engine compile again a statement prepared before the tables last
    // changed, so that it is described as they now stand.
    liveRowPending_ = stepLive();
    if (declared.empty()) declared = declaredColumns(statement_.get(), sources);
    columns_ = declared;
    readAheadForComputedKinds();
    kinds_.reserve(columns_.size());
    for (const ColumnInfo& c : columns_) kinds_.push_back(c.kind);
}

bool SqliteCursor::stepLive()
{
    bool row = false;
    try {
        row = statement_.step();
    } catch (...) {
        exhausted_ = true;
        throw;
    }
    if (!row) {
        // The end: release the statement's read lock at once; it is never
        // stepped again (a further step would run it anew).
        exhausted_ = true;
        statement_.reset();
    }
    return row;
}

SqliteCursor::~SqliteCursor() = default;

std::vector<ColumnInfo> SqliteCursor::declaredColumns(sqlite3_stmt* stmt, const std::vector<oracle::ColumnSource>& sources)
{
    const int count = sqlite3_column_count(stmt);
    const bool sourcesFit = int(sources.size()) == count;
    std::vector<ColumnInfo> columns;
    columns.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ColumnInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // A row identifier comes back under the engine's own spelling.
        if (info.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) info.name = QStringLiteral("ROWID");
        info.kind = kindOfDeclaredType(sqlite3_column_decltype(stmt, i), info.size);
        if (info.kind == ColumnKind::Float)
            declaredPrecision(sqlite3_column_decltype(stmt, i), info.precision, info.scale);
        if (info.kind == ColumnKind::Unknown && sourcesFit) {
            const oracle::ColumnSource& source = sources[size_t(i)];
            int declared = 0;
            info.kind = kindOfSource(sqlite3_db_handle(stmt), source, declared);
            info.size = source.width; // resolved with the translation
        }
        columns.push_back(info);
    }
    return columns;
}

void SqliteCursor::readAheadForComputedKinds()
{
    sqlite3_stmt* stmt = statement_.get();
    const auto unresolved = [&] {
        for (const ColumnInfo& c : columns_)
            if (c.kind == ColumnKind::Unknown) return true;
        return false;
    };
    while (liveRowPending_ && unresolved()) {
        for (int i = 0; i < int(columns_.size()); ++i)
            if (columns_[i].kind == ColumnKind::Unknown) columns_[i].kind = kindOfValue(sqlite3_column_value(stmt, i));
        if (!unresolved()) break;
        Row row;
        row.reserve(columns_.size());
        for (int i = 0; i < int(columns_.size()); ++i) {
            sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(stmt, i));
            if (!copy) throw DatabaseError(QStringLiteral("out of memory"));
            row.emplace_back(copy);
        }
        ahead_.push_back(std::move(row));
        liveRowPending_ = stepLive();
    }
    for (ColumnInfo& c : columns_)
        if (c.kind == ColumnKind::Unknown) c.kind = ColumnKind::String;
}

bool SqliteCursor::next()
{
    if (onAheadRow_) {
        ahead_.pop_front();
        onAheadRow_ = false;
    }
    if (!ahead_.empty()) {
        onAheadRow_ = true;
        return true;
    }
    if (liveRowPending_) {
        // The row stepped to at the opening or while reading ahead is now
        // current; the next call steps past it.
        liveRowPending_ = false;
        return true;
    }
    return !exhausted_ && stepLive();
}

Variant SqliteCursor::value(int column) const
{
    if (column < 0 || column >= int(columns_.size()))
        throw DatabaseError(QStringLiteral("Column index %1 out of range").arg(column));
    const ColumnKind kind = columns_[size_t(column)].kind;
    if (onAheadRow_) return readValue(ahead_.front()[size_t(column)].get(), kind);
    return readValue(sqlite3_column_value(statement_.get(), column), kind);
}

void SqliteCursor::checkRowWidth(int width) const
{
    if (width > int(columns_.size()))
        throw DatabaseError(QStringLiteral("Row of %1 columns from a result of %2").arg(width).arg(columns_.size()));
}

void SqliteCursor::writeRow(RowWriter& row) const
{
    checkRowWidth(row.width());
    if (!onAheadRow_) return sqlite::writeRow(statement_.get(), kinds_.data(), row);
    std::vector<sqlite3_value*> values;
    for (const auto& value : ahead_.front()) values.push_back(value.get());
    sqlite::writeRow(values, kinds_.data(), row);
}

// The rows stepped and written without a virtual call per row; a live row
// goes straight from the statement into the store.
int SqliteCursor::readInto(RowStore& store, std::vector<quint32>& ids, int count)
{
    checkRowWidth(store.width());
    int read = 0;
    for (; read < count && SqliteCursor::next(); ++read) {
        ids.push_back(store.addRow([this](RowWriter& row) {
            if (onAheadRow_) SqliteCursor::writeRow(row);
            else sqlite::writeRow(statement_.get(), kinds_.data(), row);
        }));
    }
    return read;
}

} // namespace vdb::sqlite
