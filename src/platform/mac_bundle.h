#pragma once
// Finding the application bundle a program runs from (Name.app/Contents/MacOS/exe),
// and quoting a path for a POSIX shell.

#include <QString>

#include <optional>

namespace zorva {

class MacBundle {
public:
    // The bundle three levels above an executable in "<x>.app/Contents/MacOS/"; otherwise nothing.
    static std::optional<QString> containing(const QString& executablePath);
    // The bundle of the running program, its path resolved first.
    static std::optional<QString> current();
    // Single-quoted for a POSIX shell; each ' becomes '\''.
    static QString shellQuoted(const QString& text);
};

} // namespace zorva
