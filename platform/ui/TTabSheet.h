#pragma once

#include <QWidget>

class TPageControl;

// One page of a TPageControl; its caption is the tab's text.
class TTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // Added as the last page of `pageControl`.
    explicit TTabSheet(TPageControl* pageControl, const QString& name = {});

    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool TabVisible() const;
    void SetTabVisible(bool visible);

private:
    TPageControl* pageControl_;
    QString caption_;
};
