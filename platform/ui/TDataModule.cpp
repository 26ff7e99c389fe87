/*
 * Joins the given component owner on construction and, when going, runs OnDestroy once before its
 * own components are destroyed.
 */
#include "TDataModule.h"

#include "ControlEvents.h"
#include "Guard.h"

#include <QEvent>
#include <utility>

TDataModule::TDataModule(TComponentOwner* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TDataModule::~TDataModule()
{
    BeforeDestruction();
    DestroyComponents();
}

void TDataModule::BeforeDestruction()
{
    if (std::exchange(destroying_, true))
        return;
    if (OnDestroy)
        Guard(this, [this] { CallEvent(OnDestroy, this); });
}

bool TDataModule::event(QEvent* event)
{
    // On a deferred delete OnDestroy runs while derived classes are still whole; the destructor's
    // later call finds destroying_ set.
    if (event->type() == QEvent::DeferredDelete)
        BeforeDestruction();
    return QObject::event(event);
}

void TDataModule::AfterConstruction()
{
    if (OnCreate)
        Guard(this, [this] { CallEvent(OnCreate, this); });
}
