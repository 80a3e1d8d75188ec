#pragma once
// The dynamic loader for the native plug-in libraries. A library is opened by an
// absolute path only: a bare name would send the loader searching its own path and
// the working folder. Its C exports are then looked up by name.

#include <QDir>
#include <QFile>
#include <QString>

#include <dlfcn.h>

#include <optional>

namespace zorva {

// The loader's handle, or null for an empty or relative path or a library the loader
// refuses.
inline void* openPluginLibrary(const QString& absolutePath)
{
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        return nullptr;
    return dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Looks one export up into slot; false when the library lacks it.
template <typename Fn>
bool lookUpPluginExport(void* library, const char* name, Fn& slot)
{
    void* found = dlsym(library, name);
    if (!found)
        return false;
    slot = reinterpret_cast<Fn>(found);
    return true;
}

// Opens the library and fills a table of its exports through bind(library, table),
// which looks each one up; the table, with the library left open in `opened` for the
// rest of the run, or nothing (and the library closed) when any step fails.
template <typename Table, typename Bind>
std::optional<Table> bindPluginLibrary(const QString& absolutePath, void*& opened, Bind bind)
{
    void* library = openPluginLibrary(absolutePath);
    if (!library)
        return std::nullopt;
    Table table;
    if (!bind(library, table)) {
        dlclose(library);
        return std::nullopt;
    }
    opened = library;
    return table;
}

} // namespace zorva
