#pragma once
// Opening a native plug-in library and binding its C functions by name. A library is
// opened by an absolute path only: a bare name would send the loader searching its
// own path and the working folder.

#include <QString>

#include <optional>

namespace zorva {

// The loader's handle, or null when the path is not absolute or the file is no
// library the loader can open.
void* openPluginLibrary(const QString& absolutePath);
void closePluginLibrary(void* library);
// The export's address, or null when the library lacks it.
void* pluginSymbol(void* library, const char* name);

// Looks one export up into `slot`; false when the library lacks it.
template <typename Fn>
bool lookUpPluginFunction(void* library, const char* name, Fn& slot)
{
    void* found = pluginSymbol(library, name);
    if (!found)
        return false;
    slot = reinterpret_cast<Fn>(found);
    return true;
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
            if (void* library = openPluginLibrary(m_path)) {
                Table table;
                if (m_bind(library, table))
                    m_table = table;
                else
                    closePluginLibrary(library);
            }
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
