/*
 * Wraps the loader's open, close and symbol lookup so that a null handle is harmless in the last
 * two.
 */
#include "platform/plugin_library.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace zorva {

void* openPluginLibrary(const QString& absolutePath)
{
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        return nullptr;
    // RTLD_NOW makes unresolved functions fail the open here instead of a later call; RTLD_LOCAL
    // keeps the library's symbols out of lookups by others.
    return dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
}

void closePluginLibrary(void* library)
{
    if (library)
        dlclose(library);
}

void* pluginSymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

} // namespace zorva
