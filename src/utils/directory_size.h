#pragma once
// The disk space taken by a folder, for the content status and the installed
// reciters. Blocking: run it in a background worker, one per folder.

#include "base/file_system_error.h"

#include <QString>

namespace zorva {

// The total length in bytes of the regular files below the folder, at any depth.
// Symbolic links are neither followed nor counted, whatever they point to. A file
// that vanishes or cannot be measured during the walk is skipped; a folder that
// cannot be listed throws FileSystemError.
qint64 sumDirectorySize(const QString& path);

} // namespace zorva
