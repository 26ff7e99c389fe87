#include "TDataSource.h"

#include "TDataSet.h"

#include <algorithm>

namespace vdb {

TDataLink::~TDataLink()
{
    if (source_) source_->RemoveLink(this);
}

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // The links and the dataset may be going away too: tell nobody, only
    // drop the references both ways.
    if (dataSet_) dataSet_->DetachDataSource(this);
    for (TDataLink* link : links_) link->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AttachDataSource(this);
    NotifyActiveChanged();
}

void TDataSource::AddLink(TDataLink* link)
{
    if (!link || link->source_ == this) return;
    if (link->source_) link->source_->RemoveLink(link);
    link->source_ = this;
    links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    const auto it = std::find(links_.begin(), links_.end(), link);
    if (it == links_.end()) return;
    links_.erase(it);
    link->source_ = nullptr;
}

// A link may add or remove links while it is told something, so the walk
// runs over a copy and skips links that left in the meantime.
template <class F> void TDataSource::forEachLink(F f)
{
    const std::vector<TDataLink*> snapshot = links_;
    for (TDataLink* link : snapshot) {
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) f(link);
    }
}

void TDataSource::NotifyActiveChanged()
{
    forEachLink([](TDataLink* l) { l->ActiveChanged(); });
}

void TDataSource::NotifyDataSetChanged()
{
    forEachLink([](TDataLink* l) { l->DataSetChanged(); });
}

void TDataSource::NotifyRowsFetched(int first, int count)
{
    forEachLink([first, count](TDataLink* l) { l->RowsFetched(first, count); });
}

void TDataSource::NotifyDataSetScrolled()
{
    forEachLink([](TDataLink* l) { l->DataSetScrolled(); });
}

void TDataSource::NotifyRecordChanged(TField* field)
{
    forEachLink([field](TDataLink* l) { l->RecordChanged(field); });
}

void TDataSource::NotifyEditingChanged()
{
    forEachLink([](TDataLink* l) { l->EditingChanged(); });
}

void TDataSource::NotifyUpdateData()
{
    forEachLink([](TDataLink* l) { l->UpdateData(); });
}

} // namespace vdb
