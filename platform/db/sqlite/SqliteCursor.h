#pragma once

#include "../Driver.h"
#include "../oracle/SelectList.h"
#include "SqliteDatabase.h"

#include <QList>
#include <deque>
#include <memory>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace vdb::sqlite {

// A forward-only result over a prepared statement. Declared column types
// give the column kinds; a computed column takes the kind the statement
// gives it (its source), else the kind of its first non-null value, for
// which the first rows may be read ahead and kept.
class SqliteCursor : public Cursor {
public:
    // `declared`: the statement's columns as declaredColumns describes them
    // from `sources`; when empty, the cursor describes them and fills it.
    SqliteCursor(PreparedStatement statement, std::vector<ColumnInfo>& declared,
                 const std::vector<oracle::ColumnSource>& sources);
    ~SqliteCursor() override;

    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    bool next() override;
    Variant value(int column) const override;
    void writeRow(RowWriter& row) const override;
    int readInto(RowStore& store, std::vector<quint32>& ids, int count) override;

private:
    // The columns of a prepared statement's result: names, and the kinds
    // and sizes their declared types or their `sources` give (where each
    // select-list item comes from, for computed columns; ignored when their
    // count does not fit the columns). A kind that only values can tell
    // stays Unknown. The same for every opening of the statement while the
    // tables stay as they are.
    static std::vector<ColumnInfo> declaredColumns(sqlite3_stmt* stmt, const std::vector<oracle::ColumnSource>& sources);

    struct ValueCopy {
        void operator()(sqlite3_value* v) const;
    };
    using Row = std::vector<std::unique_ptr<sqlite3_value, ValueCopy>>;

    void readAheadForComputedKinds();
    void checkRowWidth(int width) const;
    bool stepLive();

    PreparedStatement statement_;
    std::vector<ColumnInfo> columns_;
    std::vector<ColumnKind> kinds_; // of columns_, side by side for reading rows
    std::deque<Row> ahead_; // rows read before the current live row
    bool onAheadRow_ = false; // the current row is ahead_.front()
    bool liveRowPending_ = false; // the statement holds a row not yet visited
    bool exhausted_ = false; // the statement returned its last row
};

} // namespace vdb::sqlite
