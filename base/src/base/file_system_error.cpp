/*
 * Builds the what() text from path and reason, and keeps both apart beside the error code.
 */
#include "base/file_system_error.h"

namespace zorva {

FileSystemError::FileSystemError(const QString& path, const QString& reason, int osError)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString())
    , m_path(path)
    , m_reason(reason)
    , m_osError(osError)
{
}

} // namespace zorva
