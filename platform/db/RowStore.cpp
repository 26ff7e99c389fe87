/*
 * Grows and rewinds the memory behind the rows, and carries whole rows between Variants and cells.
 * A new row first takes its place, which prepares a block when the row is the block's first; then
 * a RowWriter fills its cells column by column. An existing row is located by its number alone, so
 * locate() and blockRows() must agree on the block sizes.
 */
#include "RowStore.h"

#include "Errors.h"

namespace vdb {

void RowBytes::reserve(size_t bytes)
{
    if (bytes <= capacity) return;
    auto grown = std::make_unique_for_overwrite<char[]>(bytes);
    // Before the first growth data is null, which memcpy must not be given even for zero bytes.
    if (size > 0) std::memcpy(grown.get(), data.get(), size);
    data = std::move(grown);
    capacity = bytes;
}

quint32 RowStore::blockRows(size_t block)
{
    return block < growingBlocks ? firstBlockRows << block : fixedBlockRows;
}

void RowStore::reset(int width)
{
    width_ = width;
    next_ = 0;
    for (Block& b : blocks_) {
        // Blocks stay allocated; with size at zero the next contents overwrite the old from the
        // start of the area.
        b.bytes.size = 0;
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
    // An opening with fewer columns reuses the arrays. Replacing them loses nothing, as a block is
    // prepared only for its first row.
    if (b.cellCapacity < cells) {
        b.cells = std::make_unique_for_overwrite<quint64[]>(cells);
        b.tags = std::make_unique_for_overwrite<quint8[]>(cells);
        b.cellCapacity = cells;
    }
    size_t usedBytes = 0;
    size_t usedRows = 0;
    for (size_t i = 0; i < block; ++i) {
        usedBytes += blocks_[i].bytes.size;
        usedRows += blocks_[i].rows;
    }
    // Average bytes per earlier row times this block's rows, plus an eighth and 64: 1600 bytes in
    // the first 16 rows give the next 32 rows 3200 + 400 + 64 = 3664. The first block has no
    // average and grows as it is filled.
    if (usedRows > 0) b.bytes.reserve(usedBytes * rows / usedRows + usedBytes * rows / usedRows / 8 + 64);
}

void RowStore::tooManyRows()
{
    throw DataSetError(QStringLiteral("Too many rows"));
}

void RowWriter::value(const Variant& v)
{
    switch (v.kind()) {
    case Variant::Kind::Null: null(); break;
    case Variant::Kind::Bool: number(Variant::Kind::Bool, v.toBool() ? 1 : 0); break;
    case Variant::Kind::Float: number(Variant::Kind::Float, v.toFloat()); break;
    case Variant::Kind::DateTime: number(Variant::Kind::DateTime, v.toDateTime().days); break;
    case Variant::Kind::String: {
        const QByteArray text = v.toString().toUtf8();
        bytes(Variant::Kind::String, text.constData(), text.size());
        break;
    }
    case Variant::Kind::Blob: {
        const QByteArray content = v.toBytes();
        bytes(Variant::Kind::Blob, content.constData(), content.size());
        break;
    }
    }
}

void RowWriter::tooLarge()
{
    // The limit is on the block's whole byte area, so a small value can meet it too.
    throw DataSetError(QStringLiteral("Value too large"));
}

RowStore::RowId RowStore::add(const std::vector<Variant>& values)
{
    return addRow([&](RowWriter& row) {
        for (int i = 0; i < width_; ++i) row.value(values[size_t(i)]);
    });
}

void RowStore::set(RowId row, const std::vector<Variant>& values)
{
    // New text and binary contents are appended to the block's area; the replaced ones keep their
    // room until reset().
    RowWriter writer = writerOf(locate(row));
    for (int i = 0; i < width_; ++i) writer.value(values[size_t(i)]);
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
