#include "ReportPrinting.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

// The folder of the binary that holds this code: the module's or a test
// program's, where libvprint is built and installed beside it.
QString folderOfThisCode()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfThisCode), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

ReportPrinting* loadReportPrinting()
{
    const QString path = QDir(folderOfThisCode()).filePath(QStringLiteral("libvprint.so"));
    // Kept loaded for the life of the program: its windows' code must stay.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw vdb::Exception(QStringLiteral("Não foi possível carregar a impressão: %1")
                                 .arg(QString::fromLocal8Bit(dlerror())));
    auto entry = reinterpret_cast<ReportPrintingEntry>(dlsym(library, kReportPrintingEntry));
    ReportPrinting* printing = entry ? entry() : nullptr;
    if (!printing) throw vdb::Exception(QStringLiteral("Não foi possível carregar a impressão: %1").arg(path));
    return printing;
}

} // namespace

ReportPrinting& LoadedReportPrinting()
{
    static ReportPrinting* const printing = loadReportPrinting();
    return *printing;
}
