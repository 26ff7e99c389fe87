#include "TDataSet.h"

#include "Errors.h"
#include "TDataSource.h"
#include "TUpdateSQL.h"

#include <algorithm>

namespace vdb {

namespace {

using Status = TDataSet::TUpdateStatus;

// One row as held in memory: its posted values and, while a cached change of
// it is logged, the values it had when it was read.
struct Record {
    Variant* values = nullptr;   // one per field, in the dataset's row storage
    std::vector<Variant> original;
    Status status = Status::usUnmodified;

    const Variant& asRead(int index) const { return original.empty() ? values[index] : original[size_t(index)]; }
};

// The records of one opening and their values, allocated in blocks so that
// reading a large result costs no allocation per row. Bookmarks share the
// storage: a record's address is never reused while a bookmark may hold it.
class RowStorage {
public:
    explicit RowStorage(int width) : width_(width) {}

    Record* add()
    {
        if (usedInBlock_ == blockRows_) {
            // Small results stay small; large ones get ever larger blocks.
            blockRows_ = records_.empty() ? 16 : std::min(blockRows_ * 2, 1024);
            records_.push_back(std::make_unique<Record[]>(size_t(blockRows_)));
            values_.push_back(std::make_unique<Variant[]>(size_t(blockRows_) * size_t(width_)));
            usedInBlock_ = 0;
        }
        Record* record = records_.back().get() + usedInBlock_;
        record->values = values_.back().get() + size_t(usedInBlock_) * size_t(width_);
        ++usedInBlock_;
        return record;
    }

private:
    int width_;
    int blockRows_ = 0;
    std::vector<std::unique_ptr<Record[]>> records_;
    std::vector<std::unique_ptr<Variant[]>> values_;
    int usedInBlock_ = 0;
};

// A cached change. A deleted row remembers the row that followed it, so that
// cancelling puts it back at its place.
struct Change {
    Record* record;
    TUpdateKind kind;
    Record* next;
};

TFieldType fieldTypeOf(ColumnKind kind)
{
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
    if (event) event(dataSet);
}

} // namespace

struct TDataSet::Impl {
    explicit Impl(TDataSet* owner) : q(owner) {}

    TDataSet* q;
    TDataSetState state = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields;
    std::shared_ptr<RowStorage> storage;
    std::vector<Record*> rows;
    int cur = -1;
    bool bof = true;
    bool eof = true;

    // The record being edited or inserted, and its values when that began.
    std::vector<Variant> buffer;
    std::vector<Variant> bufferStart;
    int insertPos = 0;
    bool modified = false;

    std::vector<Change> changes;

    std::vector<TDataSource*> sources;
    int disableCount = 0;
    bool activeWhenDisabled = false;
    TDataSetState stateWhenDisabled = TDataSetState::dsInactive;

    bool editing() const { return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert; }
    bool empty() const { return rows.empty(); }

    void checkActive() const
    {
        if (state == TDataSetState::dsInactive)
            throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }

    void checkCanModify() const
    {
        if (!q->CachedUpdates && !q->UpdateObject)
            throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    }

    template <class F> void notify(F f)
    {
        if (disableCount > 0) return;
        const std::vector<TDataSource*> snapshot = sources;
        for (TDataSource* source : snapshot) {
            if (std::find(sources.begin(), sources.end(), source) != sources.end()) f(source);
        }
    }

    void setState(TDataSetState next)
    {
        if (next == state) return;
        state = next;
        notify([](TDataSource* s) { s->NotifyEditingChanged(); });
    }

    std::vector<Variant> nulls() const { return std::vector<Variant>(fields.size()); }
    int width() const { return int(fields.size()); }
    std::vector<Variant> valuesOf(const Record& r) const { return std::vector<Variant>(r.values, r.values + width()); }
    std::vector<Variant> asReadOf(const Record& r) const { return r.original.empty() ? valuesOf(r) : r.original; }
    void setValues(Record& r, const std::vector<Variant>& values) { std::copy(values.begin(), values.end(), r.values); }
    bool sameValues(const Record& r, const std::vector<Variant>& values) const
    {
        return std::equal(values.begin(), values.end(), r.values);
    }

    int indexOf(const Record* record) const
    {
        if (cur >= 0 && rows[cur] == record) return cur;
        for (int i = 0; i < int(rows.size()); ++i) {
            if (rows[i] == record) return i;
        }
        return -1;
    }

    // Posts a pending edit before the dataset moves; an edit that changed
    // nothing is cancelled instead.
    void checkBrowseMode()
    {
        if (!editing()) return;
        notify([](TDataSource* s) { s->NotifyUpdateData(); });
        if (modified) q->Post();
        else q->Cancel();
    }

