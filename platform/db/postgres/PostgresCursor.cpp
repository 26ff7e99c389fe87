/*
 * Reads a statement's rows through a server-side cursor in chunks of 500 and turns the server's
 * text into values or row cells. A new cursor registers with the session, takes or fetches its
 * first chunk, and reuses or replaces the statement's column description. Rows are then read from
 * the front chunk while later chunks queue behind it, so the session can have the rest pulled into
 * memory without moving the current row. The end of the rows, a failed fetch and a lost connection
 * are kept as separate states, because only the first may look like a normal end to the reader.
 */
#include "PostgresCursor.h"

#include "../Errors.h"
#include "../RowStore.h"
#include "PgCatalogue.h"
#include "PgErrors.h"

#include <libpq-fe.h>

#include <charconv>

namespace vdb::postgres {

namespace {

// A number in the server's text form (numeric, integer or float) read
// whole; false for a text it cannot read whole, which readValue then reads.
bool parseNumber(const char* text, int length, double& value)
{
    // A number that stops early ("12x") or lies outside the range of a double, such as a numeric
    // of 400 digits, gives false here.
    const auto [end, error] = std::from_chars(text, text + length, value);
    return error == std::errc() && end == text + length;
}

// Dates, binaries and booleans end up as Converted; a boolean is of kind Float too, so the kind
// alone cannot decide.
PgColumns::Reading readingOf(ColumnKind kind, unsigned int type)
{
    switch (kind) {
    case ColumnKind::String:
    case ColumnKind::Memo:
    case ColumnKind::Unknown: return PgColumns::Reading::Text;
    default: return comesAsDecimalText(kind, type) ? PgColumns::Reading::Number : PgColumns::Reading::Converted;
    }
}

// The width of the text column that a source names, from the server's
// catalogue; 0 when none of its tables holds it as a text of a stated width.
int declaredTextWidth(PgSession& session, const oracle::ColumnSource& source)
{
    const std::optional<DeclaredColumn> column = declaredColumn(session, source);
    if (!column) return 0;
    const ColumnInfo info = columnInfo(source.column, column->type, column->modifier, true);
    // A varchar(20) column gives 20, while a table's text column is a Memo and gives 0.
    return info.kind == ColumnKind::String ? info.size : 0;
}

} // namespace

std::shared_ptr<const PgColumns> PgColumns::describe(const pg_result* result,
    const std::vector<oracle::ColumnSource>& sources, const WidthLookup& declaredWidth)
{
    auto d = std::make_shared<PgColumns>();
    const size_t count = size_t(PQnfields(result));
    d->columns.reserve(count);
    for (int i = 0; i < int(count); ++i) {
        // The names are copied, since libpq's strings go with their result and the description
        // outlives it.
        d->names_.emplace_back(PQfname(result, i));
        d->types.push_back(PQftype(result, i));
        d->modifiers_.push_back(PQfmod(result, i));
        d->tables_.push_back(PQftable(result, i));
        d->columns.push_back(columnInfo(QString::fromUtf8(d->names_.back()), d->types.back(), d->modifiers_.back(),
                                        d->tables_.back() != InvalidOid));
        d->readings.push_back(readingOf(d->columns.back().kind, d->types.back()));
        ColumnInfo& column = d->columns.back();
        // Sources pair with columns by position, so they are used only when the counts agree; an
        // item that expands to several columns breaks the pairing, and the sizes from columnInfo
        // then stay.
        if (column.kind == ColumnKind::String && d->tables_.back() == InvalidOid && sources.size() == count) {
            const oracle::ColumnSource& source = sources[size_t(i)];
            // A stated width wins without a lookup, and a source with neither width nor tables
            // stays 0; only width 0 with tables asks the catalogue.
            column.size = source.width || source.tables.isEmpty() ? source.width : declaredWidth(source);
        }
    }
    return d;
}

bool PgColumns::describes(const pg_result* result) const
{
    // The counts must agree first, as the loop indexes both sides by the same number.
    if (PQnfields(result) != int(types.size())) return false;
    for (int i = 0; i < int(types.size()); ++i) {
        const size_t c = size_t(i);
        if (PQftype(result, i) != types[c] || PQfmod(result, i) != modifiers_[c] || PQftable(result, i) != tables_[c]
            || names_[c] != PQfname(result, i))
            return false;
    }
    return true;
}

QByteArray PostgresCursor::fetchStatement(const QByteArray& name)
{
    static const QByteArray head = "FETCH FORWARD " + QByteArray::number(chunkRows) + " FROM ";
    return joined({head, name});
}

PostgresCursor::PostgresCursor(std::shared_ptr<PgSession> session, QByteArray name, Result firstChunk,
                               std::shared_ptr<const PgColumns>& described, const std::vector<oracle::ColumnSource>& sources)
    : session_(std::move(session))
    , name_(std::move(name))
{
    session_->addCursor(this);
    try {
        if (firstChunk)
            take(std::move(firstChunk));
        else
            fetchChunk();
    } catch (...) {
        // A constructor that throws runs no destructor, so the cursor has to be closed here; after
        // a failed fetchChunk it already is, and the call does nothing.
        closeOnServer();
        throw;
    }
    const pg_result* first = chunks_.front().get();
    // The slot is given a new description rather than having the old one changed, so cursors still
    // open on the old one keep theirs.
    if (!described || !described->describes(first))
        described = PgColumns::describe(
            first, sources, [this](const oracle::ColumnSource& source) { return declaredTextWidth(*session_, source); });
    columns_ = described;
}

PostgresCursor::~PostgresCursor()
{
    closeOnServer();
}

void PostgresCursor::fetchChunk()
{
    if (lost_)
        throw DatabaseError(lostConnectionWording(QStringLiteral("the rest of the rows could not be read")));
    if (!failure_.isEmpty()) throw DatabaseError(failure_);
    const QByteArray sql = fetchStatement(name_);
    Result chunk;
    try {
        session_->guarded([&] { chunk = session_->run(sql); }, this);
    } catch (const DatabaseError& e) {
        // The server cannot go on with a cursor whose fetch failed, and
        // the connection's next write must not try: later reads say why.
        if (!lost_) failure_ = e.message();
        closeOnServer();
        throw;
    }
    take(std::move(chunk));
}

void PostgresCursor::take(Result chunk)
{
    // Only a short chunk proves the end: 1000 rows take three fetches, of 500, 500 and 0 rows, and
    // the last closes the cursor.
    const bool last = PQntuples(chunk.get()) < chunkRows;
    chunks_.push_back(std::move(chunk));
    if (last) closeOnServer();
}

void PostgresCursor::closeOnServer()
{
    if (!serverOpen_) return;
    // Cleared before the session is called, so a later call returns at once.
    serverOpen_ = false;
    if (lost_)
        session_->removeCursor(this);
    else
        session_->closeCursor(this, name_);
}

void PostgresCursor::keepRest()
{
    while (serverOpen_) fetchChunk();
}

void PostgresCursor::connectionLost()
{
    // A cursor already read to its end has all its rows in memory and is not lost.
    lost_ = serverOpen_;
    serverOpen_ = false;
}

// Moves to the next row, dropping the front chunk once a later one is there. After row 499 of a
// full single chunk, row_ becomes 500, a fetch appends a chunk, the old one is popped and row_
// restarts at 0.
bool PostgresCursor::next()
{
    ++row_;
    for (;;) {
        if (!chunks_.empty() && row_ < PQntuples(chunks_.front().get())) return true;
        if (chunks_.size() > 1) {
            chunks_.pop_front();
            row_ = 0;
            continue;
        }
        // With a lost connection or a failed fetch the loop goes on to fetchChunk, which throws,
        // so a cut-off result never passes for a complete one. Rows already in memory are handed
        // out first.
        if (!serverOpen_ && !lost_ && failure_.isEmpty()) return false;
        fetchChunk();
    }
}

// Gives null for an SQL null and leaves length as it was. The bytes belong to the front chunk, so
// the pointer holds only until next() drops that chunk.
const char* PostgresCursor::field(int column, int& length) const
{
    if (column < 0 || column >= int(columns_->columns.size()))
        throw DatabaseError(QStringLiteral("Column index %1 out of range").arg(column));
    const pg_result* chunk = currentChunk();
    if (PQgetisnull(chunk, row_, column)) return nullptr;
    length = PQgetlength(chunk, row_, column);
    return PQgetvalue(chunk, row_, column);
}

Variant PostgresCursor::value(int column) const
{
    int length = 0;
    const char* text = field(column, length);
    if (!text) return {};
    return readValue(text, length, columns_->columns[size_t(column)].kind, columns_->types[size_t(column)]);
}

const pg_result* PostgresCursor::currentChunk() const
{
    // Covers reading before the first next(), when row_ is -1, and after the end, when it is past
    // the last row.
    if (chunks_.empty() || row_ < 0 || row_ >= PQntuples(chunks_.front().get()))
        throw DatabaseError(QStringLiteral("No current row"));
    return chunks_.front().get();
}

void PostgresCursor::writeRow(RowWriter& row) const
{
    const pg_result* chunk = currentChunk();
    const PgColumns& described = *columns_;
    // A row narrower than the result is allowed and takes the first columns only.
    if (row.width() > int(described.columns.size()))
        throw DatabaseError(QStringLiteral("Column index %1 out of range").arg(described.columns.size()));
    for (int column = 0; column < row.width(); ++column) {
        // A null and Oracle's '' both come as no bytes; no other value of
        // the text format is empty (a binary is at least "\x").
        const int length = PQgetlength(chunk, row_, column);
        if (length == 0) {
            row.null();
            continue;
        }
        const char* text = PQgetvalue(chunk, row_, column);
        const size_t c = size_t(column);
        switch (described.readings[c]) {
        case PgColumns::Reading::Text:
            // The server's bytes are UTF-8 already: no conversion.
            row.bytes(Variant::Kind::String, text, length);
            break;
        case PgColumns::Reading::Number:
            if (double number = 0; parseNumber(text, length, number)) {
                row.number(Variant::Kind::Float, number);
                break;
            }
            [[fallthrough]];
        case PgColumns::Reading::Converted:
            row.value(readValue(text, length, described.columns[c].kind, described.types[c]));
            break;
        }
    }
}

int PostgresCursor::readInto(RowStore& store, std::vector<quint32>& ids, int count)
{
    int read = 0;
    // The count is tested before next(), so a full batch does not skip a row: 1200 rows read 500
    // at a time give 500, 500 and 200.
    for (; read < count && next(); ++read) ids.push_back(store.addRow([this](RowWriter& row) { writeRow(row); }));
    return read;
}

} // namespace vdb::postgres
