/*
 * Keeps one JSON document per path readable through crashes and damage by staging each new file,
 * keeping the previous good content as a backup, and renaming bad copies aside. SafeJsonFile's
 * methods put an action on a per-path queue; the action runs a *Work function on a worker thread,
 * which collects results, log lines and errors in an Outcome, and settleRead applies that on the
 * UI thread. A read first tries the main file without queueing and falls back to the queued
 * readSequence when it finds no good document. The set from soundPaths links these steps: a path
 * in it lets the next write back up the main file without decoding it. readNow and writeNow run
 * the same sequences on the calling thread and use neither the queue nor that set.
 */
#include "services/safe_json_file.h"
#include "utils/json.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/log.h"
#include "base/private_files.h"
#include "utils/clock.h"
#include "utils/serial_queue.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace zorva {

namespace safe_json {

std::optional<QString> requireObject(const Json& value)
{
    if (value.is_object())
        return std::nullopt;
    return QStringLiteral("not a JSON object");
}

// The result is a reason for refusal, so an empty optional means success. `value` is assigned only
// after parsing and `check` have both passed; on refusal the caller's value stays as it was.
std::optional<QString> formatError(const QByteArray& bytes, Json* value, ShapeCheck check)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    (void)utf8.decode(bytes);
    if (utf8.hasError())
        return QStringLiteral("invalid UTF-8");
    QString error;
    std::optional<Json> parsed = tryParseJson(bytes, &error);
    if (!parsed)
        return error;
    // The check sees only text that has already parsed, so a shape check never has to deal with a
    // syntax error.
    if (check) {
        if (std::optional<QString> refused = check(*parsed))
            return refused;
    }
    if (value)
        *value = std::move(*parsed);
    return std::nullopt;
}

namespace {

qsizetype skipJsonSpace(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    return at;
}

// One past the closing quote of the string whose opening quote is at `at`; -1
// when it never closes.
qsizetype jsonStringEnd(const QByteArray& bytes, qsizetype at)
{
    // A backslash skips the byte after it, so an escaped quote does not close the string: in
    // "a\"b" the quote at index 3 is passed over and the one at index 5 gives 6. If the text ends
    // in a backslash, the index runs past the size and the result is -1.
    for (++at; at < bytes.size(); ++at) {
        if (bytes[at] == '\\')
            ++at;
        else if (bytes[at] == '"')
            return at + 1;
    }
    return -1;
}

// Where the member value that starts at `at` ends: the first ',' or '}' outside
// its strings and brackets; -1 when there is none. The brackets are only
// counted, not matched: the value's own decoding judges it.
qsizetype jsonMemberEnd(const QByteArray& bytes, qsizetype at)
{
    qsizetype depth = 0;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '"') {
            // Strings are jumped over whole, so a comma or bracket inside one is neither counted
            // nor taken for the end.
            const qsizetype end = jsonStringEnd(bytes, at);
            if (end < 0)
                return -1;
            // The loop's own increment then lands on the byte after the closing quote.
            at = end - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // At depth 0 a '}' closes the enclosing object and so ends the value, while a ']' has
            // no opening partner and spoils the outline.
            if (depth == 0)
                return c == '}' ? at : -1;
            --depth;
        } else if (c == ',' && depth == 0) {
            return at;
        }
    }
    return -1;
}

} // namespace

