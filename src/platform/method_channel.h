#pragma once
// In-process named method channels between the application library and the
// host program (and the PCM player). A call carries a method name and one value;
// values are QVariant holding none, bool, qint64, double, QString, QByteArray,
// QVariantList or QVariantMap. Calls and replies always travel through the event
// loop, never synchronously, as they would across a process boundary.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace zorva {

class PendingCall;

struct ChannelError {
    QString code;
    QString message;
    QVariant details;
};
struct ChannelNotImplemented {};

// What the other end answered: a result, an error, or "nobody handles this".
using ChannelReply = std::variant<QVariant, ChannelError, ChannelNotImplemented>;

// Thrown by invokeMethod when the other end has no handler for the method.
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const QString& method, const QString& channel);
};

// Thrown by invokeMethod when the other end answered with an error.
class PlatformException : public std::runtime_error {
public:
    explicit PlatformException(ChannelError error);
    const ChannelError& error() const { return m_error; }

private:
    ChannelError m_error;
};

class MethodChannel;

class MethodChannelEnd : public QObject {
    Q_OBJECT
public:
    // Answers one call; may be called later, but exactly once.
    using Responder = std::function<void(ChannelReply)>;
    using Handler = std::function<void(const QString& method, const QVariant& argument, Responder reply)>;

    ~MethodChannelEnd() override;
    QString channelName() const;

    // Installs (or, with an empty handler, removes) the handler for calls from the other end.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }

    // Calls the other end and yields its raw reply.
    QCoro::Task<ChannelReply> invoke(QString method, QVariant argument = {});

    // Calls the other end and yields its result; throws MissingPluginException or PlatformException.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant argument = {});

private:
    friend class MethodChannel;
    MethodChannelEnd(MethodChannel& channel, QObject* parent);
    void receive(const QString& method, const QVariant& argument, Responder reply);

    MethodChannel& m_channel;
    MethodChannelEnd* m_peer = nullptr;
    Handler m_handler;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The calls of this end still waiting for their answer.
    std::vector<PendingCall*> m_pending;
};

class MethodChannel : public QObject {
    Q_OBJECT
public:
    explicit MethodChannel(QString name, QObject* parent = nullptr);
    ~MethodChannel() override;

    QString name() const { return m_name; }
    MethodChannelEnd& app() { return *m_app; }
    MethodChannelEnd& host() { return *m_host; }

private:
    QString m_name;
    MethodChannelEnd* m_app;
    MethodChannelEnd* m_host;
};

// The channel between the application and its host program.
inline constexpr const char* kHostChannelName = "zorva_doderudaz/shell";

class HostChannel : public MethodChannel {
    Q_OBJECT
public:
    explicit HostChannel(QObject* parent = nullptr) : MethodChannel(QString::fromLatin1(kHostChannelName), parent) {}
};

} // namespace zorva
