#pragma once
// A persistent map of string keys to JSON values, kept in memory and stored whole
// as one crash-safe JSON file (with its ".bak" backup, see safe_json_file.h).

#include "utils/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

class Clock;

class KeyValueBox {
public:
    // The box's file is `folder`/`fileName`; `clock` must outlive the box.
    // `shape` is the box's own rules for what it finds on disk (a
    // safe_json::ShapeCheck that also requires an object); none requires an object
    // alone. Its own writes need only be an object.
    KeyValueBox(QString folder, QString fileName, Clock& clock, std::optional<QString> (*shape)(const Json&) = nullptr);

    QString filePath() const { return m_filePath; }

    // Clears what killed writes left beside the file and loads it once. Content
    // that is not an object, or breaks the shape, or a symbolic link, is damage,
    // like content that does not decode: it is set aside and the backup restored;
    // with no usable copy the box opens empty.
    QCoro::Task<> open();
    bool isOpen() const { return m_open; }

    std::optional<Json> get(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(toStd(key)); }
    QStringList keys() const;

    // Change memory at once and complete when the file holds the change.
    QCoro::Task<> put(QString key, Json value);
    QCoro::Task<> remove(QString key);
    // Completes once every change made before it is on disk: writes to the file
    // run in order, and this one writes the box again.
    QCoro::Task<> flush();

private:
    QCoro::Task<> save();

    QString m_filePath;
    Clock& m_clock;
    std::optional<QString> (*m_shape)(const Json&);
    Json m_values = Json::object();
    bool m_open = false;
};

} // namespace zorva
