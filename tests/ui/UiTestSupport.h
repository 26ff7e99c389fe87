#pragma once

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TApplication.h"
#include "TForm.h"
#include "TScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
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
