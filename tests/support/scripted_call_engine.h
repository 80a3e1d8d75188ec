/*
 * Each request is written to a shared log, which also holds the switches that make a request fail.
 * The test keeps its own reference to the log, so it can set failures beforehand and read the
 * steps even after the engine is gone. A successful join opens the calls that need one, and
 * dispose closes them again.
 */
#pragma once
// A call engine that carries no sound: it notes what it was asked (joins,
// mutes, leaves, releases), fails when told to, and emits the events a test
// hands it, as the engine of a real link would report them.

#include "content/live/call_engine.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace zorva::test {

class ScriptedCallEngine final : public CallEngine {
    Q_OBJECT
public:
    struct Log {
        QStringList steps;
        QList<TasmeeCallTicket> tickets;
        bool failJoin = false;
        bool failMute = false;
    };

    explicit ScriptedCallEngine(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    // The last step in the log, which tells a test that the owner really let go of the engine.
    ~ScriptedCallEngine() override { m_log->steps << QStringLiteral("destroyed"); }

    void raise(CallEvent::Kind kind, CallQuality quality = CallQuality::unknown)
    {
        emit happened(CallEvent{kind, quality});
    }

    QCoro::Task<> join(TasmeeCallTicket ticket) override
    {
        m_log->steps << QStringLiteral("join");
        // Step and ticket are noted before the failure, so a refused join is still seen, and
        // m_joined stays false.
        m_log->tickets << ticket;
        if (m_log->failJoin)
            throw std::runtime_error("the scripted engine refuses");
        m_joined = true;
        co_return;
    }
    QCoro::Task<> leave() override
    {
        m_log->steps << QStringLiteral("leave");
        co_return;
    }
    QCoro::Task<> setMuted(bool muted) override
    {
        // A refused mute throws before anything is noted, so "mute" and "unmute" in the log are
        // those that succeeded.
        if (!m_joined || m_log->failMute)
            throw CallStateError("not joined");
        m_log->steps << (muted ? QStringLiteral("mute") : QStringLiteral("unmute"));
        co_return;
    }
    QCoro::Task<QList<CallDevice>> speakers() override
    {
        if (!m_joined)
            throw CallStateError("not joined");
        co_return QList<CallDevice>{{QStringLiteral("out-1"), QStringLiteral("Speaker")}};
    }
    QCoro::Task<QList<CallDevice>> microphones() override
    {
        if (!m_joined)
            throw CallStateError("not joined");
        co_return QList<CallDevice>{{QStringLiteral("in-1"), QStringLiteral("in-1")}};
    }
    QCoro::Task<> useSpeaker(QString id) override
    {
        // Noted whether joined or not, with the id: "speaker out-1".
        m_log->steps << QStringLiteral("speaker ") + id;
        co_return;
    }
    QCoro::Task<> useMicrophone(QString id) override
    {
        m_log->steps << QStringLiteral("microphone ") + id;
        co_return;
    }
    QCoro::Task<> dispose() override
    {
        m_log->steps << QStringLiteral("dispose");
        m_joined = false;
        co_return;
    }

private:
    std::shared_ptr<Log> m_log;
    // Set by join and cleared by dispose; leave does not touch it.
    bool m_joined = false;
};

} // namespace zorva::test
