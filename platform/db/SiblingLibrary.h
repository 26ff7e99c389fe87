#pragma once

#include <QString>

namespace vdb {

// A shared library that lives beside the binary holding some code (the
// module, the data engine, a test program) and is loaded only when first
// needed, so that a process that never needs it never maps it nor the
// libraries it pulls in.
//
// loadSiblingLibrary loads `fileName` from the folder of the binary that
// holds `codeInThatBinary` (any function of it) and keeps it loaded for the
// life of the process: what it registers or the windows it opens keep
// pointing at its code. Raises Exception naming the file and the loader's
// reason when it cannot be loaded.
//
// With `Binding::OwnDependenciesFirst`, the library and what it pulls in
// look their symbols up among their own dependencies before the process's
// (RTLD_DEEPBIND): a server driver's client library and its dependencies
// then bind without searching the dozens of libraries a Qt program has
// loaded, which more than halves their loading. Only for a library whose
// dependencies define nothing the program means to replace for them; with
// a sanitizer, whose allocator must replace the C library's, it is the
// plain binding.
enum class Binding { Process, OwnDependenciesFirst };
void* loadSiblingLibrary(const void* codeInThatBinary, const QString& fileName, Binding binding = Binding::Process);

// The file and the folder of the binary that holds `codeInThatBinary` (the
// program's own file for code or data of the program); empty when no loaded
// binary holds it. Safe to call while another thread loads a library.
QString pathOfBinaryHolding(const void* codeInThatBinary);
QString folderOfBinaryHolding(const void* codeInThatBinary);

} // namespace vdb
