#include "TApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

// The tests play the host: they own Qt's application object, and run
// without a display (also when CTest lists them at build time).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    DestroyApplication();
    return result;
}
