#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

// The owner side of the platform's ownership: an owner keeps its components
// in creation order and frees them, last first, when it is destroyed. A
// component freed earlier leaves its owner's list on its own. Ownership is
// not Qt parenthood: a form owned by another form is still a top-level
// window.
class TComponentOwner {
public:
    TComponentOwner() = default;
    virtual ~TComponentOwner();
    TComponentOwner(const TComponentOwner&) = delete;
    TComponentOwner& operator=(const TComponentOwner&) = delete;

    // Takes ownership; a component already owned elsewhere moves here.
    void InsertComponent(QObject* component);
    // Gives a component up without freeing it.
    void RemoveComponent(QObject* component);

    // Runs the owner's own clean-up while the whole object still exists (a
    // form's OnDestroy, whose handler may use members of a derived form).
    // Runs once: owners call it before they free a component, Free and
    // Release call it; a plain delete runs it from the base destructor, when
    // the derived parts are gone already.
    virtual void BeforeDestruction() {}

    // Frees the object the platform's way: BeforeDestruction, then delete.
    void Free();

    // True once the owner has begun to free its components; what their
    // going does to the controls left (a page control losing its pages)
    // reaches no handler.
    bool Destroying() const { return destroying_; }

    int ComponentCount() const;
    QObject* Components(int index) const;
    // An owned component by object name, without regard to case, else a Qt
    // descendant of an owner that is a QObject (datasets created with the
    // form as their parent); nullptr when none.
    QObject* FindComponent(const QString& name) const;

protected:
    // Frees every owned component, last created first. Owners that must run
    // code of their own before their components go call it from their
    // destructor; otherwise the base destructor does.
    void DestroyComponents();

private:
    struct Entry {
        QObject* component;
        QPointer<QObject> alive;
        QMetaObject::Connection onDestroyed;
    };
    void forget(QObject* component);
    std::vector<Entry> components_;
    bool destroying_ = false;
};

// The owner a component was inserted into; nullptr when it has none.
TComponentOwner* OwnerOf(const QObject* component);

// The owner that a component created under `parent` belongs to: the first
// owner met walking up from `parent` through the Qt parents (the form that
// holds a control, the form whose menu holds an item).
TComponentOwner* FindOwner(QObject* parent);

// Inserts `component` into the owner found from its Qt parent, if any.
// Stand-in controls call this from their constructors.
void InsertIntoParentOwner(QObject* component);
