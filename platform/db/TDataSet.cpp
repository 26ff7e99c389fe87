/*
 * Holds the rows of one opening as ids into a typed store, lists those ids in display order and
 * moves a current index over them. Open reads a first batch from the cursor; later batches come
 * through fetch, which tells the data sources. Edits collect in a separate buffer, and Post either
 * writes them through the update object at once or logs them as cached changes, whose old values
 * are kept as further rows of the same store. Navigation and inserts first settle a pending edit
 * through checkBrowseMode. Impl holds this state, and closing clears rows, log and buffer
 * together.
 */
#include "TDataSet.h"

#include "Errors.h"
#include "RowStore.h"
#include "TDataSource.h"
#include "TUpdateSQL.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace vdb {

namespace {

using Status = TDataSet::TUpdateStatus;
using RowId = RowStore::RowId;
constexpr RowId noRow = RowStore::noRow;

// A row with a logged cached change: its status and, unless inserted, a copy
// of the values it had when it was read.
struct RowMeta {
    Status status = Status::usUnmodified;
    RowId original = noRow;
};

// A cached change. A deleted row remembers the row that followed it, so that
// cancelling puts it back at its place.
struct Change {
    RowId record;
    TUpdateKind kind;
    // noRow when the deleted row was the last one, and for inserts and modifications.
    RowId next;
};

TFieldType fieldTypeOf(ColumnKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when ColumnKind grows.
    switch (kind) {
    case ColumnKind::Float: return TFieldType::ftFloat;
    case ColumnKind::String: return TFieldType::ftString;
    case ColumnKind::DateTime: return TFieldType::ftDateTime;
    case ColumnKind::Memo: return TFieldType::ftMemo;
    case ColumnKind::Blob: return TFieldType::ftBlob;
    case ColumnKind::Unknown: break;
    }
    return TFieldType::ftUnknown;
}

void fire(const TDataSetNotifyEvent& event, TDataSet* dataSet)
{
    // An event nobody has set is an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (event) event(dataSet);
}

} // namespace

// The dataset's working state, and at the same time the pending read that Open hands to the
// connection through holdRead; readRest is its side of that contract.
struct TDataSet::Impl : PendingRead {
    explicit Impl(TDataSet* owner) : q(owner) {}

    TDataSet* q;
    TDataSetState state = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields;
    // What FindField found for each name asked for since the fields were
    // last bound: grids ask for the same few names at every cell they draw.
    QHash<QString, TField*> foundFields;
    RowStore store;
    std::vector<RowId> rows;                    // in display order
    std::unordered_map<RowId, RowMeta> meta;    // rows with a logged change
    // Bookmarks of this opening share it; a new opening makes a new one.
    std::shared_ptr<const int> opening;
    // Index into rows, -1 without a current record. During an insert it stays on a row already
    // held, because the new record enters rows only when posted.
    int cur = -1;
    bool bof = true;
    bool eof = true;

    // While rows remain to be read: the cursor and its hold on the connection.
    std::unique_ptr<Cursor> cursor;
    // Being declared after the cursor, it is also destroyed before it, the same order finishCursor
    // keeps.
    std::unique_ptr<Connection::ReadHold> hold;

    // The record being edited or inserted, and its values when that began.
    std::vector<Variant> buffer;
    std::vector<Variant> bufferStart;
    // Where the new record will enter rows: from 0 up to rows.size(), the latter meaning at the
    // end.
    int insertPos = 0;
    bool modified = false;

    // In the order made, with at most one entry for a record: a later edit of a logged row adds
    // none, and a cached delete replaces the earlier entry.
    std::vector<Change> changes;

    std::vector<TDataSource*> sources;
    int disableCount = 0;
    bool activeWhenDisabled = false;
    TDataSetState stateWhenDisabled = TDataSetState::dsInactive;

    bool editing() const { return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert; }
    // Rows run out only when none are held and none remain to be read.
    bool empty() const { return rows.empty(); }

    void checkActive() const
    {
        if (state == TDataSetState::dsInactive)
            throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }

    void checkCanModify() const
    {
        // A cached change needs no update object until ApplyUpdates, so either of the two is
        // enough to begin an edit.
        if (!q->CachedUpdates && !q->UpdateObject)
            throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    }

    // Notifications raised while controls are disabled are dropped, not queued; EnableControls
    // makes up for them with a refresh.
    template <class F> [[gnu::always_inline]] void notify(F f)
    {
        if (disableCount == 0 && !sources.empty()) notifyEach(f);
    }
    template <class F> void notifyEach(F f)
    {
        // A listener may attach or detach sources while it is being told, which would invalidate a
        // loop over the live list. The lookup below skips a source that was detached in the
        // meantime.
        const std::vector<TDataSource*> snapshot = sources;
        for (TDataSource* source : snapshot) {
            if (std::find(sources.begin(), sources.end(), source) != sources.end()) f(source);
        }
    }

