#pragma once
// Writing large files with plain POSIX calls, so that every failure keeps the
// operating system's error code and a full disk can be told from other
// failures. (Qt's file classes report a write that stopped part-way, which is
// how a disk usually fills up, as "Unknown error".)

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace zorva {

// True when the error means that the volume, or the user's quota on it, is full.
bool isNoSpaceError(int osError);

class FileWriter {
public:
    // The write(2) call. Tests pass one that runs out of room part-way, as a full disk does.
    using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;
    // createNew fails (EEXIST) when something is at the path already.
    enum class Mode { truncate, append, createNew };

    // Opens the file at path, creating it readable by its user only (0600).
    // Throws FileSystemError.
    FileWriter(const QString& path, Mode mode, WriteCall writeCall = {});

    // A new file at a relative slash path below a folder; missing folders on the
    // way are made. No link is ever followed: a link (or a file) where a folder
    // belongs is replaced by a real folder, and whatever was at the path itself
    // is unlinked first, so nothing outside the folder can be written through it.
    // Folders made on the way are 0700, the file 0600.
    // Throws FileSystemError.
    static FileWriter createBelow(const QString& folder, const QString& relativePath, WriteCall writeCall = {});

    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&&) = delete;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();

    // Writes every byte or throws FileSystemError with the system's error code.
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // With sync the bytes are on the disk when close returns. Throws FileSystemError.
    void close(bool sync = false);
    // The open file, for copies the kernel makes itself; -1 once closed.
    int fd() const { return m_fd; }

private:
    FileWriter(int fd, QString path, WriteCall writeCall);
    [[noreturn]] void fail(int error) const;

    int m_fd = -1;
    QString m_path;
    WriteCall m_write;
};

} // namespace zorva
