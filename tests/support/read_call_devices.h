#pragma once
// What a read call works with in tests: the scripted voice engine, and ring
// tones that play nothing and note what they were asked ("start" when one
// begins to play, "stop", "dispose") in a log the test owns.

#include "features/read_teacher/read_call.h"
#include "features/read_teacher/ring_tone.h"
#include "support/scripted_call_engine.h"

#include <QStringList>

#include <memory>

namespace zorva::test {

class CountingRingTone final : public RingTone {
public:
    explicit CountingRingTone(QStringList& log) : m_log(log) {}
    QCoro::Task<> start() override
    {
        if (!m_playing)
            m_log << QStringLiteral("start");
        m_playing = true;
        co_return;
    }
    QCoro::Task<> stop() override
    {
        m_playing = false;
        m_log << QStringLiteral("stop");
        co_return;
    }
    QCoro::Task<> dispose() override
    {
        m_playing = false;
        m_log << QStringLiteral("dispose");
        co_return;
    }
    bool playing() const override { return m_playing; }

private:
    QStringList& m_log;
    bool m_playing = false;
};

// The call's devices over the scripted engine; `engine` is set to each engine
// made, and `tones` makes the ring tones.
inline ReadCallDevices scriptedReadCallDevices(ReadTeacherService& service, AppExitTasks& exits, Clock& clock,
                                               std::shared_ptr<ScriptedCallEngine::Log> log,
                                               ScriptedCallEngine*& engine, RingToneFactory tones)
{
    ReadCallDevices d;
    d.service = &service;
    d.exitTasks = &exits;
    d.clock = &clock;
    ScriptedCallEngine** latest = &engine;
    d.newCall = [log, latest, &clock] {
        auto owned = std::make_unique<ScriptedCallEngine>(log);
        *latest = owned.get();
        return std::make_unique<TasmeeCall>(std::move(owned), clock);
    };
    d.tones = std::move(tones);
    return d;
}

} // namespace zorva::test
