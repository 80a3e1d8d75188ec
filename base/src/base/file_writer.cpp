/*
 * Writes files through a raw descriptor and turns failed system calls into a FileSystemError that
 * carries errno. A writer is opened by path or by createBelow, which walks down the folders one
 * descriptor at a time, resolving each name against a folder it already holds open. Then come
 * write and close. The destructor closes without reporting, so a caller who must learn of a late
 * error has to call close itself.
 */
#include "base/file_writer.h"

#include "base/file_system_error.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

namespace {
QString writerSystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void failWriterAt(const QString& path, int error)
{
    throw FileSystemError(path, writerSystemMessage(error), error);
}

// Closes a folder handle on every way out of the walk below.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : m_fd(fd) {}
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// O_NOFOLLOW guards just the last component of a path, so name must be a single part without
// slashes.
int openFolderNoFollow(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder `name` inside `parent`, made when missing; a link or a file in its
// place is unlinked and replaced, never followed.
int enterFolder(int parent, const QByteArray& name, const QString& shownPath)
{
    int fd = openFolderNoFollow(parent, name);
    if (fd >= 0)
        return fd;
    // A link or a plain file in the folder's place ends up here. ENOENT means nothing is there and
    // goes straight on to mkdirat.
    if (errno == ELOOP || errno == ENOTDIR) {
        if (::unlinkat(parent, name.constData(), 0) != 0 && errno != ENOENT)
            failWriterAt(shownPath, errno);
    } else if (errno != ENOENT) {
        failWriterAt(shownPath, errno);
    }
    // EEXIST is accepted because the entry may have appeared since the first open; the second open
    // decides, and it still refuses a link.
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
        failWriterAt(shownPath, errno);
    fd = openFolderNoFollow(parent, name);
    if (fd < 0)
        failWriterAt(shownPath, errno);
    return fd;
}
} // namespace

bool isNoSpaceError(int osError)
{
    return osError == ENOSPC || osError == EDQUOT;
}

FileWriter::FileWriter(const QString& path, Mode mode, WriteCall writeCall) : m_path(path), m_write(std::move(writeCall))
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    switch (mode) {
    case Mode::truncate: flags |= O_TRUNC; break;
    case Mode::append: flags |= O_APPEND; break;
    case Mode::createNew: flags |= O_EXCL; break;
    }
    // 0600 applies when the file is made; an existing file keeps its permissions.
    m_fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (m_fd < 0)
        fail(errno);
}

FileWriter::FileWriter(int fd, QString path, WriteCall writeCall)
    : m_fd(fd), m_path(std::move(path)), m_write(std::move(writeCall))
{
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_write(std::move(other.m_write))
{
}

FileWriter::~FileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileWriter FileWriter::createBelow(const QString& folder, const QString& relativePath, WriteCall writeCall)
{
    const QString shownPath = folder + u'/' + relativePath;
    const QStringList parts = relativePath.split(u'/');
    // Checked before anything is opened or made, so a refused path leaves the disk unchanged.
    // "a//x" splits into "a", "" and "x" and fails on the empty part; a leading slash fails the
    // same way.
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..")
            throw FileSystemError(shownPath, QStringLiteral("not a plain relative path"), EINVAL);
    }
    FolderHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        failWriterAt(folder, errno);
    // All parts but the last are folders: for "new/deep/file.txt" the walk enters new, then deep.
    // reset closes the parent only after enterFolder has opened the child from it.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        dir.reset(enterFolder(dir.get(), QFile::encodeName(parts[i]), shownPath));

    // Unlinked rather than truncated: a link, or a second name of a file elsewhere,
    // must not carry the bytes out of the folder.
    const QByteArray name = QFile::encodeName(parts.last());
    if (::unlinkat(dir.get(), name.constData(), 0) != 0 && errno != ENOENT)
        failWriterAt(shownPath, errno);
    // O_EXCL makes this fail if the name was taken again after the unlink, instead of writing into
    // what is there.
    const int fd = ::openat(dir.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        failWriterAt(shownPath, errno);
    return FileWriter(fd, shownPath, std::move(writeCall));
}

void FileWriter::write(const char* data, qint64 size)
{
    // A write may take fewer bytes than asked: if 60 of 100 go through, the next round sends 40
    // from data + 60.
    while (size > 0) {
        const ssize_t written = m_write ? m_write(m_fd, data, size_t(size)) : ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // No progress and no error would loop forever, so it is reported as EIO.
        if (written == 0)
            fail(EIO);
        data += written;
        size -= written;
    }
}

void FileWriter::close(bool sync)
{
    // Given up first, so a second close does nothing and the destructor cannot close the number
    // again after a throw.
    const int fd = std::exchange(m_fd, -1);
    if (fd < 0)
        return;
    if (sync && ::fsync(fd) != 0) {
        // The close below may overwrite errno, so the fsync error is kept first.
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0)
        fail(errno);
}

void FileWriter::fail(int error) const
{
    failWriterAt(m_path, error);
}

} // namespace zorva
