#pragma once
// The free space of the volume holding a folder, as the user may use it. The
// downloaders check it before a large download and skip the check without an answer.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zorva {

class DiskSpace {
public:
    // `dfProgram` is the POSIX df to run; tests give a stand-in.
    explicit DiskSpace(QString dfProgram = QStringLiteral("/bin/df")) : m_program(std::move(dfProgram)) {}

    // Bytes available on the volume of `folder` (or of its nearest existing
    // parent); nothing when it cannot be told.
    QCoro::Task<std::optional<qint64>> freeBytes(QString folder) const;

    // The available bytes from the output of "df -P -k <path>".
    static std::optional<qint64> parseDfOutput(const QByteArray& output);
    // `folder` made absolute, or its nearest existing parent; nothing when none exists.
    static std::optional<QString> existingFolder(const QString& folder);

private:
    QString m_program;
};

} // namespace zorva
