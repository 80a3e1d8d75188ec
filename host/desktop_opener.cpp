/*
 * Runs xdg-open as a child process for an address and turns three possible events, its exit, its
 * failure to start and a timer, into one answer for the caller. The processes are children of the
 * object, which is how the destructor finds those still there. Without xdg-open the answer comes
 * before open() returns.
 */
#include "desktop_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zorva::host {

DesktopOpener::DesktopOpener(int settleMs, QObject* parent) : QObject(parent), m_settleMs(settleMs) {}

DesktopOpener::~DesktopOpener()
{
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // Disconnected first: waitForFinished can emit finished, and the handler would then call
        // `done` in the middle of destruction.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void DesktopOpener::open(const QString& address, std::function<void(bool)> done)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        done(QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)));
        return;
    }
    // Answered once, by whichever comes first: the opener's end, its failure to
    // start, or the moment after which it counts as running a browser.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto say = [answer](bool opened) {
        // Emptied before it is called, so the exit that follows a timer's answer finds nothing
        // left to call.
        if (*answer)
            std::exchange(*answer, {})(opened);
    };
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({address});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [process, say](int code, QProcess::ExitStatus status) {
        say(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [process, say](QProcess::ProcessError error) {
        // A crash is followed by finished, which answers it; after a failed start finished never
        // comes.
        if (error != QProcess::FailedToStart)
            return;
        say(false);
        process->deleteLater();
    });
    // With the process as context, the timer is dropped once the process is deleted.
    QTimer::singleShot(m_settleMs, process, [say] { say(true); });
    process->start();
}

} // namespace zorva::host
