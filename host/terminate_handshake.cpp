/*
 * Turns a signal or a direct call into one quit request over the host channel. A signal handler
 * may do very little, so it writes a byte into a socket pair; the notifier on the other end reads
 * it on the event loop and calls request(). The first request asks the application, a later one
 * emits terminateNow().
 */
#include "terminate_handshake.h"

#include "base/log.h"

#include <QCoroTask>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zorva::host {

namespace {
// The write end is all a signal handler may touch.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

QCoro::Task<> askToQuit(MethodChannelEnd& channel, QPointer<TerminateHandshake> handshake)
{
    // The reply can arrive after the handshake is destroyed, so the QPointer is tested before it
    // is used.
    const ChannelReply reply = co_await channel.invoke(QStringLiteral("quit"));
    if (!handshake)
        co_return;
    if (!std::holds_alternative<QVariant>(reply)) {
        logLine(QStringLiteral("host: the application did not take the quit; ending now"));
        emit handshake->terminateNow();
    }
}
} // namespace

TerminateHandshake::TerminateHandshake(MethodChannelEnd& channel, QObject* parent)
    : QObject(parent), m_channel(channel)
{
}

TerminateHandshake::~TerminateHandshake()
{
    if (m_notifier) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
    }
}

void TerminateHandshake::watchSignals()
{
    if (m_notifier || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // Notifier first, handlers last: a handler needs the open pair to write to.
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One byte per activation: two quick signals leave two bytes, so request() runs twice and
        // the second ends the program.
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        request();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void TerminateHandshake::request()
{
    if (m_pending) {
        emit terminateNow();
        return;
    }
    m_pending = true;
    askToQuit(m_channel, this);
}

} // namespace zorva::host
