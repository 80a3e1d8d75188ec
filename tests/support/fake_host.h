#pragma once
// A stand-in for the host program on the host channel: records every call,
// answers with scripted results, errors or "not implemented", and can call the
// application like the host does.

#include "platform/method_channel.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>

#include <functional>

namespace zorva::test {

class FakeHost : public QObject {
    Q_OBJECT
public:
    struct Call {
        QString method;
        QVariant argument;
    };

    explicit FakeHost(QObject* parent = nullptr);

    HostChannel& channel() { return m_channel; }
    MethodChannelEnd& appEnd() { return m_channel.app(); }

    // Scripted answers; a method without a script answers "not implemented".
    void reply(const QString& method, const QVariant& result);
    void fail(const QString& method, const QString& code = QStringLiteral("failed"),
              const QString& message = QStringLiteral("the host failed"));
    void respond(const QString& method, std::function<ChannelReply(const QVariant&)> answer);
    // No handler at all: every call is a missing host.
    void disconnectHost();

    QList<Call> calls() const { return m_calls; }
    QList<Call> calls(const QString& method) const;
    QStringList methods() const;
    int count(const QString& method) const { return int(calls(method).size()); }
    void clearCalls() { m_calls.clear(); }

    // Calls the application's side as the host would.
    QCoro::Task<ChannelReply> callApp(QString method, QVariant argument = {});

signals:
    void called(const QString& method);

private:
    HostChannel m_channel;
    QMap<QString, std::function<ChannelReply(const QVariant&)>> m_answers;
    QList<Call> m_calls;
};

} // namespace zorva::test
