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
// Damaged means: not strict UTF-8, not one JSON document (see parseJson),
// refused by the document's shape check, larger than kMaxDocumentBytes, a
// symbolic link (never followed: it names some other file, whose content is not
// this document), or no regular file at all (a folder, a pipe, a device).
//
// All operations on one path run one after another on a process-wide queue, so
// any number of SafeJsonFile values for one path may exist at once. The file work
// itself runs on a worker thread; callers stay on the UI thread.

#include "base/bounded_read.h"
#include "base/file_system_error.h"
// Complete, for the value a read hands back through a task.
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorva {

class Clock;

// Shared with other files that keep the same rules for damaged content.
namespace safe_json {
// No stored document is larger: a bigger file is set aside unread, and a bigger
// document is never written.
inline constexpr qint64 kMaxDocumentBytes = 16 * 1024 * 1024;

// What is at a document's path, read without following a link, without
// blocking on a pipe and without reading more than `cap` bytes.
struct StoredBytes {
    using Kind = StoredRead::Kind;
    Kind kind = Kind::Missing;
    QByteArray bytes;
    // Why it is no document: set for Link, NotRegular and TooLarge.
    QString refusal() const;
};
// Throws FileSystemError when the path holds something that cannot be read.
StoredBytes readStored(const QString& path, qint64 cap = kMaxDocumentBytes);

// A document's own rules beyond being JSON (its shape): why it is refused, or
// nothing. A document that breaks them counts as damaged, like one that does not
// decode: it is set aside rather than kept as a backup. Runs on worker threads.
using ShapeCheck = std::optional<QString> (*)(const Json& value);
// The shape of most stored documents: a JSON object.
std::optional<QString> requireObject(const Json& value);

// A damaged object document's top-level members, each decoded on its own under
// the strict rules: nothing for a member whose value does not decode (a number
// out of range, a bad string, too deep). Nothing at all when the bytes are not
// the outline of one object (unbalanced, truncated, text after it, a key that
// does not decode). In the file's order.
using Members = std::vector<std::pair<std::string, std::optional<Json>>>;
std::optional<Members> objectMembers(const QByteArray& bytes);

// What a document's own mend made of a damaged main file: the value that takes
// its place, and the parts of it that could not be kept as they stood.
struct Mended {
    Json value;
    // Parts taken from the backup, one write older.
    QStringList restored;
    // Parts with no readable copy left.
    QStringList dropped;
};
// Builds the document from a damaged main file's bytes and the backup's value
// (none when missing or damaged); nothing when it cannot. Runs on worker threads.
using Mend = std::optional<Mended> (*)(const QByteArray& damaged, const std::optional<Json>& backup);

// Why the bytes are no document (not strict UTF-8, not JSON under parseJson's
// rules, or refused by `check`); nothing when they decode, and the value then
// goes to `value` when given.
std::optional<QString> formatError(const QByteArray& bytes, Json* value = nullptr, ShapeCheck check = nullptr);
// Renames the file to <path>.unreadable-<UTC stamp of now>, or that + "-n" for the
// first free n, and returns that name. Throws FileSystemError.
QString setAside(const QString& path, const QDateTime& now);
// Writes damaged content that never was a file of its own (a refused text from
// inside a document) to the first free set-aside name of `path`, flushed, and
// returns that name. Throws FileSystemError.
QString setAsideBytes(const QString& path, const QByteArray& bytes, const QDateTime& now);

// The read and write sequences of SafeJsonFile run at once on the calling
// thread, for a document that one object owns (the settings file). They log as
// SafeJsonFile does and throw FileSystemError.
struct ReadResult {
    // The main file's document, or the backup's when the main file was missing or
    // damaged (the backup is then copied to the main file).
    std::optional<Json> value;
    // A damaged copy was set aside and no usable one was left.
    bool lost = false;
    // The damaged copies set aside by this read, under their new names.
    QStringList setAside;
    // The main file was damaged and the backup, one write older, took its place
    // whole: the last write is gone.
    bool rolledBack = false;
    // The main file was damaged and the document's mend kept what it could of it.
    bool mended = false;
    QStringList restoredParts;
    QStringList droppedParts;
};
ReadResult readNow(const QString& path, const QDateTime& now, ShapeCheck check, Mend mend = nullptr);
// `knownSound`: the main file is known to hold a good document (it was read or
// written by the caller), so it becomes the backup without being decoded again.
// Bytes larger than kMaxDocumentBytes are refused with std::invalid_argument.
void writeNow(const QString& path, const QByteArray& bytes, bool knownSound, const QDateTime& now,
              ShapeCheck check);

// The name of the document whose leftover `fileName` is: what a killed write
// leaves beside it (<doc>.tmp, <doc>.bak.tmp, <doc>.bak.seed, or an atomic
// write's <doc>.XXXXXX). Nothing for any other file.
std::optional<QString> leftoverOf(const QString& fileName);
// Deletes the document's leftovers, if any. Throws FileSystemError.
void removeLeftovers(const QString& path);
} // namespace safe_json

class SafeJsonFile {
public:
    // `clock` names the set-aside files; it must outlive the operations. `check`
    // is the document's shape (see safe_json::ShapeCheck); none accepts any JSON.
    // `mend`, when given, makes what it can of a damaged main file before the
    // backup is used whole.
    explicit SafeJsonFile(QString path, Clock& clock, safe_json::ShapeCheck check = nullptr,
                          safe_json::Mend mend = nullptr);
    explicit SafeJsonFile(QString path);

    QString path() const { return m_path; }
    QString backup() const { return m_path + QStringLiteral(".bak"); }

    // Encodes `document` now; later changes to the caller's value do not reach the
    // file. A document that a read would refuse (too deep, too large or breaking the shape)
    // fails with std::invalid_argument and is not written.
    QCoro::Task<> write(const Json& document);
    // The document, restored from the backup when the main file is missing or
    // damaged; nothing when no usable copy exists.
    QCoro::Task<std::optional<Json>> read();
    // The same, saying also what the read set aside.
    QCoro::Task<safe_json::ReadResult> readReporting();
    // Deletes the main, backup, staging, backup staging and seed files; set-aside
    // files stay.
    QCoro::Task<> remove();
    // Deletes what killed writes left beside the file (safe_json::leftoverOf).
    QCoro::Task<> removeLeftovers();

private:
    QString m_path;
    QString m_canonical;
    Clock& m_clock;
    safe_json::ShapeCheck m_check;
    safe_json::Mend m_mend;
};

} // namespace zorva
