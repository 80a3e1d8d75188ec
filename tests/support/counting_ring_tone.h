#pragma once
// A ring tone that plays nothing and notes what it was asked ("start" when it
// begins to play, "stop", "dispose") in a log the test owns.

#include "features/read_teacher/ring_tone.h"

#include <QStringList>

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

} // namespace zorva::test
