#include "TDataModule.h"

#include "ControlEvents.h"
#include "Guard.h"

TDataModule::TDataModule(TComponentOwner* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TDataModule::~TDataModule()
{
    if (OnDestroy)
        Guard(this, [this] { CallEvent(OnDestroy, this); });
    DestroyComponents();
}

void TDataModule::AfterConstruction()
{
    if (OnCreate)
        Guard(this, [this] { CallEvent(OnCreate, this); });
}
