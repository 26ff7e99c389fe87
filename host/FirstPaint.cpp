#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// Watches the paint events of every widget. A window paints its widgets in
// one go, so a call queued at the first of them runs once the whole window
// has been painted.
class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !window_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            QWidget* window = widget ? widget->window() : nullptr;
            if (window && window->isVisible() && !window->windowTitle().isEmpty()) {
                window_ = window;
                QMetaObject::invokeMethod(this, &FirstPaintWatch::exitNow, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void exitNow()
    {
        std::printf("painted: %s\n", window_ ? qPrintable(window_->windowTitle()) : "");
        std::fflush(stdout);
        std::_Exit(0);
    }

    QPointer<QWidget> window_;
};

} // namespace

void exitOnFirstPaint()
{
    qApp->installEventFilter(new FirstPaintWatch(qApp));
}
