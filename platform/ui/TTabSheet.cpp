/*
 * Ties a page widget to its tab: the constructor adds the page, and later calls find the tab by
 * asking the page control for the page's current index.
 */
#include "TTabSheet.h"

#include "TComponentOwner.h"
#include "TPageControl.h"

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& name)
    : QWidget(pageControl), pageControl_(pageControl)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    // Done last: QTabWidget moves the page into its inner stack, so from here on parentWidget() is
    // no longer the page control.
    pageControl_->addTab(this, QString());
}

int TTabSheet::PageIndex() const
{
    return pageControl_->indexOf(this);
}

void TTabSheet::SetCaption(const QString& caption)
{
    caption_ = caption;
    pageControl_->setTabText(PageIndex(), caption);
}

bool TTabSheet::TabVisible() const
{
    return pageControl_->isTabVisible(PageIndex());
}

void TTabSheet::SetTabVisible(bool visible)
{
    pageControl_->setTabVisible(PageIndex(), visible);
}
