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

    // `program` is the path the entry starts, `icon` its Icon (a name or a path).
    LoginItem(QString autostartFolder, QString program, QString icon);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static QString userAutostartFolder();

    QString entryPath() const;
    bool isEnabled() const;
    // Writes the entry (atomically) or removes it; the reason when that failed.
    std::optional<QString> setEnabled(bool enabled);

    // The entry's text for a program.
    static QByteArray entryText(const QString& program, const QString& icon);

private:
    QString m_folder;
    QString m_program;
    QString m_icon;
};

// A desktop entry's Exec argument for a path: quoted, with the characters the
// format reserves escaped, so any path starts as it is.
QString desktopEntryExecArgument(const QString& path);
// A desktop entry's string value: backslashes and line breaks escaped.
QString desktopEntryString(const QString& text);

// The entries this program wrote for itself follow it when its folder was moved or
// deleted. The entry's text with its Exec's program made `program`, and an Icon that
// is a path (or none) made `icon`, when Exec starts a program of the same file name
// at another absolute path that is gone; the rest of the entry as it was. Nothing
// otherwise: an entry for a copy that is still there is that copy's, and so is one
// naming the final place of a staged copy (whose own path ends with it).
std::optional<QByteArray> followedEntryText(const QByteArray& text, const QString& program, const QString& icon);
// Rewrites the entry at `entryPath` (atomically) when followedEntryText changes it; an
// entry that is not there stays so. The reason when it could not be written.
std::optional<QString> followProgram(const QString& entryPath, const QString& program, const QString& icon);
// The user's own folder of application entries, where set-up puts the links entry:
// $XDG_DATA_HOME/applications, else ~/.local/share/applications.
QString userApplicationsFolder();

} // namespace zorva::host