// Splits the text by its outline first and decodes each value separately, so one bad value costs
// only its own member. For {"a":1,"b":[2,3]} the first value spans index 5 up to the comma at 6;
// the comma at 13 is at depth 1 and skipped, so the second value runs from 11 to the '}' at 16.
// Repeated keys are each kept, in order.
std::optional<Members> objectMembers(const QByteArray& bytes)
{
    Members members;
    qsizetype at = skipJsonSpace(bytes, 0);
    if (at >= bytes.size() || bytes[at] != '{')
        return std::nullopt;
    at = skipJsonSpace(bytes, at + 1);
    // An empty object is handled here because the loop below demands a key. Only white space may
    // follow the closing brace.
    if (at < bytes.size() && bytes[at] == '}')
        return skipJsonSpace(bytes, at + 1) == bytes.size() ? std::optional<Members>(members) : std::nullopt;
    while (at < bytes.size()) {
        if (bytes[at] != '"')
            return std::nullopt;
        const qsizetype keyEnd = jsonStringEnd(bytes, at);
        if (keyEnd < 0)
            return std::nullopt;
        Json key;
        // The key is decoded with its quotes, so escapes are resolved. A key that fails ends the
        // whole split, since its value could not be assigned to any name.
        if (formatError(bytes.mid(at, keyEnd - at), &key) || !key.is_string())
            return std::nullopt;
        at = skipJsonSpace(bytes, keyEnd);
        if (at >= bytes.size() || bytes[at] != ':')
            return std::nullopt;
        const qsizetype valueStart = at + 1;
        const qsizetype valueEnd = jsonMemberEnd(bytes, valueStart);
        if (valueEnd < 0)
            return std::nullopt;
        Json value;
        // Inside the object, the member's value has one level less to spare.
        if (!formatError(bytes.mid(valueStart, valueEnd - valueStart), &value) && jsonDepth(value) < kMaxJsonDepth)
            members.emplace_back(key.get<std::string>(), std::move(value));
        else
            members.emplace_back(key.get<std::string>(), std::nullopt);
        // jsonMemberEnd returned the index of a ',' or a '}', so the byte at `at` exists and
        // anything other than '}' is a comma.
        at = valueEnd;
        if (bytes[at] == '}')
            return skipJsonSpace(bytes, at + 1) == bytes.size() ? std::optional<Members>(std::move(members))
                                                                : std::nullopt;
        // After a comma the loop requires another quote, so a trailing comma as in {"a":1,} is
        // refused.
        at = skipJsonSpace(bytes, at + 1);
    }
    // Reached when the text stops after the opening brace or after a comma.
    return std::nullopt;
}

} // namespace safe_json

