#pragma once
// A file operation that failed, with the operating system's error code when
// one is known (0 otherwise). Callers word the failure themselves.

#include <QString>

#include <stdexcept>

namespace zorva {

class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString& message, int osError = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_osError(osError) {}

    QString message() const { return m_message; }
    int osError() const { return m_osError; }

private:
    QString m_message;
    int m_osError;
};

} // namespace zorva
