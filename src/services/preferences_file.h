#pragma once
// The user's key-value preferences: one JSON object in one file, kept in memory
// and rewritten whole on every change. Strings, booleans and doubles keep their
// exact type on disk (a boolean is never turned into text).
//
// Every change writes the new file beside the old one, flushes it and renames it
// over the old one, so a crash leaves either the old or the new preferences.
// A file that does not decode is renamed to <file>.unreadable-<UTC stamp> and the
// preferences start empty.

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

    // Reads the file. Throws FileSystemError when it exists but cannot be read.
    void load();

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
};

} // namespace zorva
