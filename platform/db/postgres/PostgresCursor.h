#pragma once

#include "../Driver.h"
#include "../oracle/SelectList.h"
#include "PgSession.h"

#include <functional>

#include <deque>
#include <memory>

namespace vdb::postgres {

// The columns of a result as the server described them, and how each
// column's text becomes a cell: as it comes (texts), parsed in place
// (numbers), or through readValue (dates, booleans, binaries). A computed
// text column (one that is no table's) has the width that the rule of
// oracle/SelectList.h gives its select-list item, as on every engine, not
// the server's. A statement keeps the description of its last opening,
// which its next opening takes again while the server describes the same
// names, types and modifiers.
struct PgColumns {
    enum class Reading : quint8 { Text, Number, Converted };

    std::vector<ColumnInfo> columns;
    std::vector<unsigned int> types;
    std::vector<Reading> readings;

    // `sources`: the statement's select list; `declaredWidth` gives the
    // width of the table column a source names.
    using WidthLookup = std::function<int(const oracle::ColumnSource&)>;
    static std::shared_ptr<const PgColumns> describe(const pg_result* result,
        const std::vector<oracle::ColumnSource>& sources, const WidthLookup& declaredWidth);
    bool describes(const pg_result* result) const;

private:
    std::vector<QByteArray> names_;
    std::vector<int> modifiers_;
    std::vector<unsigned int> tables_;
};

// A forward-only result over a server-side cursor, fetched in chunks of
// `chunkRows` rows as the caller reads: the first rows come without the
// server reading the whole result. The server-side cursor lives in a
// transaction (the caller's, or one the driver begins for reading) and
// reads its statement's snapshot; before that transaction ends the cursor
// keeps its rest in memory (keepRest), so it never loses rows and never
// sees a later change.
class PostgresCursor final : public Cursor, private OpenCursor {
public:
    static constexpr int chunkRows = 500;

    // The statement that fetches the next chunk of the cursor `name`.
    static QByteArray fetchStatement(const QByteArray& name);
    // `name` is a cursor already declared on the session; `firstChunk` is
    // the result of its first fetchStatement when the caller ran it, else
    // the first chunk is fetched here, so a statement that fails on its
    // first rows fails when opened.
    // `described` is the statement's slot for the description of its
    // columns (PgColumns), read and written here; `sources` its select list.
    PostgresCursor(std::shared_ptr<PgSession> session, QByteArray name, Result firstChunk,
                   std::shared_ptr<const PgColumns>& described, const std::vector<oracle::ColumnSource>& sources);
    ~PostgresCursor() override;

    const std::vector<ColumnInfo>& columns() const override { return columns_->columns; }
    bool next() override;
    Variant value(int column) const override;
    void writeRow(RowWriter& row) const override;
    int readInto(RowStore& store, std::vector<quint32>& ids, int count) override;

private:
    void keepRest() override;
    void connectionLost() override;
    void fetchChunk();
    void take(Result chunk);
    void closeOnServer();
    const char* field(int column, int& length) const;
    const pg_result* currentChunk() const;

    std::shared_ptr<PgSession> session_;
    QByteArray name_;
    std::deque<Result> chunks_; // the front one holds the current row
    int row_ = -1;
    bool serverOpen_ = true;
    bool lost_ = false;
    QString failure_; // a fetch failed with it: the rest cannot be read
    std::shared_ptr<const PgColumns> columns_;
};

} // namespace vdb::postgres
