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

// A set of rows with a current record, the record states and, when
// CachedUpdates is on, a change log that ApplyUpdates sends through the
// update object. Rows are held in memory once read.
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
    int RecordCount() const;
    int RecNo() const;            // 1-based; 0 when empty
    void SetRecNo(int recNo);
    bool IsEmpty() const;
    TBookmark GetBookmark() const;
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
    // The value of field `index` in row `recNo` (1 to RecordCount) without
    // moving there, for grids that show every row; the row being edited
    // shows its edits, a record being inserted is not counted.
    Variant FieldValueAt(int recNo, int index) const;
    void SetFieldValue(int index, const Variant& v);
    Variant FieldOldValue(int index) const;
    bool FieldModified(int index) const;

protected:
    // Supplies the rows when the dataset opens: the columns and a cursor.
    virtual std::unique_ptr<Cursor> OpenCursor() = 0;
    virtual void CloseCursor() {}
    // The database whose connection runs the update statements.
    virtual Connection* UpdateConnection() const { return nullptr; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class TUpdateSQL;
};

} // namespace vdb
