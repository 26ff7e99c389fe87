#pragma once

#include "TAlignLayout.h"
#include "UiTypes.h"

#include <QTabWidget>

class TTabSheet;

// Pages on tabs; each page is a TTabSheet.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent, const QString& name = {});
    // The pages go after this control's own part: their removal changes
    // the current page, which must no longer reach OnChange.
    ~TPageControl() override;

    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    TNotifyEvent OnChange;
};
