#include "PostgresCursor.h"

#include "../Errors.h"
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

CellView PostgresCursor::cell(int column) const
{
    int length = 0;
    const char* text = field(column, length);
    CellView view;
    if (!text) return view;
    const ColumnKind kind = columns_[size_t(column)].kind;
    if (kind == ColumnKind::String || kind == ColumnKind::Memo || kind == ColumnKind::Unknown) {
        // The server's bytes are UTF-8 already: no copy.
        if (length == 0) return view;
        view.kind = Variant::Kind::String;
        view.bytes = text;
        view.size = length;
        return view;
    }
    const Variant v = readValue(text, length, kind, types_[size_t(column)]);
    view.kind = v.kind();
    switch (view.kind) {
    case Variant::Kind::Float: view.number = v.toFloat(); break;
    case Variant::Kind::DateTime: view.number = v.toDateTime().days; break;
    case Variant::Kind::Bool: view.number = v.toBool() ? 1 : 0; break;
    case Variant::Kind::String:
    case Variant::Kind::Blob:
        scratch_ = view.kind == Variant::Kind::Blob ? v.toBytes() : v.toString().toUtf8();
        view.bytes = scratch_.constData();
        view.size = scratch_.size();
        break;
    case Variant::Kind::Null: break;
    }
    return view;
}

} // namespace vdb::postgres
