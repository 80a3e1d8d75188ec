#pragma once
// The user's key-value preferences: one JSON object in one file, kept in memory
// and rewritten whole on every change. Strings, booleans and doubles keep their
// exact type on disk (a boolean is never turned into text).
//
// The file is kept like a crash-safe JSON file (safe_json_file.h): every change
// writes the new file beside the old one, flushes it and renames it over the old
// one, and the previous good content stays as <file>.bak. A file that does not
// decode, is not an object of strings, booleans and numbers, is no regular file
// (a link, a folder), is too large, or shares no key with a backup that holds
// some (another file put in its place) is renamed to <file>.unreadable-<UTC
// stamp> and the backup takes its place; only when no good copy is left do the preferences
// start empty, and lostOnLoad() then says so.

#include "utils/json.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zorva {

class Clock;

class PreferencesFile {
public:
    // `clock` names a set-aside file; it must outlive this object.
    PreferencesFile(QString filePath, Clock& clock);

    // Removes what killed writes left beside the file, then reads it. Throws
    // FileSystemError when it exists but cannot be read.
    void load();
    // The last load found damaged preferences and no good copy of them.
    bool lostOnLoad() const { return m_lostOnLoad; }

    QString filePath() const { return m_filePath; }

    // A QString, bool or double; an invalid QVariant when absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(toStd(key)); }
    QStringList keys() const;

    // Stores a QString, bool or double (any other type is the caller's error and
    // refused). False when the file could not be written; memory is then unchanged.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    static bool isStorable(const QVariant& value);

private:
    bool persist(const Json& values);

    QString m_filePath;
    Clock& m_clock;
    Json m_values = Json::object();
    // The file on disk is known to hold m_values (read or written here).
    bool m_sound = false;
    bool m_lostOnLoad = false;
};

} // namespace zorva
