#pragma once

#include "Variant.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace vdb {

// Text and binary contents of a block's rows, end to end; grows by doubling
// and is never zero-filled.
struct RowBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t capacity = 0;
    void reserve(size_t bytes);
    size_t append(const char* bytes, size_t count)
    {
        if (size + count > capacity) reserve(std::max(capacity * 2, size + count));
        if (count > 0) std::memcpy(data.get() + size, bytes, count);
        const size_t offset = size;
        size += count;
        return offset;
    }
};

// Writes one row of a RowStore, column after column, from the first: a
// cursor hands its values over through it without building Variants. A row
// writes exactly the store's width of values.
class RowWriter {
public:
    int width() const { return width_; }

    void null() { put(Variant::Kind::Null, 0); }
    // A Float, DateTime (its days) or Bool (0 or 1).
    void number(Variant::Kind kind, double value) { put(kind, std::bit_cast<quint64>(value)); }
    // A String (UTF-8) or Blob.
    void bytes(Variant::Kind kind, const char* data, qsizetype size)
    {
        // Offsets and sizes are kept in 32 bits each.
        if (((bytes_->size + size_t(size)) >> 32) != 0) tooLarge();
        const size_t offset = bytes_->append(data, size_t(size));
        put(kind, (quint64(offset) << 32) | quint64(size));
    }
    void value(const Variant& v);

private:
    friend class RowStore;
    RowWriter(quint8* tags, quint64* cells, RowBytes* bytes, int width)
        : tags_(tags), cells_(cells), bytes_(bytes), width_(width)
    {
    }
    void put(Variant::Kind kind, quint64 payload)
    {
        tags_[next_] = quint8(kind);
        cells_[next_] = payload;
        ++next_;
    }
    [[noreturn]] static void tooLarge();

    quint8* tags_;
    quint64* cells_;
    RowBytes* bytes_;
    int width_;
    int next_ = 0;
};

// The rows of a dataset in compact typed cells: per row one tag byte and
// eight bytes per column (a number inline, or where its text or binary
// content lies in the block's byte area). Rows live in blocks that grow from
// small to a fixed size, so a small result stays small and a large one costs
// no allocation per row; a Variant is built only when a value is read.
// reset() forgets every row but keeps the memory, so a dataset that is
// closed and opened again writes into pages it already has.
class RowStore {
public:
    using RowId = quint32;
    static constexpr RowId noRow = ~RowId(0);

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Forgets every row; the next rows have `width` columns.
    void reset(int width);
    int width() const { return width_; }

    // A new row holding what `write(RowWriter&)` writes into it; a row whose
    // writing fails is given back, its bytes included.
    template <class Write> RowId addRow(Write&& write);
    // A new row holding the values (as many as the width).
    RowId add(const std::vector<Variant>& values);
    // Replaces the values of a row.
    void set(RowId row, const std::vector<Variant>& values);

    Variant value(RowId row, int column) const;
    std::vector<Variant> values(RowId row) const;
    bool sameValues(RowId row, const std::vector<Variant>& values) const;

private:
    struct Block {
        std::unique_ptr<quint64[]> cells;
        std::unique_ptr<quint8[]> tags;
        size_t cellCapacity = 0;   // cells allocated (rows × width of the opening that made them)
        RowBytes bytes;
        quint32 rows = 0;          // rows the block holds
    };

    // Blocks hold 16, 32, ... 2048 rows, then 4096 each.
    static constexpr quint32 firstBlockRows = 16;
    static constexpr size_t growingBlocks = 8;
    static constexpr quint32 growingRows = firstBlockRows * ((1u << growingBlocks) - 1);
    static constexpr quint32 fixedBlockRows = firstBlockRows << growingBlocks;

    struct Place {
        size_t block = 0;
        quint32 slot = 0;
    };
    static Place locate(RowId row)
    {
        if (row < growingRows) {
            const size_t block = size_t(std::bit_width(row / firstBlockRows + 1) - 1);
            return {block, row - firstBlockRows * ((1u << block) - 1)};
        }
        return {growingBlocks + (row - growingRows) / fixedBlockRows, (row - growingRows) % fixedBlockRows};
    }
    static quint32 blockRows(size_t block);
    Place allocate();
    [[noreturn]] static void tooManyRows();
    void prepareBlock(size_t block);
    RowWriter writerOf(Place place);
    [[gnu::always_inline]] static Variant build(const Block& b, size_t cell)
    {
        const quint64 payload = b.cells[cell];
        switch (Variant::Kind(b.tags[cell])) {
        case Variant::Kind::Null: break;
        case Variant::Kind::Bool: return Variant(std::bit_cast<double>(payload) != 0);
        case Variant::Kind::Float: return Variant(std::bit_cast<double>(payload));
        case Variant::Kind::DateTime: return Variant(DateTime{std::bit_cast<double>(payload)});
        case Variant::Kind::String:
            return Variant(QString::fromUtf8(b.bytes.data.get() + (payload >> 32), qsizetype(payload & 0xFFFFFFFFu)));
        case Variant::Kind::Blob:
            return Variant(QByteArray(b.bytes.data.get() + (payload >> 32), qsizetype(payload & 0xFFFFFFFFu)));
        }
        return {};
    }

    int width_ = 0;
    RowId next_ = 0;
    std::vector<Block> blocks_;
};

template <class Write> RowStore::RowId RowStore::addRow(Write&& write)
{
    const Place place = allocate();
    Block& b = blocks_[place.block];
    const size_t bytesBefore = b.bytes.size;
    try {
        RowWriter writer = writerOf(place);
        write(writer);
    } catch (...) {
        --next_;
        b.rows = place.slot;
        b.bytes.size = bytesBefore;
        throw;
    }
    return next_ - 1;
}

inline RowWriter RowStore::writerOf(Place place)
{
    Block& b = blocks_[place.block];
    const size_t first = size_t(place.slot) * size_t(width_);
    return RowWriter(b.tags.get() + first, b.cells.get() + first, &b.bytes, width_);
}

inline RowStore::Place RowStore::allocate()
{
    if (next_ == noRow) tooManyRows();
    const Place place = locate(next_);
    if (place.slot == 0) prepareBlock(place.block);
    blocks_[place.block].rows = place.slot + 1;
    ++next_;
    return place;
}

[[gnu::always_inline]] inline Variant RowStore::value(RowId row, int column) const
{
    const Place place = locate(row);
    return build(blocks_[place.block], size_t(place.slot) * size_t(width_) + size_t(column));
}

} // namespace vdb
