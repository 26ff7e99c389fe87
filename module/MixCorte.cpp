#include "MixCorte.h"

#include "EAbort.h"
#include "Errors.h"
#include "SiblingLibrary.h"
#include "TApplication.h"
#include "TModuleFormat.h"
#include "TdxUnitsLoader.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "errors/U_Erro.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "mixcorte/U_MixCorte.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

bool startedUp = false;

// The Qt application object the module made because the host has none; it
// goes at LibExit. Qt keeps the argument count and list for its lifetime.
std::unique_ptr<QApplication> ownQtApplication;
int qtArgc = 1;
char qtProgramName[] = "libmixcorte";
char* qtArgv[] = {qtProgramName, nullptr};

// The module-wide variables, in creation order.
auto moduleObjects()
{
    return std::tie(F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro,
                    DataModule_Library);
}

// Creates each object, owned by the application object, in creation order.
// What an earlier, failed start-up made already stays.
void createModuleObjects()
{
    const auto create = [](auto*& variable) {
        using Object = std::remove_pointer_t<std::remove_reference_t<decltype(variable)>>;
        if (!variable) variable = CreateForm<Object>(&Application());
    };
    std::apply([&](auto*&... variables) { (create(variables), ...); }, moduleObjects());
}

bool isModuleObject(const QObject* object)
{
    return std::apply([object](auto*... variables) { return ((object == variables) || ...); }, moduleObjects());
}

// Takes each object out of its variable, then frees it, in creation order.
void releaseModuleObjects()
{
    const auto release = [](auto*& variable) {
        if (auto* object = std::exchange(variable, nullptr)) object->Free();
    };
    std::apply([&](auto*&... variables) { (release(variables), ...); }, moduleObjects());
}

// Screens the host left open use the shared objects: they go first.
void releaseOpenScreens()
{
    std::vector<QPointer<TForm>> screens;
    for (int i = 0; i < Application().ComponentCount(); ++i) {
        auto* form = qobject_cast<TForm*>(Application().Components(i));
        if (form && !isModuleObject(form)) screens.emplace_back(form);
    }
    for (const QPointer<TForm>& screen : screens)
        if (screen) screen->Free();
}

int languageOf(const QStringList& params)
{
    bool ok = false;
    const int language = vdb::paramValue(params, QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : 1;
}

// Qt aborts the process when it finds no display to open: the module asks
// for one only where Qt will find it.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The host's Qt application object when it has one, else one of the
// module's own, made on the calling thread.
void ensureQtApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(existing))
            throw vdb::Exception(QStringLiteral(
                "The host's Qt application object has no widgets: the module's screens need a QApplication."));
        return;
    }
    if (!displayAvailable())
        throw vdb::Exception(QStringLiteral(
            "No display for the module's screens: set DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM."));
    ownQtApplication = std::make_unique<QApplication>(qtArgc, qtArgv);
}

// Qt's core library keeps what the widget libraries registered with it
// (their meta-types) for as long as it stays in the process, and a host
// that links the engine keeps it there. Were the widget libraries unloaded
// with the module, the next load would find those entries pointing into
// memory that is gone and crash at the first grid it makes. So Qt's widget
// libraries stay once loaded; the module itself still unloads.
void keepWidgetLibrariesLoaded()
{
    for (const void* symbol : {static_cast<const void*>(&QGuiApplication::staticMetaObject),
                               static_cast<const void*>(&QApplication::staticMetaObject)})
        if (const QString library = vdb::pathOfBinaryHolding(symbol); !library.isEmpty())
            dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The start-up block for an export that finds it not run yet: the host
// loaded the module before it had a Qt application object, or has none.
void ensureStartedUp()
{
    if (startedUp) return;
    ensureQtApplication();
    mixcorte::StartUp();
}

// How a failure that leaves an export reaches the user.
enum class FailureDisplay {
    // The framework's default display (the plain error box), as for an
    // exception the host itself would catch.
    Plain,
    // The application object's exception handling: the error dialog once
    // DBSync has attached the module, the plain box before.
    ApplicationHandler,
};

void display(FailureDisplay how, const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (!QCoreApplication::instance()) {
        // Without Qt nothing can be shown: standard error is what is left.
        std::fprintf(stderr, "libmixcorte: %s\n", qPrintable(ExceptionMessage(e)));
        return;
    }
    if (how == FailureDisplay::ApplicationHandler)
        Application().HandleException(nullptr, e);
    else
        Application().ShowException(ExceptionMessage(e));
}

// Every export runs its body here, so that no C++ exception reaches the
// host, which may be written in C and cannot unwind one. The engine's last
// error (vdb_last_error) is cleared first; a failure stops the body, is
// shown, and leaves its message as the last error.
template <class Body> void atBoundary(FailureDisplay how, Body body) noexcept
{
    vdb::SetLastError(QString());
    try {
        body();
        return;
    } catch (const std::exception& e) {
        vdb::SetLastError(ExceptionMessage(e));
        try {
            display(how, e);
        } catch (...) {
        }
    } catch (...) {
        vdb::SetLastError(QStringLiteral("Erro desconhecido."));
    }
}

} // namespace

