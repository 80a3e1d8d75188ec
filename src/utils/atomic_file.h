#pragma once
// Atomic file writes: the bytes go to a temporary file in the same folder which
// then replaces the target, so a crash leaves the old file or the new one.

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zorva {

class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& path, const QString& reason, bool noSpace = false);
    QString path() const { return m_path; }
    // The volume was full (Qt reports no error code, only this kind).
    bool noSpace() const { return m_noSpace; }

private:
    QString m_path;
    bool m_noSpace = false;
};

// Creates the parent folder when needed. Throws FileWriteError on failure.
void writeFileAtomic(const QString& path, const QByteArray& bytes);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

} // namespace zorva