    void setState(TDataSetState next)
    {
        if (next == state) return;
        // Assigned before the notification, so that listeners asking for State see the new one.
        // Open and closeRows set the state directly instead, since a change of Active has its own
        // notification.
        state = next;
        notify([](TDataSource* s) { s->NotifyEditingChanged(); });
    }

    std::vector<Variant> nulls() const { return std::vector<Variant>(fields.size()); }
    int width() const { return int(fields.size()); }
    std::vector<Variant> valuesOf(RowId r) const { return store.values(r); }
    Status statusOf(RowId r) const
    {
        const auto found = meta.find(r);
        return found == meta.end() ? Status::usUnmodified : found->second.status;
    }
    RowId originalOf(RowId r) const
    {
        const auto found = meta.find(r);
        return found == meta.end() ? noRow : found->second.original;
    }
    Variant asRead(RowId r, int index) const
    {
        // The copy made by a logged change if there is one, otherwise the row itself. A row read
        // with 5 and edited to 7 in the cache gives 5 here; an inserted row has no copy and gives
        // its current values.
        const RowId original = originalOf(r);
        return store.value(original == noRow ? r : original, index);
    }
    std::vector<Variant> asReadOf(RowId r) const
    {
        const RowId original = originalOf(r);
        return valuesOf(original == noRow ? r : original);
    }

    int indexOf(RowId record) const
    {
        // The current row is tried before the linear scan. The result is -1 for a record no longer
        // displayed, such as a deleted one.
        if (cur >= 0 && rows[cur] == record) return cur;
        for (int i = 0; i < int(rows.size()); ++i) {
            if (rows[i] == record) return i;
        }
        return -1;
    }

    // The row a bookmark of this opening names, noRow for any other.
    RowId rowOf(const TBookmark& bookmark) const
    {
        // owner_before compares control blocks, not the stored pointers. When neither side orders
        // before the other, both share one owner, so the bookmark was made during this opening.
        if (!bookmark || !opening || bookmark.owner_before(opening) || opening.owner_before(bookmark)) return noRow;
        // Takes back the 1 that GetBookmark added to the row id.
        return RowId(reinterpret_cast<quintptr>(bookmark.get()) - 1);
    }

    // Posts a pending edit before the dataset moves; an edit that changed
    // nothing is cancelled instead.
    void checkBrowseMode()
    {
        if (!editing()) return;
        // Comes before the test of modified, because a data source may answer by writing field
        // values, which sets that flag.
        notify([](TDataSource* s) { s->NotifyUpdateData(); });
        if (modified) q->Post();
        else q->Cancel();
    }

    // No real result reaches the largest int, so the read comes up short and finishCursor runs at
    // its end. Once the cursor is gone a further call reads nothing.
    void readRest() override { fetch(std::numeric_limits<int>::max()); }

    void bindFields(const std::vector<ColumnInfo>& columns);
    int readRows(int count);
    int fetch(int count);
    void ensureRow(int index);
    void finishCursor();
    void writeThrough(TUpdateKind kind, const std::vector<Variant>& newValues, const std::vector<Variant>& oldValues);
    void postRecord();
    void deleteRecord();
    void dropInserted(RowId record);
    void beginInsert(bool append);
    void scrollTo(int index, bool atBof, bool atEof);
    void closeRows();
    bool matches(RowId row, const std::vector<const TField*>& keys, const std::vector<Variant>& values,
                 TLocateOptions options) const;
};

