#pragma once
// The file system refused an operation on a path (other than a file being absent).

#include <QString>

#include <stdexcept>

namespace zorva {

class FileSystemError : public std::runtime_error {
public:
    // what() is "<path>: <reason>".
    FileSystemError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace zorva
