#include "ReportPrinting.h"

#include "Errors.h"
#include "SiblingLibrary.h"

#include <dlfcn.h>

namespace {

const QString kCannotLoad = QStringLiteral("Não foi possível carregar a impressão: %1");

// libvprint is built and installed beside the binary that holds this code
// (the module or a test program).
ReportPrinting* loadReportPrinting()
{
    void* library = nullptr;
    try {
        library = vdb::loadSiblingLibrary(reinterpret_cast<const void*>(&loadReportPrinting), QStringLiteral("libvprint.so"));
    } catch (const vdb::Exception& e) {
        throw vdb::Exception(kCannotLoad.arg(e.message()));
    }
    auto entry = reinterpret_cast<ReportPrintingEntry>(dlsym(library, kReportPrintingEntry));
    ReportPrinting* printing = entry ? entry() : nullptr;
    if (!printing) throw vdb::Exception(kCannotLoad.arg(QString::fromLatin1(kReportPrintingEntry)));
    return printing;
}

} // namespace

ReportPrinting& LoadedReportPrinting()
{
    static ReportPrinting* const printing = loadReportPrinting();
    return *printing;
}
