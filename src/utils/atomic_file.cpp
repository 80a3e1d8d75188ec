/*
 * Writes a whole file so that readers see either the old content or the new, and reads one back
 * whole. Failures while writing are thrown as FileWriteError; a file that cannot be opened for
 * reading is an ordinary result.
 */
#include "utils/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zorva {

FileWriteError::FileWriteError(const QString& path, const QString& reason, bool noSpace)
    : std::runtime_error(QStringLiteral("FileWriteError: %1: %2").arg(path, reason).toStdString())
    , m_path(path)
    , m_noSpace(noSpace)
{
}

void writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileWriteError(path, QStringLiteral("cannot create the folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason and kind are read before cancelWriting, which may change the file's error
        // state.
        const QString reason = file.errorString();
        const bool noSpace = file.error() == QFileDevice::ResourceError;
        file.cancelWriting();
        throw FileWriteError(path, reason, noSpace);
    }
    // Only commit replaces the target; every earlier exit leaves the existing file untouched.
    if (!file.commit())
        throw FileWriteError(path, file.errorString(), file.error() == QFileDevice::ResourceError);
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, distinct from nullopt.
    return file.readAll();
}

} // namespace zorva
