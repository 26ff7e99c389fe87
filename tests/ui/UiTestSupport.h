#pragma once

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TApplication.h"
#include "TForm.h"
#include "TScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace uitest {

// Shows a form and lets it become the active window, so that focus and keys
// behave as for a user.
inline void showActive(TForm* form)
{
    form->Show();
    QApplication::setActiveWindow(form);
    QCoreApplication::processEvents();
}

// Frees what Release and deleteLater left for the event loop.
inline void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// For a person to look at: when MIXCORTE_SCREENSHOTS names a folder, the
// widget as painted is saved there as <name>.png.
inline void keepScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("MIXCORTE_SCREENSHOTS");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Whether the widget, as painted, shows navy anywhere (the framework's
// caption colour; a greyed caption shows none).
inline bool paintsNavy(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() < 40 && colour.green() < 40 && colour.blue() > 90)
                return true;
        }
    return false;
}

// Every test starts with a fresh application object, no queued modal steps
// and the default cursor, and leaves no objects behind.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyApplication();
        ModalDriver::Clear();
    }

    void TearDown() override
    {
        ModalDriver::Clear();
        Screen().SetCursor(crDefault);
        DestroyApplication();
        flushDeferredDeletes();
    }
};

} // namespace uitest
