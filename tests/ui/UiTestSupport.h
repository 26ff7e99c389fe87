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