    void bindFields(const std::vector<ColumnInfo>& columns);
    void readRows(Cursor& cursor);
    void writeThrough(TUpdateKind kind, const std::vector<Variant>& newValues, const std::vector<Variant>& oldValues);
    void postRecord();
    void deleteRecord();
    void dropInserted(Record* record);
    void beginInsert(bool append);
    void scrollTo(int index, bool atBof, bool atEof);
    void closeRows();
};

// Fields keep their identity (and display settings) across a reopen when the
// column keeps its name; fields of columns that went away are dropped.
void TDataSet::Impl::bindFields(const std::vector<ColumnInfo>& columns)
{
    std::vector<std::unique_ptr<TField>> bound;
    bound.reserve(columns.size());
    for (const ColumnInfo& column : columns) {
        const int index = int(bound.size());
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
    }
    fields = std::move(bound);
}

void TDataSet::Impl::readRows(Cursor& cursor)
{
    storage = std::make_shared<RowStorage>(width());
    const int columns = width();
    while (cursor.next()) {
        Record* record = storage->add();
        for (int i = 0; i < columns; ++i) record->values[i] = cursor.value(i);
        rows.push_back(record);
    }
}

void TDataSet::Impl::writeThrough(TUpdateKind kind, const std::vector<Variant>& newValues,
                                  const std::vector<Variant>& oldValues)
{
    if (!q->UpdateObject) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    q->UpdateObject->Apply(q, kind, newValues, oldValues);
}

void TDataSet::Impl::postRecord()
{
    if (state == TDataSetState::dsInsert) {
        if (!q->CachedUpdates) writeThrough(TUpdateKind::ukInsert, buffer, nulls());
        Record* record = storage->add();
        setValues(*record, buffer);
        if (q->CachedUpdates) {
            record->status = Status::usInserted;
            changes.push_back({record, TUpdateKind::ukInsert, nullptr});
        }
        rows.insert(rows.begin() + insertPos, record);
        cur = insertPos;
    } else {
        Record& record = *rows[cur];
        if (!q->CachedUpdates) {
            writeThrough(TUpdateKind::ukModify, buffer, valuesOf(record));
        } else if (!sameValues(record, buffer) && record.status == Status::usUnmodified) {
            record.original = valuesOf(record);
            record.status = Status::usModified;
            changes.push_back({&record, TUpdateKind::ukModify, nullptr});
        }
        setValues(record, buffer);
    }
    bof = eof = false;
}

void TDataSet::Impl::dropInserted(Record* record)
{
    const int index = indexOf(record);
    Record* next = index + 1 < int(rows.size()) ? rows[index + 1] : nullptr;
    for (Change& change : changes) {
        if (change.next == record) change.next = next;
    }
    std::erase_if(changes, [&](const Change& c) { return c.record == record; });
}

void TDataSet::Impl::deleteRecord()
{
    Record* record = rows[cur];
    if (!q->CachedUpdates) {
        writeThrough(TUpdateKind::ukDelete, valuesOf(*record), asReadOf(*record));
    } else if (record->status == Status::usInserted) {
        dropInserted(record);
    } else {
        std::erase_if(changes, [&](const Change& c) { return c.record == record; });
        if (record->original.empty()) record->original = valuesOf(*record);
        record->status = Status::usDeleted;
        Record* next = cur + 1 < int(rows.size()) ? rows[cur + 1] : nullptr;
        changes.push_back({record, TUpdateKind::ukDelete, next});
    }
    rows.erase(rows.begin() + cur);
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
    if (append && !rows.empty()) cur = int(rows.size()) - 1;
    insertPos = append || rows.empty() ? int(rows.size()) : cur;
    buffer = nulls();
    bufferStart = buffer;
    setState(TDataSetState::dsInsert);
    try {
        fire(q->OnNewRecord, q);
    } catch (...) {
        buffer.clear();
        cur = former;
        setState(TDataSetState::dsBrowse);
        throw;
    }
    modified = false;
    bof = eof = false;
    notify([](TDataSource* s) { s->NotifyDataSetChanged(); });
    fire(q->AfterInsert, q);
    fire(q->AfterScroll, q);
}

void TDataSet::Impl::scrollTo(int index, bool atBof, bool atEof)
{
    cur = index;
    bof = atBof;
    eof = atEof;
    notify([](TDataSource* s) { s->NotifyDataSetScrolled(); });
}

void TDataSet::Impl::closeRows()
{
    state = TDataSetState::dsInactive;
    rows.clear();
    storage.reset();
    changes.clear();
    buffer.clear();
    bufferStart.clear();
    cur = -1;
    bof = eof = true;
    modified = false;
}

// ---------------------------------------------------------------------------

TDataSet::TDataSet(QObject* owner) : QObject(owner), d(std::make_unique<Impl>(this)) {}

TDataSet::~TDataSet()
{
    const std::vector<TDataSource*> sources = d->sources;
    for (TDataSource* source : sources) source->SetDataSet(nullptr);
    d->closeRows();
}

void TDataSet::Open()
{
    if (Active()) return;
    fire(BeforeOpen, this);
    std::unique_ptr<Cursor> cursor = OpenCursor();
    try {
        d->bindFields(cursor->columns());
        d->readRows(*cursor);
    } catch (...) {
        d->rows.clear();
        d->storage.reset();
        cursor.reset();
        CloseCursor();
        throw;
    }
    cursor.reset();
    CloseCursor();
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
    CloseCursor();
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
    for (const auto& field : d->fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
    }
    return nullptr;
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
    if (d->editing()) return d->buffer[index];
    if (d->cur < 0) return Variant();
    return d->rows[d->cur]->values[index];
}

Variant TDataSet::FieldValueAt(int recNo, int index) const
{
    d->checkActive();
    if (recNo < 1 || recNo > int(d->rows.size()))
        throw DataSetError(QStringLiteral("Record number %1 out of range").arg(recNo));
    if (index < 0 || index >= FieldCount()) throw DataSetError(QStringLiteral("Field index out of range: %1").arg(index));
    if (d->state == TDataSetState::dsEdit && recNo - 1 == d->cur) return d->buffer[index];
    return d->rows[recNo - 1]->values[index];
}

void TDataSet::SetFieldValue(int index, const Variant& v)
{
    d->checkActive();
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
    return d->rows[d->cur]->asRead(index);
}

bool TDataSet::FieldModified(int index) const
{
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
    fire(BeforeScroll, this);
    d->scrollTo(int(d->rows.size()) - 1, d->empty(), true);
    fire(AfterScroll, this);
}

void TDataSet::Next()
{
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
    fire(BeforeScroll, this);
    if ((distance > 0 && !d->eof) || (distance < 0 && !d->bof)) {
        const int last = int(d->rows.size()) - 1;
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
    return int(d->rows.size());
}

int TDataSet::RecNo() const
{
    if (d->state == TDataSetState::dsInsert) return d->insertPos + 1;
    return d->cur + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    d->checkActive();
    d->checkBrowseMode();
    if (d->empty()) return;
    const int index = std::clamp(recNo, 1, int(d->rows.size())) - 1;
    if (index == d->cur) return;
    fire(BeforeScroll, this);
    d->scrollTo(index, false, false);
    fire(AfterScroll, this);
}

bool TDataSet::IsEmpty() const
{
    return d->empty() && d->state != TDataSetState::dsInsert;
}

TBookmark TDataSet::GetBookmark() const
{
    if (d->state != TDataSetState::dsBrowse && d->state != TDataSetState::dsEdit) return nullptr;
    if (d->cur < 0) return nullptr;
    return TBookmark(d->storage, d->rows[d->cur]);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    d->checkActive();
    if (!bookmark) return;
    d->checkBrowseMode();
    const int index = d->indexOf(static_cast<const Record*>(bookmark.get()));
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
    return Active() && bookmark && d->indexOf(static_cast<const Record*>(bookmark.get())) >= 0;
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
        Insert();
        return;
    }
    d->checkCanModify();
    fire(BeforeEdit, this);
    d->buffer = d->valuesOf(*d->rows[d->cur]);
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
    if (!d->editing()) return;
    fire(BeforePost, this);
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
    if (!d->editing()) return;
    const bool inserting = d->state == TDataSetState::dsInsert;
    fire(BeforeCancel, this);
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
        Cancel();
        return;
    }
    if (d->empty()) throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->checkCanModify();
    fire(BeforeDelete, this);
    fire(BeforeScroll, this);
    d->deleteRecord();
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
    const std::vector<Change> changes = d->changes;
    for (const Change& change : changes) {
        const Record& record = *change.record;
        const std::vector<Variant> old = change.kind == TUpdateKind::ukInsert ? d->nulls() : d->asReadOf(record);
        UpdateObject->Apply(this, change.kind, d->valuesOf(record), old);
    }
}

