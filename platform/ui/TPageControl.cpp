/*
 * Provides tab pages that report a change of the current page to OnChange, but stay silent while
 * their owner is being destroyed.
 */
#include "TPageControl.h"

#include "ControlEvents.h"
#include "Guard.h"
#include "TComponentOwner.h"
#include "TTabSheet.h"

TPageControl::TPageControl(QWidget* parent, const QString& name) : QTabWidget(parent)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    Connect(this, &QTabWidget::currentChanged, [this] {
        // Pages freed with their form change the current page; no handler hears it.
        if (const TComponentOwner* owner = OwnerOf(this); owner && owner->Destroying()) return;
        CallEvent(OnChange, this);
    });
}

TPageControl::~TPageControl()
{
    // OnChange is destroyed right after this body, before the base class part, so a later page
    // change would reach a dead member through the lambda.
    disconnect(this, &QTabWidget::currentChanged, nullptr, nullptr);
}

TTabSheet* TPageControl::Pages(int index) const
{
    // An index out of range gives nullptr.
    return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const
{
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    setCurrentWidget(page);
}
