/*
 * Checks how failures are handled over the module's life: before DBSync, while attached, and after
 * LibExit. The same duplicate-key error is raised through Guard at each stage, and the tests look
 * at whether the plain box or F_Erro received it. LibExit must also destroy the module's objects
 * while leaving the host's own connection usable.
 */
#include "ModuleTestSupport.h"

#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"

#include "Errors.h"
#include "Guard.h"
#include "TDatabase.h"
#include "TdxUnitsLoader.h"

#include <QPointer>

namespace {

using moduletest::AttachedModuleTest;
using moduletest::ErrorDialogSeen;
using moduletest::ModuleTest;

const QString duplicateKey = QStringLiteral("UNIQUE constraint failed: VORTA_PCP.MIX_CORTE.ID_MIX_CORTE");

void failInAnEventHandler()
{
    Guard(nullptr, [] { throw vdb::DatabaseError(duplicateKey); });
}

TEST_F(AttachedModuleTest, LibExitFreesTheModuleObjectsAndOpenScreensButNotTheHostsDatabase)
{
    // QPointer clears itself when its object is destroyed, so the checks below tell a deleted
    // object from a global that was merely set to null.
    const QPointer<TF_Erro> errorDialog = F_Erro;
    const QPointer<TDataModule_Library> dataModule = DataModule_Library;
    const QPointer<TForm> screen = CreateForm<TForm>(&Application());
    screen->Show();

    LibExit();

    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(errorDialog.isNull());
    EXPECT_TRUE(dataModule.isNull());
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(vdb::Session::Default().FindDatabase(QStringLiteral("Data_Base")), nullptr);
    EXPECT_TRUE(TdxUnitsLoader::Instance().Finalized());
    // Asked through the host's own connection, which must outlive the module's.
    EXPECT_EQ(host->value(QStringLiteral("select count(*) from dual")), vdb::Variant(1));
}

TEST_F(AttachedModuleTest, AfterLibExitFailuresNoLongerReachTheFreedErrorDialog)
{
    LibExit();
    MessageResponder responder;

    failInAnEventHandler();

    ASSERT_EQ(responder.Calls().size(), 1u);
    // The raw text is expected, as the server's wording is no longer looked up once the module is
    // released.
    EXPECT_EQ(responder.Calls()[0].Text, duplicateKey);
}

struct RouteCase {
    const char* name;
    bool attached;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Built on ModuleTest rather than AttachedModuleTest, so that the test itself decides whether
// DBSync is called.
class FailureRoute : public ModuleTest, public ::testing::WithParamInterface<RouteCase> {};

// Before DBSync a failure gets the plain error box with its raw text; after
// it, the error dialog with the server's wording and no plain box.
TEST_P(FailureRoute, FollowsTheAttachment)
{
    if (GetParam().attached) DBSync(0, host->handle(), 0);
    MessageResponder responder;
    ErrorDialogSeen dialog;
    // Queued in both cases; unattached, it must remain unused, which the zero count below
    // confirms.
    moduletest::readModalErrorDialog(dialog);

    failInAnEventHandler();

    if (GetParam().attached) {
        EXPECT_TRUE(responder.Calls().empty());
        EXPECT_EQ(dialog.times, 1);
        const QStringList wording = moduletest::serverWording(QStringLiteral("%UNIQUE constraint failed%"));
        EXPECT_EQ(dialog.text, wording.join(QStringLiteral("\r\n")));
    } else {
        ASSERT_EQ(responder.Calls().size(), 1u);
        EXPECT_EQ(responder.Calls()[0].Text, duplicateKey);
        EXPECT_EQ(responder.Calls()[0].Type, mtError);
        EXPECT_EQ(dialog.times, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, FailureRoute,
                         ::testing::Values(RouteCase{"before_dbsync", false}, RouteCase{"after_dbsync", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