void TDataSet::CommitUpdates()
{
    for (const Change& change : d->changes) {
        change.record->original.clear();
        change.record->status = Status::usUnmodified;
    }
    d->changes.clear();
}

void TDataSet::CancelUpdates()
{
    Cancel();
    Record* current = d->cur >= 0 ? d->rows[d->cur] : nullptr;
    for (auto it = d->changes.rbegin(); it != d->changes.rend(); ++it) {
        Record* record = it->record;
        if (it->kind == TUpdateKind::ukInsert) {
            std::erase(d->rows, record);
            continue;
        }
        if (!record->original.empty()) d->setValues(*record, record->original);
        if (it->kind == TUpdateKind::ukDelete) {
            const auto at = it->next ? std::find(d->rows.begin(), d->rows.end(), it->next) : d->rows.end();
            d->rows.insert(at, record);
        }
    }
    CommitUpdates();
    if (!Active()) return;
    const int index = current ? d->indexOf(current) : -1;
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
    return d->rows[d->cur]->status;
}

// --- controls ---------------------------------------------------------------

void TDataSet::AttachDataSource(TDataSource* source)
{
    if (std::find(d->sources.begin(), d->sources.end(), source) == d->sources.end()) d->sources.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source)
{
    std::erase(d->sources, source);
}

void TDataSet::DisableControls()
{
    if (d->disableCount++ == 0) {
        d->activeWhenDisabled = Active();
        d->stateWhenDisabled = d->state;
    }
}

void TDataSet::EnableControls()
{
    if (d->disableCount == 0 || --d->disableCount > 0) return;
    if (d->activeWhenDisabled != Active()) {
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
