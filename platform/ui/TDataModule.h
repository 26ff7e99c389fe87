#pragma once

#include "TComponentOwner.h"
#include "UiTypes.h"

#include <QObject>

// A module-wide holder of non-visual components (database component,
// language dispatcher). Like a form it owns its components, runs OnCreate
// once fully constructed (create it with CreateForm<T>(owner)) and OnDestroy
// when it goes; a failure of either reaches the application object.
class TDataModule : public QObject, public TComponentOwner {
    Q_OBJECT
public:
    explicit TDataModule(TComponentOwner* owner = nullptr);
    ~TDataModule() override;

    void AfterConstruction();
    void BeforeDestruction() override;
    TComponentOwner* Owner() const { return OwnerOf(this); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

protected:
    bool event(QEvent* event) override;

private:
    bool destroying_ = false;
};
