#include "RowStore.h"

#include "Errors.h"

#include <bit>
#include <cstring>

namespace vdb {

namespace {

// Blocks hold 16, 32, ... 2048 rows, then 4096 each.
constexpr quint32 firstBlockRows = 16;
constexpr size_t growingBlocks = 8;
constexpr quint32 growingRows = firstBlockRows * ((1u << growingBlocks) - 1);   // rows of the growing blocks
constexpr quint32 fixedBlockRows = firstBlockRows << growingBlocks;

using Kind = Variant::Kind;

quint64 bitsOf(double v)
{
    return std::bit_cast<quint64>(v);
}

double numberOf(quint64 bits)
{
    return std::bit_cast<double>(bits);
}

} // namespace

quint32 RowStore::blockRows(size_t block)
{
    return block < growingBlocks ? firstBlockRows << block : fixedBlockRows;
}

void RowStore::locate(RowId row, size_t& block, quint32& slot)
{
    if (row < growingRows) {
        block = size_t(std::bit_width(row / firstBlockRows + 1) - 1);
        slot = row - firstBlockRows * ((1u << block) - 1);
    } else {
        block = growingBlocks + (row - growingRows) / fixedBlockRows;
        slot = (row - growingRows) % fixedBlockRows;
    }
}

void RowStore::reset(int width)
{
    width_ = width;
    next_ = 0;
    for (Block& b : blocks_) {
        b.bytes.clear();
        b.rows = 0;
    }
}

// Gives a block the room of its rows at the current width, keeping what it
// already has; the byte area is sized from what the rows so far needed.
void RowStore::prepareBlock(size_t block)
{
    if (block == blocks_.size()) blocks_.emplace_back();
    Block& b = blocks_[block];
    const size_t rows = blockRows(block);
    const size_t cells = rows * size_t(width_);
    if (b.cellCapacity < cells) {
        b.cells = std::make_unique_for_overwrite<quint64[]>(cells);
        b.tags = std::make_unique_for_overwrite<quint8[]>(cells);
        b.cellCapacity = cells;
    }
    size_t usedBytes = 0;
    size_t usedRows = 0;
    for (size_t i = 0; i < block; ++i) {
        usedBytes += blocks_[i].bytes.size();
        usedRows += blocks_[i].rows;
    }
    if (usedRows > 0) b.bytes.reserve(usedBytes * rows / usedRows + usedBytes * rows / usedRows / 8 + 64);
}

RowStore::RowId RowStore::allocate()
{
    if (next_ == noRow) throw DataSetError(QStringLiteral("Too many rows"));
    size_t block = 0;
    quint32 slot = 0;
    locate(next_, block, slot);
    if (slot == 0) prepareBlock(block);
    blocks_[block].rows = slot + 1;
    return next_++;
}

void RowStore::put(Block& b, size_t cell, const CellView& view)
{
    b.tags[cell] = quint8(view.kind);
    switch (view.kind) {
    case Kind::String:
    case Kind::Blob: {
        const size_t offset = b.bytes.size();
        if (offset > 0xFFFFFFFFu || quint64(view.size) > 0xFFFFFFFFu)
            throw DataSetError(QStringLiteral("Value too large"));
        b.bytes.insert(b.bytes.end(), view.bytes, view.bytes + view.size);
        b.cells[cell] = (quint64(offset) << 32) | quint64(view.size);
        break;
    }
    case Kind::Null: b.cells[cell] = 0; break;
    case Kind::Bool:
    case Kind::Float:
    case Kind::DateTime: b.cells[cell] = bitsOf(view.number); break;
    }
}

void RowStore::put(Block& b, size_t cell, const Variant& v)
{
    CellView view;
    view.kind = v.kind();
    QByteArray bytes;
    switch (view.kind) {
    case Kind::Null: break;
    case Kind::Bool: view.number = v.toBool() ? 1 : 0; break;
    case Kind::Float: view.number = v.toFloat(); break;
    case Kind::DateTime: view.number = v.toDateTime().days; break;
    case Kind::String: bytes = v.toString().toUtf8(); break;
    case Kind::Blob: bytes = v.toBytes(); break;
    }
    view.bytes = bytes.constData();
    view.size = bytes.size();
    put(b, cell, view);
}

Variant RowStore::build(const Block& b, size_t cell) const
{
    const quint64 payload = b.cells[cell];
    switch (Kind(b.tags[cell])) {
    case Kind::Null: break;
    case Kind::Bool: return Variant(numberOf(payload) != 0);
    case Kind::Float: return Variant(numberOf(payload));
    case Kind::DateTime: return Variant(DateTime{numberOf(payload)});
    case Kind::String:
        return Variant(QString::fromUtf8(b.bytes.data() + (payload >> 32), qsizetype(payload & 0xFFFFFFFFu)));
    case Kind::Blob:
        return Variant(QByteArray(b.bytes.data() + (payload >> 32), qsizetype(payload & 0xFFFFFFFFu)));
    }
    return {};
}

RowStore::RowId RowStore::addFromCursor(const Cursor& cursor)
{
    const RowId row = allocate();
    size_t block = 0;
    quint32 slot = 0;
    locate(row, block, slot);
    Block& b = blocks_[block];
    const size_t first = size_t(slot) * size_t(width_);
    for (int i = 0; i < width_; ++i) put(b, first + size_t(i), cursor.cell(i));
    return row;
}

RowStore::RowId RowStore::add(const std::vector<Variant>& values)
{
    const RowId row = allocate();
    set(row, values);
    return row;
}

void RowStore::set(RowId row, const std::vector<Variant>& values)
{
    size_t block = 0;
    quint32 slot = 0;
    locate(row, block, slot);
    Block& b = blocks_[block];
    const size_t first = size_t(slot) * size_t(width_);
    for (int i = 0; i < width_; ++i) put(b, first + size_t(i), values[size_t(i)]);
}

Variant RowStore::value(RowId row, int column) const
{
    size_t block = 0;
    quint32 slot = 0;
    locate(row, block, slot);
    return build(blocks_[block], size_t(slot) * size_t(width_) + size_t(column));
}

std::vector<Variant> RowStore::values(RowId row) const
{
    std::vector<Variant> all;
    all.reserve(size_t(width_));
    for (int i = 0; i < width_; ++i) all.push_back(value(row, i));
    return all;
}

bool RowStore::sameValues(RowId row, const std::vector<Variant>& values) const
{
    for (int i = 0; i < width_; ++i) {
        if (value(row, i) != values[size_t(i)]) return false;
    }
    return true;
}

} // namespace vdb
