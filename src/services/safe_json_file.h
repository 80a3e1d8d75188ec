#pragma once
// One JSON document in one file that neither a crash during a write nor a
// damaged file can lose.
//
// Files of a document at path P:
//   P                         the document
//   P.tmp                     the next content, written and flushed before it is renamed over P
//   P.bak                     the previous good content
//   P.bak.tmp                 the next backup, before its rename
//   P.bak.seed                the first backup, made from a good P, before its rename
//   P.unreadable-<stamp>[-n]  a damaged P or P.bak, renamed out of the way (never deleted);
//                             stamp = UTC yyyyMMddTHHmmsszzzZ
//
// All operations on one path run one after another on a process-wide queue, so
// any number of SafeJsonFile values for one path may exist at once. The file work
// itself runs on a worker thread; callers stay on the UI thread.

#include "utils/file_system_error.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zorva {

class Clock;

// Shared with other files that keep the same rules for damaged content.
namespace safe_json {
// Why the bytes are no document (not strict UTF-8, or not JSON); nothing when
// they decode, and the value then goes to `value` when given.
std::optional<QString> formatError(const QByteArray& bytes, Json* value = nullptr);
// Renames the file to <path>.unreadable-<UTC stamp of now>, or that + "-n" for the
// first free n. Throws FileSystemError.
void setAside(const QString& path, const QDateTime& now);
// Writes the bytes to `staging`, flushes them to the disk and renames the file
// over `target`, so `target` only ever holds complete content. Throws FileSystemError.
void publish(const QByteArray& bytes, const QString& staging, const QString& target);
} // namespace safe_json

class SafeJsonFile {
public:
    // `clock` names the set-aside files; it must outlive the operations.
    explicit SafeJsonFile(QString path, Clock& clock);
    explicit SafeJsonFile(QString path);

    QString path() const { return m_path; }
    QString backup() const { return m_path + QStringLiteral(".bak"); }

    // Encodes `document` now; later changes to the caller's value do not reach the file.
    QCoro::Task<> write(const Json& document);
    // The document, restored from the backup when the main file is missing or
    // damaged; nothing when no usable copy exists.
    QCoro::Task<std::optional<Json>> read();
    // Deletes the main, backup, staging, backup staging and seed files; set-aside
    // files stay.
    QCoro::Task<> remove();

private:
    QString m_path;
    QString m_canonical;
    Clock& m_clock;
};

} // namespace zorva
