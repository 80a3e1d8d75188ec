#include "bounded_read.h"

#include "file_system_error.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

QByteArray readAtMost(QIODevice& device, qint64 limit)
{
    QByteArray bytes;
    if (limit <= 0)
        return bytes;
    // What the device says it holds and one byte more, so that a file of the size it
    // claims ends in the first read; a device that says nothing starts small.
    constexpr qint64 kSmallest = 16 * 1024;
    const qint64 told = device.isSequential() ? device.bytesAvailable() : device.size() - device.pos();
    qint64 room = std::min(limit, std::max(kSmallest, told + 1));
    qint64 have = 0;
    for (;;) {
        bytes.resize(room);
        const qint64 got = device.read(bytes.data() + have, room - have);
        if (got <= 0)
            break;
        have += got;
        if (have == limit)
            break;
        if (have == room)
            room = std::min(limit, room * 2);
    }
    bytes.resize(have);
    // Kept bytes keep no more than a little slack.
    if (room - have > kSmallest)
        bytes.squeeze();
    return bytes;
}

namespace {

[[noreturn]] void throwErrno(const QString& path, int error)
{
    throw FileSystemError(path, QString::fromLocal8Bit(std::strerror(error)), error);
}

// What stands at a stored file's place, opened without blocking so a pipe put
// there never holds the reader; `fd` is open (and the caller's) only for Regular.
enum class Place { Missing, Link, NotRegular, Regular };
Place openPlace(const QString& path, bool followLinks, int& fd, struct stat& info)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: a pipe, even opened without waiting, would let
    // a writer that waits on it go on, so it is told from its place alone.
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return Place::Missing;
        throwErrno(path, error);
    }
    if (!followLinks && S_ISLNK(info.st_mode))
        return Place::Link;
    // A socket cannot be opened at all: it is told as its open would tell it, an
    // error of reading rather than something else standing in the file's place.
    if (S_ISSOCK(info.st_mode))
        throwErrno(path, ENXIO);
    if (!S_ISREG(info.st_mode))
        return Place::NotRegular;
    // What is opened is looked at again: whatever took the file's place since is still
    // refused, and a pipe put there still cannot hold the open.
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    fd = ::open(name.constData(), O_RDONLY | noFollow | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Place::Missing;
        if (error == ELOOP && !followLinks)
            return Place::Link;
        throwErrno(path, error);
    }
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throwErrno(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Place::NotRegular;
    }
    return Place::Regular;
}

} // namespace

StoredRead readStoredFile(const QString& path, qint64 cap, Links links)
{
    StoredRead stored;
    int fd = -1;
    struct stat info {};
    switch (openPlace(path, links == Links::Followed, fd, info)) {
    case Place::Missing:
        return stored;
    case Place::Link:
        stored.kind = StoredRead::Kind::Link;
        return stored;
    case Place::NotRegular:
        stored.kind = StoredRead::Kind::NotRegular;
        return stored;
    case Place::Regular:
        break;
    }
    if (info.st_size > cap) {
        ::close(fd);
        stored.kind = StoredRead::Kind::TooLarge;
        return stored;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileSystemError(path, file.errorString());
    }
    // One byte past the cap tells a file that grew since it was measured.
    QByteArray bytes = readAtMost(file, cap + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileSystemError(path, file.errorString());
    if (bytes.size() > cap) {
        stored.kind = StoredRead::Kind::TooLarge;
        return stored;
    }
    stored.kind = StoredRead::Kind::Bytes;
    stored.bytes = std::move(bytes);
    return stored;
}

std::unique_ptr<QFile> openStoredFile(const QString& path, Links links)
{
    int fd = -1;
    struct stat info {};
    switch (openPlace(path, links == Links::Followed, fd, info)) {
    case Place::Missing:
        throwErrno(path, ENOENT);
    case Place::Link:
        throw FileSystemError(path, QStringLiteral("a link, not a file"), ELOOP);
    case Place::NotRegular:
        throw FileSystemError(path, QStringLiteral("not a regular file"), ENODEV);
    case Place::Regular:
        break;
    }
    // A regular file never blocks; reads that wait as usual keep QFile's own
    // handling of a short read.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throwErrno(path, error);
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = file->errorString();
        ::close(fd);
        throw FileSystemError(path, reason);
    }
    return file;
}

} // namespace zorva
