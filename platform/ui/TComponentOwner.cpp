/*
 * Keeps each owner's component list in step with one shared map from component to owner. Insertion
 * takes a component from its previous owner and listens for its destruction, so that one freed
 * elsewhere drops out of both. When an owner frees its components, each leaves the list and the
 * map before it is deleted, so code run by the deletion no longer finds it there.
 */
#include "TComponentOwner.h"

#include <QHash>
#include <algorithm>

namespace {

// The owner of each owned component. A component leaves it when it leaves
// its owner or is destroyed: an address is never read after its object.
QHash<const QObject*, TComponentOwner*>& owners()
{
    static QHash<const QObject*, TComponentOwner*> map;
    return map;
}

} // namespace

TComponentOwner::~TComponentOwner()
{
    DestroyComponents();
}

void TComponentOwner::InsertComponent(QObject* component)
{
    if (!component)
        return;
    TComponentOwner* previous = OwnerOf(component);
    // Inserting a component again keeps its place in the freeing order.
    if (previous == this)
        return;
    if (previous)
        previous->RemoveComponent(component);
    // The plain pointer is the key that forget can still match while the object is being
    // destroyed. The QPointer is null by then, which keeps FindComponent off a dying object.
    Entry entry{component, component, {}};
    entry.onDestroyed = QObject::connect(component, &QObject::destroyed,
                                         [this, component] { forget(component); });
    components_.push_back(std::move(entry));
    owners().insert(component, this);
}

void TComponentOwner::RemoveComponent(QObject* component)
{
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const Entry& e) { return e.component == component; });
    if (it == components_.end())
        return;
    // The connection captures this owner, which may be gone by the time the released component is
    // destroyed.
    QObject::disconnect(it->onDestroyed);
    owners().remove(component);
    components_.erase(it);
}

void TComponentOwner::Free()
{
    BeforeDestruction();
    delete this;
}

int TComponentOwner::ComponentCount() const
{
    return static_cast<int>(components_.size());
}

QObject* TComponentOwner::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        return nullptr;
    return components_[static_cast<size_t>(index)].component;
}

QObject* TComponentOwner::FindComponent(const QString& name) const
{
    const auto sameName = [&name](const QObject* o) {
        return o->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const Entry& e : components_)
        if (e.alive && sameName(e.component))
            return e.component;
    // Components that only have the owner as their Qt parent (the data
    // engine's datasets and data sources) count as owned too.
    if (const auto* self = dynamic_cast<const QObject*>(this)) {
        const QList<QObject*> descendants = self->findChildren<QObject*>();
        const auto found = std::find_if(descendants.begin(), descendants.end(), sameName);
        if (found != descendants.end())
            return *found;
    }
    return nullptr;
}

void TComponentOwner::DestroyComponents()
{
    destroying_ = true;
    // The list is tested afresh each round, since deleting one component also deletes its Qt
    // children, and those owned here leave the list through forget.
    while (!components_.empty()) {
        Entry last = std::move(components_.back());
        components_.pop_back();
        QObject::disconnect(last.onDestroyed);
        owners().remove(last.component);
        // An entry whose object is already going gives null here, and deleting null does nothing.
        // The pointer is read again for the delete because BeforeDestruction may have freed the
        // object.
        if (auto* owner = dynamic_cast<TComponentOwner*>(last.alive.data()))
            owner->BeforeDestruction();
        delete last.alive.data();
    }
}

// Runs from the QObject destructor, when the derived parts are gone, so the address is used only
// for comparison.
void TComponentOwner::forget(QObject* component)
{
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const Entry& e) { return e.component == component; });
    if (it != components_.end())
        components_.erase(it);
    owners().remove(component);
}

TComponentOwner* OwnerOf(const QObject* component)
{
    if (!component)
        return nullptr;
    return owners().value(component);
}

TComponentOwner* FindOwner(QObject* parent)
{
    for (QObject* o = parent; o; o = o->parent())
        if (auto* owner = dynamic_cast<TComponentOwner*>(o))
            return owner;
    return nullptr;
}

void InsertIntoParentOwner(QObject* component)
{
    if (TComponentOwner* owner = FindOwner(component->parent()))
        owner->InsertComponent(component);
}
