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

// The C functions of one library file, bound on the first request only. `bind` fills
// the table and says whether every function was there; a library that lacks one is
// closed again and every later request gets nothing at once. A bound library stays
// open for the run: handles made by it point into its code.
template <typename Table>
class PluginBinding {
public:
    using Binder = bool (*)(void* library, Table& table);

    PluginBinding(QString absolutePath, Binder bind) : m_path(std::move(absolutePath)), m_bind(bind) {}
    PluginBinding(const PluginBinding&) = delete;
    PluginBinding& operator=(const PluginBinding&) = delete;

    // The table, or null when opening or binding failed.
    const Table* bindings()
    {
        if (!m_tried) {
            m_tried = true;
            void* opened = nullptr;
            m_table = bindPluginLibrary<Table>(m_path, opened, m_bind);
        }
        return m_table ? &*m_table : nullptr;
    }
    bool tried() const { return m_tried; }
    QString path() const { return m_path; }

private:
    QString m_path;
    Binder m_bind;
    bool m_tried = false;
    std::optional<Table> m_table;
};

} // namespace zorva
