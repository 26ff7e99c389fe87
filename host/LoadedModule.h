#pragma once

#include <QString>
#include <stdexcept>

// A shared library loaded with dlopen and unloaded when this object goes.
class LoadedModule {
public:
    // Raises std::runtime_error with the loader's message.
    explicit LoadedModule(const QString& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // The address of an exported symbol; nullptr when the module does not
    // export it.
    void* symbol(const char* name) const;

    template <class Proc>
    Proc resolve(const char* name) const { return reinterpret_cast<Proc>(symbol(name)); }

    // Unloads now (the destructor then does nothing).
    void unload();

private:
    void* handle_ = nullptr;
};
