/*
 * Each call the application makes is logged, signalled, then answered by a function looked up by
 * method name, which the scripting methods put in a map. The lookup happens at call time, so a new
 * script replaces the old one from the next call on.
 */
#include "support/fake_host.h"

namespace zorva::test {

FakeHost::FakeHost(QObject* parent) : QObject(parent)
{
    m_channel.host().setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder answer) {
        m_calls.append({method, argument});
        // Sent after logging and before the lookup, so a directly connected slot already finds the
        // call in the log and can still script its answer.
        emit called(method);
        auto it = m_answers.find(method);
        answer(it == m_answers.end() ? ChannelReply(ChannelNotImplemented{}) : (*it)(argument));
    });
}

void FakeHost::reply(const QString& method, const QVariant& result)
{
    m_answers.insert(method, [result](const QVariant&) { return ChannelReply(result); });
}

void FakeHost::fail(const QString& method, const QString& code, const QString& message)
{
    m_answers.insert(method, [code, message](const QVariant&) { return ChannelReply(ChannelError{code, message, {}}); });
}

void FakeHost::respond(const QString& method, std::function<ChannelReply(const QVariant&)> answer)
{
    m_answers.insert(method, std::move(answer));
}

void FakeHost::disconnectHost()
{
    // Only the handler goes: scripts and logged calls stay, but scripting again does not bring it
    // back.
    m_channel.host().setHandler({});
}

QList<FakeHost::Call> FakeHost::calls(const QString& method) const
{
    QList<Call> found;
    for (const Call& call : m_calls)
        if (call.method == method)
            found.append(call);
    return found;
}

QStringList FakeHost::methods() const
{
    QStringList names;
    for (const Call& call : m_calls)
        names.append(call.method);
    return names;
}

QCoro::Task<ChannelReply> FakeHost::callApp(QString method, QVariant argument)
{
    co_return co_await m_channel.host().invoke(std::move(method), std::move(argument));
}

} // namespace zorva::test
