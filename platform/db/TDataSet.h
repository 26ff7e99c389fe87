#pragma once

#include "Driver.h"
#include "TField.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vdb {

class TDataSource;
class TDatabase;
class TUpdateSQL;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TUpdateKind { ukModify, ukInsert, ukDelete };

using TDataSetNotifyEvent = std::function<void(class TDataSet*)>;

// Opaque position of a record; valid while the dataset stays open.
using TBookmark = std::shared_ptr<const void>;

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;   // TLocateOption values or'ed together

// A set of rows with a current record, the record states and, when
// CachedUpdates is on, a change log that ApplyUpdates sends through the
// update object.
//
// Fetching on demand. Open prepares the statement and reads its first
// FetchBatch rows only. The others are read when they are needed: as the
// record moves past the rows read so far (Next, MoveBy, SetRecNo), when all
// are needed (Last, RecordCount, Append), by Locate until it finds its row,
// and when a grid asks (FetchMore). Rows once read are held in compact
// typed storage until Close; a field value is built when it is read. Data
// sources hear of every batch read (TDataLink::RowsFetched).
//
// Read consistency. The rows one opening yields are the statement's rows as
// they stood at Open; no later write, commit or rollback changes them or
// takes them away:
// - the connection the dataset reads from (for a query, its database's)
//   has the dataset read every remaining row before it runs any statement
//   that is not a query, starts a transaction, commits or rolls back. That
//   covers ExecSQL, ApplyUpdates and posts of any dataset on it (this one
//   too), the database component's transactions and the C interface's
//   vdb_exec. A screen that saves while a large list is open therefore
//   waits once for the rest of the list to be read.
// - commits of other connections are not seen: the driver keeps the open
//   statement's snapshot until its last row is read.
// - a sequence draw changes no rows of any table (and is never part of a
//   transaction), so it is no write here.
// The dataset's own edits, inserts and deletes show at once, as before.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // --- opening -----------------------------------------------------------
    void Open();
    void Close();
    bool Active() const;
    void SetActive(bool active);
    TDataSetState State() const;

    // --- fields ------------------------------------------------------------
    int FieldCount() const;
    TField* Fields(int index) const;
    TField* FieldByName(const QString& name) const;   // raises DataSetError
    TField* FindField(const QString& name) const;     // nullptr when absent
    QStringList FieldNames() const;

    // --- navigation --------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;      // reads every remaining row first
    int RecNo() const;            // 1-based; 0 when empty
    void SetRecNo(int recNo);
    bool IsEmpty() const;   // reads no more than one row

    // --- fetching on demand (the contract grids build on) -------------------
    static constexpr int FetchBatch = 64;
    // Rows held now: read so far, with rows inserted and without rows
    // deleted. A grid model shows this many rows (and the record being
    // inserted), reads them with FieldValueAt without moving the dataset,
    // and inserts rows at its end when it hears RowsFetched.
    int FetchedCount() const;
    // Whether the statement may still hold rows not read yet (a grid
    // model's canFetchMore).
    bool CanFetchMore() const;
    // Reads up to `count` more rows (a grid model's fetchMore); returns how
    // many were read. Raises DatabaseError when the engine fails; the rows
    // read until then stay and no more are read.
    int FetchMore(int count = FetchBatch);
    // Reads every remaining row.
    void FetchAll();
    TBookmark GetBookmark() const;
    // Moves to the first row whose fields (names separated by ';') hold the
    // values, reading further rows until one is found; false (and the
    // record stays) when none. loCaseInsensitive and loPartialKey (the
    // value starts the field's text) apply to text fields.
    bool Locate(const QString& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = 0);
    bool Locate(const QString& keyField, const Variant& keyValue, TLocateOptions options = 0);
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;

    // --- editing -----------------------------------------------------------
    void Insert();   // new record before the current one
    void Append();   // new record at the end
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // True while the current record holds edits not yet posted.
    bool Modified() const;

    // --- cached updates ----------------------------------------------------
    bool CachedUpdates = false;
    TUpdateSQL* UpdateObject = nullptr;
    // Runs the update object's statement for every logged change, in the
    // order the changes were made. On failure nothing of this call stays
    // written when a transaction is active (the caller rolls back) and the
    // log is kept; the error is raised again.
    void ApplyUpdates();
    // Forgets the log (after a successful apply and commit).
    void CommitUpdates();
    // Restores every logged row as read and forgets the log.
    void CancelUpdates();
    bool UpdatesPending() const;
    // Status of the current record in the change log.
    enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
    TUpdateStatus UpdateStatus() const;

    // --- events ------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;

    // Data sources showing this dataset (registered by TDataSource).
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    // Stops and resumes notifications to controls (nesting).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // The date and number formats the fields use for text.
    virtual const FormatSettings& Format() const;

    // --- used by TField ----------------------------------------------------
    Variant FieldValue(int index) const;
    // The value of field `index` in row `recNo` (1 to FetchedCount) without
    // moving there and without reading further rows, for grids; the row
    // being edited shows its edits, a record being inserted is not counted.
    Variant FieldValueAt(int recNo, int index) const;
    void SetFieldValue(int index, const Variant& v);
    Variant FieldOldValue(int index) const;
    bool FieldModified(int index) const;

protected:
    // Supplies the rows when the dataset opens: the columns and a cursor.
    virtual std::unique_ptr<Cursor> OpenCursor() = 0;
    virtual void CloseCursor() {}
    // The database whose connection runs the update statements. It is also
    // the connection the cursor reads from: the dataset holds its read
    // there (see Connection::holdRead). Without one, Open reads every row.
    virtual Connection* UpdateConnection() const { return nullptr; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class TUpdateSQL;
};

// Declared with TField, defined here where the dataset is whole.
inline Variant TField::Value() const
{
    return dataSet_->FieldValue(index_);
}

} // namespace vdb
