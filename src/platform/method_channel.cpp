#include "platform/method_channel.h"

#include "base/async.h"

#include <QMetaObject>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace zorva {

namespace {

QString detailsText(const QVariant& details)
{
    return details.isValid() ? details.toString() : QStringLiteral("null");
}

} // namespace

// The state of one call in flight; finishing it wakes the awaiting coroutine. A
// call still in flight when its end goes is abandoned: the caller ends with
// WaitAbandoned and unwinds, touching nothing else.
class PendingCall : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool abandoned = false;
    ChannelReply reply;
    std::coroutine_handle<> waiter;

    void finish(ChannelReply value)
    {
        if (done)
            return;
        done = true;
        reply = std::move(value);
        wake();
    }
    void abandon()
    {
        if (done)
            return;
        done = true;
        abandoned = true;
        wake();
    }

    struct Answered {
        PendingCall* call;
        bool await_ready() const noexcept { return call->done; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { call->waiter = waiting; }
        void await_resume() const
        {
            if (call->abandoned)
                throw WaitAbandoned("the channel end closed before the call was answered");
        }
    };

private:
    void wake()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(waiter, {}))
            waiting.resume();
    }
};

namespace {

// Answers the call with an error if the handler drops every copy of its responder
// without replying, so that no caller waits forever.
struct ReplyGuard {
    QPointer<PendingCall> call;
    std::shared_ptr<bool> callerAlive;
    bool replied = false;
    ~ReplyGuard()
    {
        if (!replied && call) {
            QPointer<PendingCall> target = call;
            QMetaObject::invokeMethod(target.data(), [target, alive = callerAlive] {
                if (target && *alive)
                    target->finish(ChannelError{QStringLiteral("no-reply"), QStringLiteral("the call was never answered"), {}});
            }, Qt::QueuedConnection);
        }
    }
};

} // namespace

MissingPluginException::MissingPluginException(const QString& method, const QString& channel)
    : std::runtime_error(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                             .arg(method, channel)
                             .toStdString())
{
}

PlatformException::PlatformException(ChannelError error)
    : std::runtime_error(QStringLiteral("PlatformException(%1, %2, %3)")
                             .arg(error.code, error.message, detailsText(error.details))
                             .toStdString())
    , m_error(std::move(error))
{
}

MethodChannelEnd::MethodChannelEnd(MethodChannel& channel, QObject* parent)
    : QObject(parent), m_channel(channel)
{
}

QString MethodChannelEnd::channelName() const
{
    return m_channel.name();
}

void MethodChannelEnd::receive(const QString& method, const QVariant& argument, Responder reply)
{
    if (!m_handler) {
        reply(ChannelNotImplemented{});
        return;
    }
    m_handler(method, argument, std::move(reply));
}

QCoro::Task<ChannelReply> MethodChannelEnd::invoke(QString method, QVariant argument)
{
    auto call = std::make_shared<PendingCall>();
    // Listed while it waits, however the wait ends.
    struct Listed {
        std::vector<PendingCall*>& calls;
        PendingCall* call;
        ~Listed() { calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end()); }
    } listed{m_pending, call.get()};
    m_pending.push_back(call.get());
    // Only the responder may own the guard, so that dropping every copy of it answers the call.
    Responder responder = [this, &call] {
        auto guard = std::make_shared<ReplyGuard>();
        guard->call = call.get();
        guard->callerAlive = m_alive;
        QPointer<PendingCall> target = call.get();
        return Responder([guard, target](ChannelReply reply) {
            if (guard->replied)
                return;
            guard->replied = true;
            QMetaObject::invokeMethod(target.data(), [target, alive = guard->callerAlive, reply = std::move(reply)]() mutable {
                // A caller whose channel end is gone is never resumed: whatever it would
                // touch next (the end, the service that called) may be gone with it.
                if (target && *alive)
                    target->finish(std::move(reply));
            }, Qt::QueuedConnection);
        });
    }();
    QPointer<MethodChannelEnd> peer = m_peer;
    QMetaObject::invokeMethod(this, [peer, method, argument, responder = std::move(responder)]() mutable {
        if (peer)
            peer->receive(method, argument, std::move(responder));
        else
            responder(ChannelNotImplemented{});
    }, Qt::QueuedConnection);

    PendingCall::Answered answered{call.get()};
    co_await answered;
    co_return std::move(call->reply);
}

MethodChannelEnd::~MethodChannelEnd()
{
    *m_alive = false;
    // Each abandoned caller takes itself off the list as it unwinds.
    while (!m_pending.empty()) {
        PendingCall* next = m_pending.front();
        next->abandon();
        if (!m_pending.empty() && m_pending.front() == next)
            m_pending.erase(m_pending.begin());
    }
}

QCoro::Task<QVariant> MethodChannelEnd::invokeMethod(QString method, QVariant argument)
{
    ChannelReply reply = co_await invoke(method, std::move(argument));
    if (auto* error = std::get_if<ChannelError>(&reply))
        throw PlatformException(*error);
    if (std::holds_alternative<ChannelNotImplemented>(reply))
        throw MissingPluginException(method, channelName());
    co_return std::get<QVariant>(std::move(reply));
}

MethodChannel::MethodChannel(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_app(new MethodChannelEnd(*this, this))
    , m_host(new MethodChannelEnd(*this, this))
{
    m_app->m_peer = m_host;
    m_host->m_peer = m_app;
}

MethodChannel::~MethodChannel() = default;

} // namespace zorva

#include "method_channel.moc"
