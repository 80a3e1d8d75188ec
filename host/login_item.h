#pragma once
// Starting at login on this desktop: an XDG autostart entry in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart), which starts the program with
// "--startup" so the application knows it was started at login. The entry counts
// as on unless the desktop was told to skip it (Hidden, or GNOME's
// X-GNOME-Autostart-enabled set to false).

#include <QString>

#include <optional>

namespace zorva::host {

class LoginItem {
public:
    static constexpr const char* kFileName = "zorva-duvirirar.desktop";

    // `program` is the path the entry starts.
    LoginItem(QString autostartFolder, QString program);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static QString userAutostartFolder();

    QString entryPath() const;
    bool isEnabled() const;
    // Writes the entry (atomically) or removes it; the reason when that failed.
    std::optional<QString> setEnabled(bool enabled);

    // The entry's text for a program.
    static QByteArray entryText(const QString& program);

private:
    QString m_folder;
    QString m_program;
};

// A desktop entry's Exec argument for a path: quoted, with the characters the
// format reserves escaped, so any path starts as it is.
QString desktopEntryExecArgument(const QString& path);

} // namespace zorva::host
