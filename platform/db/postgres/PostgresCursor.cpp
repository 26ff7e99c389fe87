#include "PostgresCursor.h"

#include "../Errors.h"
#include "../RowStore.h"
#include "PgErrors.h"

#include <libpq-fe.h>

namespace vdb::postgres {

PostgresCursor::PostgresCursor(std::shared_ptr<PgSession> session, QByteArray name)
    : session_(std::move(session))
    , name_(std::move(name))
{
    session_->addCursor(this);
    try {
        fetchChunk();
    } catch (...) {
        closeOnServer();
        throw;
    }
    describeColumns(chunks_.front().get());
}

PostgresCursor::~PostgresCursor()
{
    closeOnServer();
}

void PostgresCursor::describeColumns(const pg_result* result)
{
    const int count = PQnfields(result);
    columns_.reserve(size_t(count));
    types_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        types_.push_back(PQftype(result, i));
        columns_.push_back(columnInfo(QString::fromUtf8(PQfname(result, i)), PQftype(result, i), PQfmod(result, i)));
    }
}

void PostgresCursor::fetchChunk()
{
    if (lost_)
        throw DatabaseError(lostConnectionWording(QStringLiteral("the rest of the rows could not be read")));
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(chunkRows) + " FROM " + name_;
    Result chunk;
    session_->guarded([&] { chunk = session_->run(sql); });
    const bool last = PQntuples(chunk.get()) < chunkRows;
    chunks_.push_back(std::move(chunk));
    if (last) closeOnServer();
}

void PostgresCursor::closeOnServer()
{
    if (!serverOpen_) return;
    serverOpen_ = false;
    if (!lost_) session_->runQuietly(("CLOSE " + name_).constData());
    session_->removeCursor(this);
}

void PostgresCursor::keepRest()
{
    while (serverOpen_) fetchChunk();
}

void PostgresCursor::connectionLost()
{
    lost_ = serverOpen_;
    serverOpen_ = false;
}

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
        if (!serverOpen_ && !lost_) return false;
        fetchChunk();
    }
}

const char* PostgresCursor::field(int column, int& length) const
{
    if (column < 0 || column >= int(columns_.size()))
        throw DatabaseError(QStringLiteral("Column index %1 out of range").arg(column));
    if (chunks_.empty() || row_ < 0 || row_ >= PQntuples(chunks_.front().get()))
        throw DatabaseError(QStringLiteral("No current row"));
    const pg_result* chunk = chunks_.front().get();
    if (PQgetisnull(chunk, row_, column)) return nullptr;
    length = PQgetlength(chunk, row_, column);
    return PQgetvalue(chunk, row_, column);
}

Variant PostgresCursor::value(int column) const
{
    int length = 0;
    const char* text = field(column, length);
    if (!text) return {};
    return readValue(text, length, columns_[size_t(column)].kind, types_[size_t(column)]);
}

void PostgresCursor::writeRow(RowWriter& row) const
{
    for (int column = 0; column < row.width(); ++column) {
        int length = 0;
        const char* text = field(column, length);
        const ColumnKind kind = columns_[size_t(column)].kind;
        const bool textKind = kind == ColumnKind::String || kind == ColumnKind::Memo || kind == ColumnKind::Unknown;
        if (!text || (textKind && length == 0)) {
            row.null();
        } else if (textKind) {
            // The server's bytes are UTF-8 already: no conversion.
            row.bytes(Variant::Kind::String, text, length);
        } else {
            row.value(readValue(text, length, kind, types_[size_t(column)]));
        }
    }
}

} // namespace vdb::postgres
