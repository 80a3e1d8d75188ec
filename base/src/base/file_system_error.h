#pragma once
// The file system refused an operation on a path (other than a file being absent).

#include <QString>

#include <stdexcept>

namespace zorva {

class FileSystemError : public std::runtime_error {
public:
    // what() is "<path>: <reason>". osError is the operating system's error
    // code when one is known (0 otherwise), so callers can tell a full disk.
    FileSystemError(const QString& path, const QString& reason, int osError = 0);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    int osError() const { return m_osError; }

private:
    QString m_path;
    QString m_reason;
    int m_osError = 0;
};

} // namespace zorva
