#include "SiblingLibrary.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>

namespace vdb {

namespace {

struct BinarySought {
    std::uintptr_t address = 0;
    bool found = false;
    QString path;
};

// Whether one of the loaded object's segments holds the address sought.
int holdsTheAddress(dl_phdr_info* object, size_t, void* data)
{
    auto& sought = *static_cast<BinarySought*>(data);
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
        if (sought.address < start || sought.address - start >= segment.p_memsz) continue;
        sought.found = true;
        // The program itself has no name among the loaded objects.
        sought.path = object->dlpi_name && *object->dlpi_name
                          ? QString::fromLocal8Bit(object->dlpi_name)
                          : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        return 1;
    }
    return 0;
}

} // namespace

// Not dladdr: it takes the loader's lock, which a library's loading holds
// while the library's start-up code runs, so a thread that asked while the
// module loads on another waited for the module's whole start. The walk of
// the loaded objects takes only the lock that guards their list.
QString pathOfBinaryHolding(const void* codeInThatBinary)
{
    BinarySought sought;
    sought.address = reinterpret_cast<std::uintptr_t>(codeInThatBinary);
    dl_iterate_phdr(holdsTheAddress, &sought);
    return sought.found ? sought.path : QString();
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
