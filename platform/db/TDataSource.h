#pragma once

#include <QObject>
#include <vector>

namespace vdb {

class TDataSet;
class TField;

// What a data-aware control or grid hears from its data source. Calls are
// plain C++ calls made inside the dataset operation that caused them, so an
// exception thrown here travels back to whoever called that operation.
class TDataLink {
public:
    virtual ~TDataLink();
    // Opened or closed.
    virtual void ActiveChanged() {}
    // Rows changed as a whole (opened, refreshed, row inserted or deleted,
    // cancelled).
    virtual void DataSetChanged() {}
    // `count` rows were read from the statement and added after every row
    // the dataset held, as rows first .. first + count - 1 (0-based, the
    // record being inserted not counted); nothing else changed. However the
    // rows were read (a grid's fetchMore, Next past the rows read so far,
    // Last, RecordCount, Locate, or a write on the connection that had the
    // dataset read its rest), a model that shows FetchedCount() rows hears
    // of them here and inserts them at its end.
    virtual void RowsFetched(int first, int count) { (void)first; (void)count; }
    // The current record moved.
    virtual void DataSetScrolled() {}
    // A field of the current record changed (nullptr: the whole record).
    virtual void RecordChanged(TField*) {}
    // The state changed (browse, edit, insert).
    virtual void EditingChanged() {}
    // Before a post: write any pending edit into the field.
    virtual void UpdateData() {}

    class TDataSource* DataSource() const { return source_; }

private:
    friend class TDataSource;
    class TDataSource* source_ = nullptr;
};

// Connects one dataset to the controls and grids that show it.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    // Called by the dataset.
    void NotifyActiveChanged();
    void NotifyDataSetChanged();
    void NotifyRowsFetched(int first, int count);
    void NotifyDataSetScrolled();
    void NotifyRecordChanged(TField* field);
    void NotifyEditingChanged();
    void NotifyUpdateData();

private:
    template <class F> void forEachLink(F f);
    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

} // namespace vdb
