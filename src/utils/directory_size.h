#pragma once
// The disk space taken by a folder, for the content status and the installed
// reciters. Blocking: run it in a background worker, one per folder.

#include <QString>

#include <stdexcept>

namespace zorva {

class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The total length in bytes of the regular files below the folder, at any depth.
// Symbolic links are neither followed nor counted, whatever they point to. A file
// that vanishes or cannot be measured during the walk is skipped; a folder that
// cannot be listed throws FileSystemError.
qint64 sumDirectorySize(const QString& path);

} // namespace zorva
