/*
 * Wraps dlopen, dlsym and dlclose around one handle, which unload resets to null so that a second
 * unload or a later symbol lookup is harmless.
 */
#include "LoadedModule.h"

#include <dlfcn.h>

LoadedModule::LoadedModule(const QString& path)
{
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(dlerror());
}

LoadedModule::~LoadedModule()
{
    unload();
}

void* LoadedModule::symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void LoadedModule::unload()
{
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}