namespace mixcorte {

void StartUp()
{
    keepWidgetLibrariesLoaded();
    TdxUnitsLoader::Instance().Initialize();
    createModuleObjects();
    // The host's regional settings as they are now, with the module's date format.
    ModuleFormatSettings() = vdb::FormatSettings::defaults();
    ModuleFormatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    DataModule_Library->Database1->Format = ModuleFormatSettings();
    startedUp = true;
}

void ShutDown()
{
    if (!startedUp) return;
    if (!TdxUnitsLoader::Instance().Finalized()) {
        std::fprintf(stderr, "%s\n", dxNeedFinalizeMessage);
        releaseModuleObjects();
        dxFinalize();
    }
    // Nothing of the module may outlive its code: screens still open and
    // the application object go now.
    DestroyApplication();
    ownQtApplication.reset();
    startedUp = false;
}

} // namespace mixcorte

extern "C" MIXCORTE_CALL void DBSync(std::uint32_t, vdb_handle handle, std::uint32_t)
{
    atBoundary(FailureDisplay::Plain, [handle] {
        ensureStartedUp();
        Application().CreateHandle();
        Application().OnException = [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); };

        vdb::TDatabase* database = DataModule_Library->Database1;
        database->CloseDataSets();
        database->Close();
        database->SetHandle(handle);
        QString params;
        LerParametrosSessao(params);
        database->SetHandle(nullptr);
        database->Params = params.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        database->SetHandle(handle);

        DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(languageOf(database->Params));
    });
}

extern "C" MIXCORTE_CALL void Ex_F_MixCorte(std::uint32_t, std::uint32_t modal)
{
    // A failure of the screen goes to the application's handling (the error
    // dialog once attached) and is the host's last error.
    atBoundary(FailureDisplay::ApplicationHandler, [modal] {
        ensureStartedUp();
        F_MixCorte = CreateForm<TF_MixCorte>(&Application());
        F_MixCorte->AbreTela((modal & 0xFFu) != 0);
    });
}

extern "C" MIXCORTE_CALL void LibExit()
{
    atBoundary(FailureDisplay::Plain, [] {
        if (!startedUp) return;
        // Screens still open would outlive the objects they use: close them
        // and stop sending failures to the error dialog before it goes.
        Application().OnException = nullptr;
        releaseOpenScreens();
        releaseModuleObjects();
        dxFinalize();
        if (ownQtApplication) {
            // The module's own Qt application object goes with the module's
            // objects; a later load makes a new one.
            DestroyApplication();
            ownQtApplication.reset();
            startedUp = false;
        }
    });
}

namespace {

// The module's start-up block and its counterpart at unload. Loading runs
// the start-up block when the host has its Qt application object already;
// otherwise the first export does (see ensureStartedUp). A failure at load
// is shown and the first export tries again.
// This can run before the dynamic initialisers of other files of the module,
// so the code it reaches keeps namespace-scope constants constant-initialised
// (QLatin1StringView, functions returning lists), never a QString object.
__attribute__((constructor)) void moduleLoaded()
{
    if (QCoreApplication::instance()) atBoundary(FailureDisplay::Plain, ensureStartedUp);
}

__attribute__((destructor)) void moduleUnloaded()
{
    mixcorte::ShutDown();
}

} // namespace
