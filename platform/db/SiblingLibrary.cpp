#include "SiblingLibrary.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace vdb {

QString pathOfBinaryHolding(const void* codeInThatBinary)
{
    Dl_info info{};
    if (dladdr(codeInThatBinary, &info) == 0 || !info.dli_fname) return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

QString folderOfBinaryHolding(const void* codeInThatBinary)
{
    const QString path = pathOfBinaryHolding(codeInThatBinary);
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerReplacesTheAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool sanitizerReplacesTheAllocator = true;
#else
constexpr bool sanitizerReplacesTheAllocator = false;
#endif
#else
constexpr bool sanitizerReplacesTheAllocator = false;
#endif

int bindingFlags(Binding binding)
{
    if (binding == Binding::OwnDependenciesFirst && !sanitizerReplacesTheAllocator) return RTLD_DEEPBIND;
    return 0;
}

} // namespace

void* loadSiblingLibrary(const void* codeInThatBinary, const QString& fileName, Binding binding)
{
    const QString path = QDir(folderOfBinaryHolding(codeInThatBinary)).filePath(fileName);
    // Functions are bound at their first call: binding every function of
    // the library and of what it pulls in at once (a server driver's TLS,
    // Kerberos and LDAP libraries) would cost its loading several
    // milliseconds for functions most runs never call.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL | bindingFlags(binding));
    if (!library) throw Exception(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    return library;
}

} // namespace vdb
