#include "MixCorte.h"

#include "Errors.h"
#include "TApplication.h"
#include "TModuleFormat.h"
#include "TdxUnitsLoader.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"
#include "errors/U_Erro.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

bool startedUp = false;

// The module-wide variables, in creation order.
auto moduleObjects()
{
    return std::tie(F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_Erro, DataModule_Library);
}

// Creates each object, owned by the application object, in creation order.
void createModuleObjects()
{
    const auto create = [](auto*& variable) {
        using Object = std::remove_pointer_t<std::remove_reference_t<decltype(variable)>>;
        variable = CreateForm<Object>(&Application());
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

} // namespace

namespace mixcorte {

void StartUp()
{
    if (!QCoreApplication::instance())
        throw vdb::Exception(QStringLiteral("The host must create its Qt application object before it starts the module."));
    TdxUnitsLoader::Instance().Initialize();
    createModuleObjects();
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
    startedUp = false;
}

} // namespace mixcorte

extern "C" MIXCORTE_CALL void DBSync(std::uint32_t, vdb_handle handle, std::uint32_t)
{
    // A host that loaded the module before creating its Qt application
    // object gets the start-up block now.
    if (!startedUp) mixcorte::StartUp();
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
}

extern "C" MIXCORTE_CALL void LibExit()
{
    // Screens still open would outlive the objects they use: close them and
    // stop sending failures to the error dialog before it goes.
    Application().OnException = nullptr;
    releaseOpenScreens();
    releaseModuleObjects();
    dxFinalize();
}

namespace {

// The module's start-up block and its counterpart at unload. Loading needs
// the host's Qt application object.
__attribute__((constructor)) void moduleLoaded()
{
    if (QCoreApplication::instance()) mixcorte::StartUp();
}

__attribute__((destructor)) void moduleUnloaded()
{
    mixcorte::ShutDown();
}

} // namespace
