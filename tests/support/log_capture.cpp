/*
 * Collects Qt log messages into one process-wide list while a LogCapture lives, then puts the
 * earlier message handler back. The list and the saved handler are globals, so only one capture
 * may live at a time.
 */
#include "support/log_capture.h"

#include <QMutex>
#include <QtGlobal>

namespace zorva::test {

namespace {
QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The lock covers only the append, so the earlier handler never runs while it is held.
        QMutexLocker lock(&g_mutex);
        g_lines.append(message);
    }
    if (qEnvironmentVariableIsSet("ZORVA_TEST_LOG") && g_previous)
        g_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    clear();
    g_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const
{
    QStringList found;
    for (const QString& line : lines())
        if (line.startsWith(prefix))
            found.append(line);
    return found;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_lines.clear();
}

} // namespace zorva::test
