#pragma once
// Atomic file writes: the bytes go to a temporary file in the same folder, which
// is flushed to the disk and then takes the target's name, so a crash leaves the
// old file or the new one, never a part of either. New files are 0600; a
// replaced file keeps its user's permissions only. Failures throw
// FileSystemError with the system's error code, so a full disk can be told.

#include "base/file_writer.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorva {

class AtomicFile {
public:
    // The temporary is named after the target and six random letters and digits
    // (as QSaveFile names it) and is always a new file.
    explicit AtomicFile(QString path, FileWriter::WriteCall writeCall = {});
    // A temporary of a fixed name, for folders that clear what an interrupted
    // write left behind by its name; a leftover of that name is replaced.
    AtomicFile(QString path, QString temporaryPath, FileWriter::WriteCall writeCall = {});
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // The temporary goes unless the file was committed.
    ~AtomicFile();

    const QString& path() const { return m_path; }
    const QString& temporaryPath() const { return m_temporaryPath; }
    // The open temporary, for bytes the kernel copies in itself; -1 after commit.
    int fd() const { return m_writer->fd(); }

    void write(const char* data, qint64 size) { m_writer->write(data, size); }
    void write(const QByteArray& bytes) { m_writer->write(bytes); }

    enum class Existing { replace, keep };
    // Puts the bytes on the disk and gives them the target's name. With `keep` a
    // file already at the target stays and the new one is dropped: false then.
    bool commit(Existing existing = Existing::replace);

private:
    QString m_path;
    QString m_temporaryPath;
    std::optional<FileWriter> m_writer;
    bool m_committed = false;
};

// Gives the file at `from` the name `to` in one step, replacing a file there.
void renameOver(const QString& from, const QString& to);

// The whole file written at once; the parent folders are made (0700) when needed.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

// The whole file, or nothing when it does not exist, cannot be read, holds more than
// kWholeFileCap bytes or is no regular file (a link, a pipe, a folder are never opened).
inline constexpr qint64 kWholeFileCap = 64 * 1024 * 1024;
std::optional<QByteArray> readWholeFile(const QString& path);

} // namespace zorva
