#include "platform/disk_space.h"

#include "utils/completion.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <limits>

namespace zorva {

namespace {
// df on a hung network volume can take long; the answer is then simply unknown.
constexpr int kDfTimeoutMs = 30'000;
} // namespace

std::optional<QString> DiskSpace::existingFolder(const QString& folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
    return path;
}

std::optional<qint64> DiskSpace::parseDfOutput(const QByteArray& output)
{
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        if (end > 0)
            lines.append(line.left(end));
    }
    if (lines.size() != 2)
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(R"(^.*?\s+(\d+)\s+(\d+)\s+(\d+)\s+\d+%\s+\S.*$)"));
    const QRegularExpressionMatch match = pattern.match(lines.at(1));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 blocks = match.captured(3).toLongLong(&ok);
    if (!ok || blocks > std::numeric_limits<qint64>::max() / 1024)
        return std::nullopt;
    return blocks * 1024;
}

QCoro::Task<std::optional<qint64>> DiskSpace::freeBytes(QString folder) const
{
    const std::optional<QString> path = existingFolder(folder);
    if (!path)
        co_return std::nullopt;
    // No shell: the path goes to df as one argument, whatever it contains. It is
    // absolute, so it can never be read as an option.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Waits for the end rather than on "started": a program that cannot be started
    // never emits that, but always ends in NotRunning. The wait is on a signal of our
    // own: a queued private signal of Qt's reaches an awaiting coroutine as a null
    // argument.
    Completion ended;
    QObject::connect(&process, &QProcess::stateChanged, &ended, [&process, &ended] {
        if (process.state() == QProcess::NotRunning)
            ended.complete();
    });
    const QStringList arguments{QStringLiteral("-P"), QStringLiteral("-k"), *path};
    process.start(m_program, arguments, QIODevice::ReadOnly);
    if (process.state() != QProcess::NotRunning) {
        const auto done = co_await qCoro(&ended, &Completion::completed, std::chrono::milliseconds(kDfTimeoutMs));
        if (!done && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
            co_return std::nullopt;
        }
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        co_return std::nullopt;
    co_return parseDfOutput(process.readAllStandardOutput());
}

} // namespace zorva
