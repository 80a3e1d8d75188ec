#include "base/atomic_file.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

namespace {

QString randomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return suffix;
}

[[noreturn]] void failAt(const QString& path, int error)
{
    throw FileSystemError(path, QString::fromLocal8Bit(std::strerror(error)), error);
}

// A replaced file keeps its user's permissions, as it does with QSaveFile; group
// and other access, which files written before were given, are not carried over.
void keepModeOf(const QString& target, int fd)
{
    struct stat status {};
    if (::stat(QFile::encodeName(target).constData(), &status) == 0)
        (void)::fchmod(fd, status.st_mode & 0700);
}

} // namespace

AtomicFile::AtomicFile(QString path, FileWriter::WriteCall writeCall) : m_path(std::move(path))
{
    // Another writer's temporary may hold a name: a few more draws find a free one.
    for (int attempt = 0;; ++attempt) {
        m_temporaryPath = m_path + QLatin1Char('.') + randomSuffix();
        try {
            m_writer.emplace(m_temporaryPath, FileWriter::Mode::createNew, writeCall);
            break;
        } catch (const FileSystemError& error) {
            if (error.osError() != EEXIST || attempt == 15)
                throw;
        }
    }
    keepModeOf(m_path, m_writer->fd());
}

AtomicFile::AtomicFile(QString path, QString temporaryPath, FileWriter::WriteCall writeCall)
    : m_path(std::move(path)), m_temporaryPath(std::move(temporaryPath))
{
    // Unlinked rather than truncated, so a link left at that name is never written through.
    if (::unlink(QFile::encodeName(m_temporaryPath).constData()) != 0 && errno != ENOENT)
        failAt(m_temporaryPath, errno);
    m_writer.emplace(m_temporaryPath, FileWriter::Mode::createNew, std::move(writeCall));
    keepModeOf(m_path, m_writer->fd());
}

AtomicFile::~AtomicFile()
{
    if (m_committed)
        return;
    m_writer.reset();
    ::unlink(QFile::encodeName(m_temporaryPath).constData());
}

bool AtomicFile::commit(Existing existing)
{
    m_writer->close(true);
    const QByteArray from = QFile::encodeName(m_temporaryPath);
    const QByteArray to = QFile::encodeName(m_path);
    if (existing == Existing::keep) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            m_committed = true;
            return true;
        }
        if (errno == EEXIST)
            return false;
        // A file system without that flag: the check and the rename are two steps there.
        if (errno != EINVAL && errno != ENOSYS)
            failAt(m_path, errno);
        if (QFileInfo::exists(m_path))
            return false;
    }
    renameOver(m_temporaryPath, m_path);
    m_committed = true;
    return true;
}

void renameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int error = errno;
        throw FileSystemError(to, QStringLiteral("cannot rename %1: %2").arg(from, QString::fromLocal8Bit(std::strerror(error))),
                              error);
    }
}

void writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!makePrivateFolders(info.absolutePath()))
        throw FileSystemError(path, QStringLiteral("cannot create the folder"));
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    // What the program keeps (feeds, thumbnails, progress and state files) is read as a
    // stored file: a pipe planted in its place would hold the reader for ever.
    try {
        StoredRead read = readStoredFile(path, kWholeFileCap);
        if (read.kind == StoredRead::Kind::Bytes)
            return std::move(read.bytes);
    } catch (const FileSystemError&) {
    }
    return std::nullopt;
}

} // namespace zorva