// Fields keep their identity (and display settings) across a reopen when the
// column keeps its name; fields of columns that went away are dropped.
void TDataSet::Impl::bindFields(const std::vector<ColumnInfo>& columns)
{
    std::vector<std::unique_ptr<TField>> bound;
    bound.reserve(columns.size());
    for (const ColumnInfo& column : columns) {
        const int index = int(bound.size());
        // A field already taken over leaves a null pointer behind, hence the test of f. Of two
        // columns with the same name, the second therefore cannot claim the field the first one
        // took.
        const auto same = std::find_if(fields.begin(), fields.end(), [&](const std::unique_ptr<TField>& f) {
            return f && f->FieldName().compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (same != fields.end()) {
            std::unique_ptr<TField> field = std::move(*same);
            field->index_ = index;
            field->name_ = column.name;
            field->type_ = fieldTypeOf(column.kind);
            field->size_ = column.size;
            bound.push_back(std::move(field));
        } else {
            bound.push_back(std::make_unique<TField>(q, index, column.name, fieldTypeOf(column.kind), column.size));
        }
        bound.back()->precision_ = column.precision;
        bound.back()->scale_ = column.scale;
    }
    fields = std::move(bound);
    // The cache may point at fields destroyed by the assignment above, and may hold nullptr for
    // names that exist now.
    foundFields.clear();
}

// Reads up to `count` rows without telling the data sources; the cursor
// goes once it has no more. A failing read ends the reading too.
int TDataSet::Impl::readRows(int count)
{
    if (!cursor) return 0;
    const size_t before = rows.size();
    try {
        // Only a short read ends the cursor. If the statement has exactly 64 rows and 64 are asked
        // for, the cursor stays open and CanFetchMore stays true until a later read comes back
        // with 0.
        if (cursor->readInto(store, rows, count) < count) finishCursor();
    } catch (...) {
        finishCursor();
        throw;
    }
    return int(rows.size() - before);
}

int TDataSet::Impl::fetch(int count)
{
    const int first = int(rows.size());
    int read = 0;
    try {
        read = readRows(count);
    } catch (...) {
        // Rows appended before the failure remain in the list, so the data sources must hear of
        // them before the error goes on; otherwise a grid's row count would fall behind
        // FetchedCount.
        const int got = int(rows.size()) - first;
        if (got > 0) notify([first, got](TDataSource* s) { s->NotifyRowsFetched(first, got); });
        throw;
    }
    if (read > 0) notify([first, read](TDataSource* s) { s->NotifyRowsFetched(first, read); });
    return read;
}

// Reads until row `index` is held or no rows remain.
void TDataSet::Impl::ensureRow(int index)
{
    while (cursor && int(rows.size()) <= index) fetch(std::max(FetchBatch, index + 1 - int(rows.size())));
}

// Releases the hold first, so that the connection is not left with a pending read whose cursor is
// gone. Later calls return at once, so CloseCursor runs no more than once for a cursor.
void TDataSet::Impl::finishCursor()
{
    if (!cursor) return;
    hold.reset();
    cursor.reset();
    q->CloseCursor();
}

void TDataSet::Impl::writeThrough(TUpdateKind kind, const std::vector<Variant>& newValues,
                                  const std::vector<Variant>& oldValues)
{
    // Tested again at the write, because checkCanModify also passes with CachedUpdates alone, and
    // that can be switched off between the start of an edit and its post.
    if (!q->UpdateObject) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    q->UpdateObject->Apply(q, kind, newValues, oldValues);
}

void TDataSet::Impl::postRecord()
{
    if (state == TDataSetState::dsInsert) {
        // Written before the store and the row list are touched: if the update object throws, the
        // dataset is still inserting with its buffer intact.
        if (!q->CachedUpdates) writeThrough(TUpdateKind::ukInsert, buffer, nulls());
        const RowId record = store.add(buffer);
        if (q->CachedUpdates) {
            meta[record] = {Status::usInserted, noRow};
            changes.push_back({record, TUpdateKind::ukInsert, noRow});
        }
        rows.insert(rows.begin() + insertPos, record);
        cur = insertPos;
    } else {
        // An edit replaces the values under the same row id, so bookmarks and log entries that
        // name the row stay good.
        const RowId record = rows[cur];
        if (!q->CachedUpdates) {
            writeThrough(TUpdateKind::ukModify, buffer, valuesOf(record));
        } else if (statusOf(record) == Status::usUnmodified && !store.sameValues(record, buffer)) {
            // Only the first change to an unmodified row is logged, and its copy must be taken
            // before store.set overwrites the values. Cached edits from 5 to 7 and then to 9 leave
            // one entry, applied with 5 as the old value and 9 as the new.
            meta[record] = {Status::usModified, store.add(valuesOf(record))};
            changes.push_back({record, TUpdateKind::ukModify, noRow});
        }
        store.set(record, buffer);
    }
    bof = eof = false;
}

// Forgets a cached insert that is deleted again, as it was never sent. It must run while the
// record is still in rows, because the row after it is looked up there.
void TDataSet::Impl::dropInserted(RowId record)
{
    const int index = indexOf(record);
    const RowId next = index + 1 < int(rows.size()) ? rows[index + 1] : noRow;
    // Earlier deletes may name this record as the one to go back before. With rows A, N, B, where
    // N is inserted, deleting A notes N; deleting N then changes that note to B, so cancelling
    // still finds A's place.
    for (Change& change : changes) {
        if (change.next == record) change.next = next;
    }
    std::erase_if(changes, [&](const Change& c) { return c.record == record; });
    meta.erase(record);
}

void TDataSet::Impl::deleteRecord()
{
    // The row after it must be held: a cancelled delete goes back before it,
    // and the record moves there.
    ensureRow(cur + 1);
    const RowId record = rows[cur];
    if (!q->CachedUpdates) {
        writeThrough(TUpdateKind::ukDelete, valuesOf(record), asReadOf(record));
    } else if (statusOf(record) == Status::usInserted) {
        dropInserted(record);
    } else {
        // An earlier modification need not be sent before the delete, so its entry goes; its copy
        // of the values stays in meta.
        std::erase_if(changes, [&](const Change& c) { return c.record == record; });
        RowMeta& m = meta[record];
        // Keeps the copy from an earlier modification, so the old values remain those first read:
        // a row read with 5, changed to 7 in the cache and then deleted goes out with 5.
        if (m.original == noRow) m.original = store.add(valuesOf(record));
        m.status = Status::usDeleted;
        const RowId next = cur + 1 < int(rows.size()) ? rows[cur + 1] : noRow;
        changes.push_back({record, TUpdateKind::ukDelete, next});
    }
    // Only the id leaves the display list. The values stay in the store, where ApplyUpdates and
    // CancelUpdates still read them for a logged delete.
    rows.erase(rows.begin() + cur);
    // The index now names the row that followed. After deleting the last of three rows it is
    // min(2, 1) = 1, the row before; after deleting the only row it is -1.
    cur = std::min(cur, int(rows.size()) - 1);
    bof = eof = rows.empty();
}

void TDataSet::Impl::beginInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(q->BeforeInsert, q);
    fire(q->BeforeScroll, q);
    const int former = cur;
    if (append) readRest();
    // An append stands on the last row while the new record is open, and since Cancel leaves cur
    // alone, that is where a cancelled append ends.
    if (append && !rows.empty()) cur = int(rows.size()) - 1;
    // With five rows and cur at 2, Insert gives position 2, before the current row, and Append
    // gives 5. An empty dataset gives 0 for both.
    insertPos = append || rows.empty() ? int(rows.size()) : cur;
    buffer = nulls();
    bufferStart = buffer;
    // Must precede OnNewRecord: a handler that assigns default values goes through SetFieldValue,
    // which would call Edit if the dataset were not yet inserting.
    setState(TDataSetState::dsInsert);
    try {
        fire(q->OnNewRecord, q);
    } catch (...) {
        buffer.clear();
        // An append has already moved cur to the last row, so a failing handler needs the earlier
        // position back. The rows read for the append stay.
        cur = former;
        setState(TDataSetState::dsBrowse);
        throw;
    }
    // Cleared after OnNewRecord, so default values alone do not count as edits and checkBrowseMode
    // cancels such a record instead of posting it. FieldModified does report them, since
    // bufferStart was taken before the handler ran.
    modified = false;
    bof = eof = false;
    notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
    fire(q->AfterInsert, q);
    fire(q->AfterScroll, q);
}

// The caller passes both flags, because they cannot be derived from the index: standing on the
// last row and having tried to pass it differ only in eof. Firing the scroll events is also left
// to the caller.
void TDataSet::Impl::scrollTo(int index, bool atBof, bool atEof)
{
    cur = index;
    bof = atBof;
    eof = atEof;
    notify([](TDataSource* s) { s->NotifyDataSetScrolled(); });
}

// Serves both Close and an Open that fails. An edit in progress and the logged changes are
// dropped, not posted; the fields stay, for bindFields to match at the next opening.
void TDataSet::Impl::closeRows()
{
    state = TDataSetState::dsInactive;
    finishCursor();
    rows.clear();
    store.reset(0);
    meta.clear();
    // Without an opening, rowOf recognises no bookmark. A bookmark still kept somewhere holds the
    // old control block alive, so a later opening cannot be given the same one.
    opening.reset();
    changes.clear();
    buffer.clear();
    bufferStart.clear();
    cur = -1;
    bof = eof = true;
    modified = false;
}

bool TDataSet::Impl::matches(RowId row, const std::vector<const TField*>& keys, const std::vector<Variant>& values,
                             TLocateOptions options) const
{
    const FormatSettings& fmt = q->Format();
    for (size_t i = 0; i < keys.size(); ++i) {
        const Variant v = store.value(row, keys[i]->Index());
        const Variant& key = values[i];
        // An empty string as key asks for null, and a null key matches only a null field value.
        const bool keyNull = key.isNull() || (key.kind() == Variant::Kind::String && key.toString().isEmpty());
        if (keyNull || v.isNull()) {
            if (keyNull != v.isNull()) return false;
            continue;
        }
        try {
            // Numbers and dates compare by value when the stored value is of the field's kind;
            // continue then goes on to the next key field. A value stored in another kind breaks
            // out to the text comparison below.
            switch (keys[i]->DataType()) {
            case TFieldType::ftFloat:
                if (v.kind() == Variant::Kind::Float && v.toFloat() != key.toFloat()) return false;
                if (v.kind() == Variant::Kind::Float) continue;
                break;
            case TFieldType::ftDateTime:
                if (v.kind() == Variant::Kind::DateTime && v.toDateTime(fmt).days != key.toDateTime(fmt).days) return false;
                if (v.kind() == Variant::Kind::DateTime) continue;
                break;
            default: break;
            }
        } catch (const ConversionError&) {
            // A key that does not convert to the field's type means this row does not match; the
            // error does not end the search.
            return false;
        }
        const QString text = v.toString(fmt);
        const QString wanted = key.toString(fmt);
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // With loPartialKey the key Sm finds Smith; without it the whole text must be equal.
        if ((options & loPartialKey) ? !text.startsWith(wanted, cs) : text.compare(wanted, cs) != 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

TDataSet::TDataSet(QObject* owner) : QObject(owner), d(std::make_unique<Impl>(this)) {}

TDataSet::~TDataSet()
{
    // Works on a copy, since SetDataSet(nullptr) may call DetachDataSource, which erases from the
    // list being walked.
    const std::vector<TDataSource*> sources = d->sources;
    for (TDataSource* source : sources) source->SetDataSet(nullptr);
    // Not done through finishCursor: the derived part of the object is already destroyed here, so
    // CloseCursor would run only the base version.
    d->hold.reset();
    d->cursor.reset();
}

void TDataSet::Open()
{
    if (Active()) return;
    fire(BeforeOpen, this);
    d->cursor = OpenCursor();
    try {
        // The fields come first because the store takes its width from their number, and the store
        // must have its width before rows are read into it.
        d->bindFields(d->cursor->columns());
        d->store.reset(d->width());
        d->opening = std::make_shared<const int>(0);
        // Uses readRows, not fetch, so that data sources do not hear of rows before
        // NotifyActiveChanged tells them the dataset is open.
        d->readRows(FetchBatch);
        if (d->cursor) {
            // Rows remain after the first batch. The connection can now have them read before it
            // changes data; without a connection nothing would ask for that, so the rest is read
            // at once.
            if (Connection* connection = UpdateConnection()) d->hold = connection->holdRead(d.get());
            else d->readRows(std::numeric_limits<int>::max());
        }
    } catch (...) {
        d->closeRows();
        throw;
    }
    d->state = TDataSetState::dsBrowse;
    d->cur = d->empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->empty();
    d->notify([](TDataSource* s) { s->NotifyActiveChanged(); });
    fire(AfterOpen, this);
    if (!d->empty()) fire(AfterScroll, this);
}

void TDataSet::Close()
{
    if (!Active()) return;
    fire(BeforeClose, this);
    d->closeRows();
    d->notify([](TDataSource* s) { s->NotifyActiveChanged(); });
    fire(AfterClose, this);
}

bool TDataSet::Active() const
{
    return d->state != TDataSetState::dsInactive;
}

void TDataSet::SetActive(bool active)
{
    if (active) Open();
    else Close();
}

TDataSetState TDataSet::State() const
{
    return d->state;
}

// --- fields -----------------------------------------------------------------

int TDataSet::FieldCount() const
{
    return int(d->fields.size());
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DataSetError(QStringLiteral("Field index out of range: %1").arg(index));
    return d->fields[index].get();
}

TField* TDataSet::FindField(const QString& name) const
{
    const auto found = d->foundFields.constFind(name);
    if (found != d->foundFields.cend()) return *found;
    TField* match = nullptr;
    // Names of other lengths never match, in any case: that look is cheap.
    for (const auto& field : d->fields) {
        const QString& fieldName = field->FieldName();
        // Two columns whose names differ only in case resolve to the first of them.
        if (fieldName.size() == name.size() && fieldName.compare(name, Qt::CaseInsensitive) == 0) {
            match = field.get();
            break;
        }
    }
    // Misses are kept too, as nullptr, until bindFields clears the cache. The key is the spelling
    // asked for, so ID and id take two entries for the same field.
    d->foundFields.insert(name, match);
    return match;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (const auto& field : d->fields) names << field->FieldName();
    return names;
}

Variant TDataSet::FieldValue(int index) const
{
    d->checkActive();
    // Covers inserts as well as edits, so the fields show the new record while cur still names an
    // older row. The index must be that of a bound field.
    if (d->editing()) return d->buffer[index];
    if (d->cur < 0) return Variant();
    return d->store.value(d->rows[d->cur], index);
}

Variant TDataSet::FieldValueAt(int recNo, int index) const
{
    d->checkActive();
    if (recNo < 1 || recNo > int(d->rows.size()))
        throw DataSetError(QStringLiteral("Record number %1 out of range").arg(recNo));
    if (index < 0 || index >= FieldCount()) throw DataSetError(QStringLiteral("Field index out of range: %1").arg(index));
    // Only dsEdit reads from the buffer: during an insert the buffer belongs to the new record,
    // not to the row at cur.
    if (d->state == TDataSetState::dsEdit && recNo - 1 == d->cur) return d->buffer[index];
    return d->store.value(d->rows[recNo - 1], index);
}

void TDataSet::SetFieldValue(int index, const Variant& v)
{
    d->checkActive();
    // Fills the buffer that the next line writes to, and throws first if the dataset is read-only.
    // On an empty dataset it begins an insert instead.
    if (!d->editing()) Edit();
    d->buffer[index] = v;
    d->modified = true;
    TField* field = d->fields[index].get();
    d->notify([field](TDataSource* s) { s->NotifyRecordChanged(field); });
}

Variant TDataSet::FieldOldValue(int index) const
{
    d->checkActive();
    if (d->state == TDataSetState::dsInsert || d->cur < 0) return Variant();
    return d->asRead(d->rows[d->cur], index);
}

bool TDataSet::FieldModified(int index) const
{
    // Compares with the values at the start of the edit, so a field set back to its first value
    // counts as unmodified here while Modified stays true.
    return d->editing() && d->buffer[index] != d->bufferStart[index];
}

// --- navigation -------------------------------------------------------------

void TDataSet::First()
{
    d->checkActive();
    d->checkBrowseMode();
    fire(BeforeScroll, this);
    d->scrollTo(d->empty() ? -1 : 0, true, d->empty());
    fire(AfterScroll, this);
}

void TDataSet::Last()
{
    d->checkActive();
    d->checkBrowseMode();
    // Read before the scroll event and the move, so a failing read leaves the record where it was.
    d->readRest();
    fire(BeforeScroll, this);
    d->scrollTo(int(d->rows.size()) - 1, d->empty(), true);
    fire(AfterScroll, this);
}

void TDataSet::Next()
{
    // The common step, onto a row already read while browsing, is what
    // MoveBy(1) does then, without its general case.
    if (d->state == TDataSetState::dsBrowse && !d->eof && d->cur + 1 < int(d->rows.size())) {
        fire(BeforeScroll, this);
        d->scrollTo(d->cur + 1, false, false);
        fire(AfterScroll, this);
        return;
    }
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// As on the platform: a move past either end leaves the record where it is
// and raises Eof or Bof; a move while already there does nothing more than
// the before-scroll event.
void TDataSet::MoveBy(int distance)
{
    d->checkActive();
    d->checkBrowseMode();
    // Reads as far as the target first, so that the last held row is the real end whenever the
    // target lies beyond it.
    if (distance > 0 && !d->eof) d->ensureRow(d->cur + distance);
    fire(BeforeScroll, this);
    if ((distance > 0 && !d->eof) || (distance < 0 && !d->bof)) {
        const int last = int(d->rows.size()) - 1;
        // With five rows and cur at 3, a move by 4 aims at 7: the target is clamped to 4 and Eof
        // is raised, as 7 > 4. A move by 1 reaches 4 with Eof still off. The inner max keeps the
        // bounds in order when there are no rows and last is -1, as std::clamp requires.
        const int target = std::clamp(d->cur + distance, 0, std::max(last, 0));
        const bool pastEnd = d->cur + distance > last;
        const bool pastStart = d->cur + distance < 0;
        d->scrollTo(d->empty() ? -1 : target, pastStart, pastEnd);
        fire(AfterScroll, this);
    }
}

bool TDataSet::Eof() const
{
    return d->eof;
}

bool TDataSet::Bof() const
{
    return d->bof;
}

int TDataSet::RecordCount() const
{
    d->checkActive();
    d->readRest();
    return int(d->rows.size());
}

int TDataSet::RecNo() const
{
    // The number the new record will have once posted; elsewhere a cur of -1 gives 0.
    if (d->state == TDataSetState::dsInsert) return d->insertPos + 1;
    return d->cur + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    d->checkActive();
    d->checkBrowseMode();
    d->ensureRow(recNo - 1);
    if (d->empty()) return;
    // A number out of range goes to the nearest end: 10 with seven rows gives index 6, and 0 gives
    // index 0.
    const int index = std::clamp(recNo, 1, int(d->rows.size())) - 1;
    if (index == d->cur) return;
    fire(BeforeScroll, this);
    d->scrollTo(index, false, false);
    fire(AfterScroll, this);
}

bool TDataSet::IsEmpty() const
{
    d->ensureRow(0);
    return d->empty() && d->state != TDataSetState::dsInsert;
}

bool TDataSet::Locate(const QString& keyField, const Variant& keyValue, TLocateOptions options)
{
    return Locate(keyField, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(const QString& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options)
{
    d->checkActive();
    std::vector<const TField*> keys;
    for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts)) keys.push_back(FieldByName(name.trimmed()));
    if (keys.empty() || keys.size() != keyValues.size())
        throw DataSetError(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(keyFields));
    // Key names and their count are checked above, so a faulty call throws before a pending edit
    // is posted. A search that then finds nothing has still posted it.
    d->checkBrowseMode();
    for (int i = 0;; ++i) {
        d->ensureRow(i);
        // ensureRow has just tried to read this far, so the rows are exhausted and the whole
        // result has been searched.
        if (i >= int(d->rows.size())) return false;
        if (!d->matches(d->rows[i], keys, keyValues, options)) continue;
        fire(BeforeScroll, this);
        d->scrollTo(i, false, false);
        fire(AfterScroll, this);
        return true;
    }
}

// --- fetching on demand -----------------------------------------------------

int TDataSet::FetchedCount() const
{
    return int(d->rows.size());
}

bool TDataSet::CanFetchMore() const
{
    return d->cursor != nullptr;
}

int TDataSet::FetchMore(int count)
{
    d->checkActive();
    return d->fetch(std::max(count, 0));
}

void TDataSet::FetchAll()
{
    d->checkActive();
    d->readRest();
}

TBookmark TDataSet::GetBookmark() const
{
    if (d->state != TDataSetState::dsBrowse && d->state != TDataSetState::dsEdit) return nullptr;
    if (d->cur < 0) return nullptr;
    // The aliasing constructor shares ownership with this opening but carries the row id as its
    // pointer, which is not to be dereferenced. Adding 1 keeps id 0 apart from a null bookmark.
    return TBookmark(d->opening, reinterpret_cast<const void*>(quintptr(d->rows[d->cur]) + 1));
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    d->checkActive();
    if (!bookmark) return;
    d->checkBrowseMode();
    const RowId row = d->rowOf(bookmark);
    // Looked up after checkBrowseMode, because posting an insert shifts the indexes of the rows
    // behind it.
    const int index = row == noRow ? -1 : d->indexOf(row);
    if (index < 0) throw DataSetError(QStringLiteral("Record not found"));
    fire(BeforeScroll, this);
    d->scrollTo(index, false, false);
    fire(AfterScroll, this);
}

void TDataSet::FreeBookmark(TBookmark& bookmark)
{
    bookmark.reset();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    const RowId row = d->rowOf(bookmark);
    return Active() && row != noRow && d->indexOf(row) >= 0;
}

// --- editing ----------------------------------------------------------------

void TDataSet::Insert()
{
    d->beginInsert(false);
}

void TDataSet::Append()
{
    d->beginInsert(true);
}

void TDataSet::Edit()
{
    d->checkActive();
    if (d->editing()) return;
    if (d->empty()) {
        // There is no row to copy into the buffer, so editing an empty dataset means inserting its
        // first record.
        Insert();
        return;
    }
    d->checkCanModify();
    fire(BeforeEdit, this);
    d->buffer = d->valuesOf(d->rows[d->cur]);
    d->bufferStart = d->buffer;
    d->modified = false;
    d->setState(TDataSetState::dsEdit);
    d->notify([](TDataSource* s) { s->NotifyRecordChanged(nullptr); });
    fire(AfterEdit, this);
}

void TDataSet::Post()
{
    d->checkActive();
    if (!d->editing()) return;
    d->notify([](TDataSource* s) { s->NotifyUpdateData(); });
    // A data source may have posted or cancelled in answer to the notification, and then no buffer
    // is left to post.
    if (!d->editing()) return;
    fire(BeforePost, this);
    // If this throws, the lines below are skipped: state and buffer stay as they were, so the user
    // can correct the record and post again.
    d->postRecord();
    d->buffer.clear();
    d->bufferStart.clear();
    d->modified = false;
    d->setState(TDataSetState::dsBrowse);
    d->notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
    fire(AfterPost, this);
}

void TDataSet::Cancel()
{
    // Needs no open dataset, which CancelUpdates relies on when it calls this first.
    if (!d->editing()) return;
    const bool inserting = d->state == TDataSetState::dsInsert;
    fire(BeforeCancel, this);
    // Cancelling an insert takes the display from the new record back to the row at cur, so it
    // counts as a scroll; cancelling an edit does not.
    if (inserting) fire(BeforeScroll, this);
    d->buffer.clear();
    d->bufferStart.clear();
    d->modified = false;
    d->bof = d->eof = d->empty();
    d->setState(TDataSetState::dsBrowse);
    d->notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
    fire(AfterCancel, this);
    if (inserting) fire(AfterScroll, this);
}

void TDataSet::Delete()
{
    d->checkActive();
    if (d->state == TDataSetState::dsInsert) {
        // The new record exists only in the buffer, so cancelling is all it takes to delete it.
        Cancel();
        return;
    }
    if (d->empty()) throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->checkCanModify();
    fire(BeforeDelete, this);
    fire(BeforeScroll, this);
    d->deleteRecord();
    // An edit in progress on the deleted row is discarded; deleteRecord worked from the stored
    // values, not from this buffer.
    d->buffer.clear();
    d->bufferStart.clear();
    d->modified = false;
    d->setState(TDataSetState::dsBrowse);
    d->notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
    fire(AfterDelete, this);
    fire(AfterScroll, this);
}

bool TDataSet::Modified() const
{
    return d->editing() && d->modified;
}

// --- cached updates ---------------------------------------------------------

void TDataSet::ApplyUpdates()
{
    d->checkActive();
    d->checkBrowseMode();
    if (d->changes.empty()) return;
    if (!UpdateObject) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    // A copy, so that a change to the log while the update object runs cannot invalidate the loop.
    // The log itself is kept until CommitUpdates.
    const std::vector<Change> changes = d->changes;
    for (const Change& change : changes) {
        const std::vector<Variant> old = change.kind == TUpdateKind::ukInsert ? d->nulls() : d->asReadOf(change.record);
        // The new values are the row's latest ones, not those of the moment it was logged; for a
        // deleted row they come from the store, although it is no longer displayed.
        UpdateObject->Apply(this, change.kind, d->valuesOf(change.record), old);
    }
}

void TDataSet::CommitUpdates()
{
    // With the status gone, the present values count as read, and the next cached edit of a row
    // takes a fresh copy of them.
    d->meta.clear();
    d->changes.clear();
}

void TDataSet::CancelUpdates()
{
    Cancel();
    const RowId current = d->cur >= 0 ? d->rows[d->cur] : noRow;
    // Backwards, so that each deleted row finds the neighbour it had. Delete A before B, then B
    // before C: undoing B first puts it before C, and A then goes before B. Forwards, A would not
    // find B and would land at the end.
    for (auto it = d->changes.rbegin(); it != d->changes.rend(); ++it) {
        const RowId record = it->record;
        if (it->kind == TUpdateKind::ukInsert) {
            std::erase(d->rows, record);
            continue;
        }
        if (const RowId original = d->originalOf(record); original != noRow)
            d->store.set(record, d->valuesOf(original));
        if (it->kind == TUpdateKind::ukDelete) {
            // A row that was last has no neighbour noted and goes back to the end.
            const auto at = it->next != noRow ? std::find(d->rows.begin(), d->rows.end(), it->next) : d->rows.end();
            d->rows.insert(at, record);
        }
    }
    CommitUpdates();
    if (!Active()) return;
    const int index = current != noRow ? d->indexOf(current) : -1;
    // If the current record was a cancelled insert, the index is kept within the remaining rows: 4
    // with three rows left becomes 2. An index of -1 becomes 0 when rows came back, and stays -1
    // when there are none.
    d->cur = index >= 0 ? index : std::min(std::max(d->cur, 0), int(d->rows.size()) - 1);
    d->bof = d->eof = d->empty();
    d->notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
}

bool TDataSet::UpdatesPending() const
{
    return !d->changes.empty();
}

TDataSet::TUpdateStatus TDataSet::UpdateStatus() const
{
    if (d->state == TDataSetState::dsInsert) return TUpdateStatus::usInserted;
    if (d->cur < 0) return TUpdateStatus::usUnmodified;
    return d->statusOf(d->rows[d->cur]);
}

// --- controls ---------------------------------------------------------------

void TDataSet::AttachDataSource(TDataSource* source)
{
    // A source listed twice would be told of each change twice.
    if (std::find(d->sources.begin(), d->sources.end(), source) == d->sources.end()) d->sources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source)
{
    std::erase(d->sources, source);
}

void TDataSet::DisableControls()
{
    // Only the outermost call notes the state, which EnableControls compares with the state at the
    // end.
    if (d->disableCount++ == 0) {
        d->activeWhenDisabled = Active();
        d->stateWhenDisabled = d->state;
    }
}

void TDataSet::EnableControls()
{
    // An unmatched call is ignored, and an inner one only lowers the count.
    if (d->disableCount == 0 || --d->disableCount > 0) return;
    if (d->activeWhenDisabled != Active()) {
        // Opening or closing makes controls start over, so no further notification is sent for
        // this case.
        d->notify([](TDataSource* s) { s->NotifyActiveChanged(); });
        return;
    }
    if (d->stateWhenDisabled != d->state) d->notify([](TDataSource* s) { s->NotifyEditingChanged(); });
    if (Active()) d->notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
}

bool TDataSet::ControlsDisabled() const
{
    return d->disableCount > 0;
}

const FormatSettings& TDataSet::Format() const
{
    return FormatSettings::defaults();
}

} // namespace vdb
