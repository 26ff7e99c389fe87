#pragma once

#include "Driver.h"
#include "Variant.h"

#include <QtGlobal>
#include <memory>
#include <vector>

namespace vdb {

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

    // A new row holding the cursor's current row.
    RowId addFromCursor(const Cursor& cursor);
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
        std::vector<char> bytes;
        quint32 rows = 0;          // rows the block holds
    };

    RowId allocate();
    static void locate(RowId row, size_t& block, quint32& slot);
    static quint32 blockRows(size_t block);
    void prepareBlock(size_t block);
    void put(Block& b, size_t cell, const CellView& view);
    void put(Block& b, size_t cell, const Variant& v);
    Variant build(const Block& b, size_t cell) const;

    int width_ = 0;
    RowId next_ = 0;
    std::vector<Block> blocks_;
};

} // namespace vdb