namespace {

// Process-wide state, touched only on the UI thread.
KeyedSerialQueues& queues()
{
    static KeyedSerialQueues instance;
    return instance;
}

// Paths whose main file is known to hold a good document.
QSet<QString>& soundPaths()
{
    static QSet<QString> paths;
    return paths;
}

// Suffixes are added to the full path, so the side files share the document's folder and a rename
// never leaves it. For s.json they are s.json.tmp, s.json.bak, s.json.bak.tmp and s.json.bak.seed.
// The pattern in leftoverOf repeats the three temporary suffixes, so a change here has to be made
// there too.
QString stagingOf(const QString& path) { return path + QStringLiteral(".tmp"); }
QString backupOf(const QString& path) { return path + QStringLiteral(".bak"); }
QString backupStagingOf(const QString& path) { return backupOf(path) + QStringLiteral(".tmp"); }
QString seedOf(const QString& path) { return backupOf(path) + QStringLiteral(".seed"); }

// UTC with milliseconds and no colons, so the stamp can be part of a file name: 14:07:09.042 ends
// up as T140709042Z.
QString stampOf(const QDateTime& now)
{
    return now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
}

// The file's bytes, or nothing when it does not exist.
std::optional<QByteArray> readIfExists(const QString& path)
{
    // A link, a folder or an oversized file also gives nothing here; callers that must tell these
    // from a missing file use readStored or decode.
    safe_json::StoredBytes stored = safe_json::readStored(path);
    if (stored.kind != safe_json::StoredBytes::Kind::Bytes)
        return std::nullopt;
    return std::move(stored.bytes);
}

bool parses(const QByteArray& bytes, safe_json::ShapeCheck check)
{
    return !safe_json::formatError(bytes, nullptr, check).has_value();
}

// One file's state after reading and decoding. `bytes` is filled for Parsed and for content that
// was read but refused; it stays empty for a link, a non-regular file or an oversized one, which
// is how readSequence knows there is nothing to mend.
struct Decoded {
    enum Kind { Missing, Damaged, Parsed } kind = Missing;
    QString error;
    Json value;
    QByteArray bytes;
};

// Sorts the outcome into three cases: no file is Missing, anything that cannot be a document is
// Damaged with a reason, the rest is Parsed. A file that exists but cannot be read throws from
// readStored instead, so it is not treated as damaged and renamed.
Decoded decode(const QString& path, safe_json::ShapeCheck check)
{
    Decoded decoded;
    safe_json::StoredBytes stored = safe_json::readStored(path);
    if (stored.kind == safe_json::StoredBytes::Kind::Missing)
        return decoded;
    if (stored.kind != safe_json::StoredBytes::Kind::Bytes) {
        decoded.kind = Decoded::Damaged;
        decoded.error = stored.refusal();
        return decoded;
    }
    if (std::optional<QString> error = safe_json::formatError(stored.bytes, &decoded.value, check)) {
        decoded.kind = Decoded::Damaged;
        decoded.error = *error;
        decoded.bytes = std::move(stored.bytes);
        return decoded;
    }
    decoded.kind = Decoded::Parsed;
    decoded.bytes = std::move(stored.bytes);
    return decoded;
}

// Writes the whole file under a fixed name and flushes it to the disk before it
// takes the target's name, so neither name ever holds a partial file.
void writeThrough(const QString& staging, const QString& target, const QByteArray& bytes)
{
    AtomicFile file(target, staging);
    file.write(bytes);
    file.commit();
}

void removeIfExists(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw FileSystemError(path, file.errorString());
}

// The first free set-aside name of `path`.
QString setAsideName(const QString& path, const QString& stamp)
{
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    // With the plain name taken, the suffix counts up: -1, then -2, until a name is free. Earlier
    // set-aside copies with the same stamp are thus kept.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}

// Takes a finished stamp rather than a clock, so the worker thread never touches the Clock; the
// queued actions make the stamp on the UI thread.
QString setAsideWithStamp(const QString& path, const QString& stamp)
{
    const QString target = setAsideName(path, stamp);
    renameOver(path, target);
    return target;
}

// What a piece of file work reports back to the UI thread.
struct Outcome {
    // Travels as data from the worker and is thrown again by settleRead.
    std::exception_ptr error;
    std::optional<Json> value;
    QStringList logLines;
    // These two flags tell settleRead to add the path to the known-good set or take it out. With
    // neither set, the path's entry stays as it is.
    bool nowSound = false;
    bool nowUnsound = false;
    // Set by the unqueued read only, to make readAt queue a seedAction.
    bool backupMissing = false;
    // The damaged copies a read renamed out of the way, under their new names.
    QStringList setAside;
    bool rolledBack = false;
    bool mended = false;
    QStringList restoredParts;
    QStringList droppedParts;
};

// Makes the first backup from a good main file, so a document that has been read but never
// rewritten also has a second copy. An existing backup is left alone, because it may hold older
// content that is still wanted.
void seedBackup(const QString& path, safe_json::ShapeCheck check, Outcome& outcome)
{
    try {
        if (QFileInfo::exists(backupOf(path)))
            return;
        // Checked again here, on the queue: a write or delete may have come first.
        std::optional<QByteArray> bytes = readIfExists(path);
        if (!bytes || !parses(*bytes, check))
            return;
        writeThrough(seedOf(path), backupOf(path), *bytes);
    } catch (const FileSystemError& error) {
        // Only logged: the document itself is fine, so a failed backup must not make the read
        // fail.
        outcome.logLines << path + QStringLiteral(": backup not made: ") + error.reason();
    }
}

// Runs file work on the worker and keeps whatever it throws for the UI thread.
template <typename Work>
Outcome captured(Work work)
{
    // Declared outside the try block, so log lines, set-aside names and flags recorded before an
    // exception still reach the UI thread.
    Outcome outcome;
    try {
        work(outcome);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// Replaces the main file in an order that keeps a complete copy on disk at each step: stage the
// new content, save or set aside the old, then rename. Throws FileSystemError when the folder
// cannot be made.
void writeSequence(const QString& path, const QByteArray& bytes, bool knownSound, const QString& stamp,
                   safe_json::ShapeCheck check)
{
    if (!makePrivateFolders(QFileInfo(path).absolutePath()))
        throw FileSystemError(path, QStringLiteral("cannot create the folder"));
    AtomicFile next(path, stagingOf(path));
    // The new content is written before the old file is touched, so a failure here, such as a full
    // disk, leaves both the main file and its backup unchanged.
    next.write(bytes);
    const safe_json::StoredBytes previous = safe_json::readStored(path);
    if (previous.kind == safe_json::StoredBytes::Kind::Bytes) {
        // Only good content may become the backup. A damaged main file is renamed away instead,
        // and the existing backup, possibly the last good copy, is not overwritten. `knownSound`
        // saves the decoding.
        if (knownSound || parses(previous.bytes, check))
            writeThrough(backupStagingOf(path), backupOf(path), previous.bytes);
        else
            setAsideWithStamp(path, stamp);
    } else if (previous.kind != safe_json::StoredBytes::Kind::Missing) {
        // A link, a folder or a file too large to be a document: kept, out of the way.
        setAsideWithStamp(path, stamp);
    }
    // Last on purpose: if the process dies before this rename, the next read finds either the old
    // main file or, when that was set aside, the backup.
    next.commit();
}

Outcome writeWork(const QString& path, const QByteArray& bytes, bool knownSound, const QString& stamp,
                  safe_json::ShapeCheck check)
{
    return captured([&](Outcome& outcome) {
        writeSequence(path, bytes, knownSound, stamp, check);
        // Reached only when the whole sequence succeeded; a failed write does not mark the path as
        // good.
        outcome.nowSound = true;
    });
}

Outcome fastReadWork(const QString& path, safe_json::ShapeCheck check)
{
    return captured([&](Outcome& outcome) {
        Decoded main = decode(path, check);
        // Missing and damaged files are left untouched and reported as no value. Renaming or
        // restoring them has to wait for the queue, where no queued write to the path can be under
        // way.
        if (main.kind != Decoded::Parsed)
            return;
        outcome.value = std::move(main.value);
        outcome.nowSound = true;
        outcome.backupMissing = !QFileInfo::exists(backupOf(path));
    });
}

Outcome seedWork(const QString& path, safe_json::ShapeCheck check)
{
    return captured([&](Outcome& outcome) { seedBackup(path, check, outcome); });
}

// A mend's document, when it is one a read would take.
bool mendAcceptable(const safe_json::Mended& mended, safe_json::ShapeCheck check)
{
    // The value was built by the mend, not by the parser, so depth and shape are tested here;
    // otherwise the next read could refuse the file just written.
    if (jsonDepth(mended.value) > kMaxJsonDepth)
        return false;
    return !check || !check(mended.value);
}

// Tries the main file, then the document's mend, then the backup, and stops at the first that
// gives a document. Damaged copies are renamed before anything is written under their names. When
// nothing usable is left, `outcome.value` stays empty and the function returns normally.
void readSequence(const QString& path, const QString& stamp, safe_json::ShapeCheck check, safe_json::Mend mend,
                  Outcome& outcome)
{
    Decoded main = decode(path, check);
    if (main.kind == Decoded::Parsed) {
        outcome.value = std::move(main.value);
        outcome.nowSound = true;
        seedBackup(path, check, outcome);
        return;
    }
    if (main.kind == Decoded::Damaged) {
        outcome.logLines << path + QStringLiteral(": unreadable, set aside: ") + main.error;
        outcome.setAside << setAsideWithStamp(path, stamp);
        // Holds until a replacement is in place. If writing one throws, the flag is still set and
        // the path leaves the known-good set.
        outcome.nowUnsound = true;
    }
    const QString backup = backupOf(path);
    // Read for a missing main file too, since a crash between setting the old file aside and the
    // final rename leaves just the backup.
    Decoded saved = decode(backup, check);
    if (saved.kind == Decoded::Damaged) {
        outcome.logLines << backup + QStringLiteral(": unreadable, set aside: ") + saved.error;
        outcome.setAside << setAsideWithStamp(backup, stamp);
    }
    // A mend needs bytes to work on, so it is skipped for a missing main file and for a link, a
    // folder or an oversized file, whose bytes were never kept. It runs before the plain restore
    // because the damaged file may hold newer content than the backup.
    if (mend && main.kind == Decoded::Damaged && !main.bytes.isEmpty()) {
        const std::optional<Json> older =
            saved.kind == Decoded::Parsed ? std::optional<Json>(saved.value) : std::nullopt;
        std::optional<safe_json::Mended> mended = mend(main.bytes, older);
        if (mended && mendAcceptable(*mended, check)) {
            // The damaged file stays set aside word for word; the mended one takes
            // its name, and the backup stays the previous good content.
            writeThrough(stagingOf(path), path, jsonBytes(mended->value));
            // Set only after writeThrough has returned, so the path never counts as good on the
            // strength of a failed write.
            outcome.nowSound = true;
            outcome.nowUnsound = false;
            outcome.logLines << path + QStringLiteral(": mended; from its backup: ") +
                                    mended->restored.join(QStringLiteral(", ")) + QStringLiteral("; lost: ") +
                                    mended->dropped.join(QStringLiteral(", "));
            outcome.mended = true;
            outcome.restoredParts = std::move(mended->restored);
            outcome.droppedParts = std::move(mended->dropped);
            outcome.value = std::move(mended->value);
            return;
        }
    }
    if (saved.kind != Decoded::Parsed)
        return;
    // Copies the backup's bytes as they are, without encoding them again, and leaves the backup
    // file in place, so two good copies exist afterwards.
    writeThrough(stagingOf(path), path, saved.bytes);
    outcome.nowSound = true;
    outcome.nowUnsound = false;
    // A missing main file is restored as well but not reported as a rollback, since no damaged
    // newer content was seen.
    outcome.rolledBack = main.kind == Decoded::Damaged;
    outcome.logLines << path + QStringLiteral(": restored from its backup");
    outcome.value = std::move(saved.value);
}

Outcome queuedReadWork(const QString& path, const QString& stamp, safe_json::ShapeCheck check, safe_json::Mend mend)
{
    return captured([&](Outcome& outcome) { readSequence(path, stamp, check, mend, outcome); });
}

Outcome removeWork(const QString& path)
{
    return captured([&](Outcome& outcome) {
        for (const QString& file : {path, backupOf(path), stagingOf(path), backupStagingOf(path), seedOf(path)})
            removeIfExists(file);
        // Takes the path out of the known-good set, so a file that turns up there later is decoded
        // before a write makes it the backup.
        outcome.nowUnsound = true;
    });
}

Outcome leftoversWork(const QString& path)
{
    return captured([&](Outcome&) { safe_json::removeLeftovers(path); });
}

safe_json::ReadResult readResultOf(Outcome outcome)
{
    safe_json::ReadResult result;
    // Worked out first because the lines below move `setAside` and `value` away. Both copies
    // damaged gives two names and no value, so lost is true; no files at all gives no names, so
    // lost is false and the document simply does not exist yet.
    result.lost = !outcome.setAside.isEmpty() && !outcome.value;
    result.value = std::move(outcome.value);
    result.setAside = std::move(outcome.setAside);
    result.rolledBack = outcome.rolledBack;
    result.mended = outcome.mended;
    result.restoredParts = std::move(outcome.restoredParts);
    result.droppedParts = std::move(outcome.droppedParts);
    return result;
}

// Back on the UI thread: log, update the known-good set, and pass on the failure.
safe_json::ReadResult settleRead(Outcome outcome, const QString& canonical)
{
    for (const QString& line : std::as_const(outcome.logLines))
        logLine(line);
    if (outcome.nowUnsound)
        soundPaths().remove(canonical);
    if (outcome.nowSound)
        soundPaths().insert(canonical);
    // Rethrown last, so the log lines and the change to the known-good set are kept even when the
    // operation failed.
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return readResultOf(std::move(outcome));
}

std::optional<Json> settle(Outcome outcome, const QString& canonical)
{
    return settleRead(std::move(outcome), canonical).value;
}

// The queued actions are built outside any coroutine: GCC 12 mishandles lambdas
// that copy a coroutine's parameters.
// `refusal` is set when the document may not be written; the action then fails
// in turn, like any other failed write.
std::function<QCoro::Task<>()> writeAction(QString path, QString canonical, Clock* clock, QByteArray bytes,
                                           safe_json::ShapeCheck check, std::optional<QString> refusal)
{
    return [path, canonical, clock, bytes, check, refusal]() -> QCoro::Task<> {
        if (refusal)
            throw std::invalid_argument((path + QStringLiteral(": not written: ") + *refusal).toStdString());
        // Looked up when the action's turn comes, not when it was queued. With two writes waiting,
        // the first settles and marks the path good, and the second then backs up that content
        // without decoding it.
        const bool knownSound = soundPaths().contains(canonical);
        const QString stamp = stampOf(clock->now());
        // QtConcurrent::run copies its arguments, so the references taken by writeWork stay valid
        // on the worker thread.
        settle(co_await QtConcurrent::run(writeWork, path, bytes, knownSound, stamp, check), canonical);
    };
}

std::function<QCoro::Task<>()> seedAction(QString path, QString canonical, safe_json::ShapeCheck check)
{
    return [path, canonical, check]() -> QCoro::Task<> {
        settle(co_await QtConcurrent::run(seedWork, path, check), canonical);
    };
}

std::function<QCoro::Task<safe_json::ReadResult>()> queuedReadAction(QString path, QString canonical, Clock* clock,
                                                                     safe_json::ShapeCheck check,
                                                                     safe_json::Mend mend)
{
    return [path, canonical, clock, check, mend]() -> QCoro::Task<safe_json::ReadResult> {
        const QString stamp = stampOf(clock->now());
        co_return settleRead(co_await QtConcurrent::run(queuedReadWork, path, stamp, check, mend), canonical);
    };
}

std::function<QCoro::Task<>()> removeAction(QString path, QString canonical)
{
    return [path, canonical]() -> QCoro::Task<> { settle(co_await QtConcurrent::run(removeWork, path), canonical); };
}

std::function<QCoro::Task<>()> leftoversAction(QString path, QString canonical)
{
    // Runs on the path's queue, so it cannot delete the staging file of a queued write that is
    // still in progress.
    return [path, canonical]() -> QCoro::Task<> {
        settle(co_await QtConcurrent::run(leftoversWork, path), canonical);
    };
}

QCoro::Task<safe_json::ReadResult> readAt(QString path, QString canonical, Clock* clock, safe_json::ShapeCheck check,
                                          safe_json::Mend mend)
{
    // Not queued: every change of the main file is a rename of a complete file,
    // so this sees the old or the new document, never a mixture.
    Outcome fast = co_await QtConcurrent::run(fastReadWork, path, check);
    // Saved before `fast` is moved into settle.
    const bool seed = fast.backupMissing;
    std::optional<Json> value = settle(std::move(fast), canonical);
    if (value) {
        // Awaited before returning, so the first read of a document without a backup also waits
        // for the backup to be made.
        if (seed)
            co_await queues().run<void>(canonical, seedAction(path, canonical, check));
        safe_json::ReadResult result;
        result.value = std::move(value);
        co_return result;
    }
    // The queued read decodes the main file afresh, because an operation ahead of it in the queue
    // may have replaced or repaired it since the first look.
    co_return co_await queues().run<safe_json::ReadResult>(canonical,
                                                           queuedReadAction(path, canonical, clock, check, mend));
}

} // namespace

QString safe_json::StoredBytes::refusal() const
{
    switch (kind) {
    case Kind::Link:
        return QStringLiteral("a symbolic link, not followed");
    case Kind::NotRegular:
        return QStringLiteral("not a regular file");
    case Kind::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(kMaxDocumentBytes);
    case Kind::Missing:
    case Kind::Bytes:
        break;
    }
    // Missing and Bytes have no reason to give and yield an empty string.
    return {};
}

safe_json::StoredBytes safe_json::readStored(const QString& path, qint64 cap)
{
    StoredRead read = readStoredFile(path, cap);
    StoredBytes stored;
    stored.kind = read.kind;
    stored.bytes = std::move(read.bytes);
    return stored;
}

QString safe_json::setAside(const QString& path, const QDateTime& now)
{
    return setAsideWithStamp(path, stampOf(now));
}

QString safe_json::setAsideBytes(const QString& path, const QByteArray& bytes, const QDateTime& now)
{
    const QString target = setAsideName(path, stampOf(now));
    // The content never was a file at this path, so the document's folder may not exist yet.
    if (!makePrivateFolders(QFileInfo(target).absolutePath()))
        throw FileSystemError(target, QStringLiteral("cannot create the folder"));
    AtomicFile file(target);
    file.write(bytes);
    file.commit();
    return target;
}

// Leaves the known-good set alone; a caller that goes on to writeNow passes what it learned here
// as `knownSound`.
safe_json::ReadResult safe_json::readNow(const QString& path, const QDateTime& now, ShapeCheck check, Mend mend)
{
    Outcome outcome;
    readSequence(path, stampOf(now), check, mend, outcome);
    for (const QString& line : std::as_const(outcome.logLines))
        logLine(line);
    return readResultOf(std::move(outcome));
}

void safe_json::writeNow(const QString& path, const QByteArray& bytes, bool knownSound, const QDateTime& now,
                         ShapeCheck check)
{
    if (bytes.size() > kMaxDocumentBytes)
        throw std::invalid_argument(
            (path + QStringLiteral(": not written: larger than %1 bytes").arg(kMaxDocumentBytes)).toStdString());
    // `check` judges the file being replaced, to decide between backup and set-aside. Of the new
    // bytes only the size is tested.
    writeSequence(path, bytes, knownSound, stampOf(now), check);
}

std::optional<QString> safe_json::leftoverOf(const QString& fileName)
{
    // QSaveFile names its temporary file after the target plus six random letters and digits.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(.+?)(?:\.tmp|\.bak\.tmp|\.bak\.seed|\.[A-Za-z0-9]{6})$)"));
    // The name is captured lazily, so the longest suffix wins: s.json.bak.tmp gives s.json, not
    // s.json.bak. Plain s.json.bak matches no suffix and gives nothing, which keeps the backup
    // from being deleted as a leftover.
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

void safe_json::removeLeftovers(const QString& path)
{
    const QFileInfo document(path);
    const QDir folder = document.absoluteDir();
    if (!folder.exists())
        return;
    const QString prefix = document.fileName() + QLatin1Char('.');
    const QStringList candidates =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        // The wildcard only narrows the listing; a file is deleted only when its name minus the
        // suffix is exactly this document's name.
        if (leftoverOf(name) == document.fileName())
            removeIfExists(folder.filePath(name));
    }
}

// Made absolute and cleaned of "." and ".." parts, so different spellings of one path share a
// queue and a known-good entry. Links are not resolved. `m_canonical` is initialized from `m_path`
// and relies on being declared after it.
SafeJsonFile::SafeJsonFile(QString path, Clock& clock, safe_json::ShapeCheck check, safe_json::Mend mend)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    , m_canonical(m_path)
    , m_clock(clock)
    , m_check(check)
    , m_mend(mend)
{
}

SafeJsonFile::SafeJsonFile(QString path) : SafeJsonFile(std::move(path), Clock::system()) {}

// The operations copy what they need before the first suspension, so a
// temporary SafeJsonFile may end before its work does.
QCoro::Task<> SafeJsonFile::write(const Json& document)
{
    // What a read would refuse is never written: it could only be set aside later.
    std::optional<QString> refusal;
    QByteArray bytes;
    // Depth is tested before the shape check and the encoding, so neither is given a document that
    // is too deep.
    if (jsonDepth(document) > kMaxJsonDepth)
        refusal = QStringLiteral("nested deeper than %1 levels").arg(kMaxJsonDepth);
    else if (m_check)
        refusal = m_check(document);
    if (!refusal) {
        // Encoded in the caller's thread before queueing, which fixes the content at the moment of
        // the call.
        bytes = jsonBytes(document);
        if (bytes.size() > safe_json::kMaxDocumentBytes)
            refusal = QStringLiteral("larger than %1 bytes").arg(safe_json::kMaxDocumentBytes);
    }
    if (refusal)
        bytes.clear();
    // A refused document is queued too, so its failure arrives after the results of earlier
    // operations on the path.
    return queues().run<void>(m_canonical,
                              writeAction(m_path, m_canonical, &m_clock, std::move(bytes), m_check, refusal));
}

QCoro::Task<std::optional<Json>> SafeJsonFile::read()
{
    safe_json::ReadResult result = co_await readAt(m_path, m_canonical, &m_clock, m_check, m_mend);
    co_return std::move(result.value);
}

QCoro::Task<safe_json::ReadResult> SafeJsonFile::readReporting()
{
    return readAt(m_path, m_canonical, &m_clock, m_check, m_mend);
}

QCoro::Task<> SafeJsonFile::remove()
{
    // Queued behind earlier writes, so a write requested before the removal cannot bring the file
    // back afterwards.
    return queues().run<void>(m_canonical, removeAction(m_path, m_canonical));
}

QCoro::Task<> SafeJsonFile::removeLeftovers()
{
    return queues().run<void>(m_canonical, leftoversAction(m_path, m_canonical));
}

} // namespace zorva
