#pragma once
// A speech source that says what the test (or a scripted user) tells it: its start can
// be held or made to fail, and every start, stop and dispose is counted in a log that
// outlives the source, which its owner lets go of in the background.

#include "features/prayer_mushaf/services/prayer_speech_source.h"
#include "support/gate.h"

#include <QCoroSignal>
#include <QPointer>

#include <exception>
#include <memory>

namespace zorva::test {

struct ScriptedSpeechLog {
    int starts = 0;
    int stops = 0;
    int disposes = 0;
    bool capturing = false;
};

// No signals of its own, so no meta-object either: any binary can include it.
class ScriptedSpeechSource : public PrayerSpeechSource {
public:
    explicit ScriptedSpeechSource(std::shared_ptr<ScriptedSpeechLog> log = std::make_shared<ScriptedSpeechLog>())
        : m_log(std::move(log))
    {
    }

    QCoro::Task<> start() override
    {
        ++m_log->starts;
        if (holdStart) {
            QPointer<Gate> gate(holdStart);
            co_await qCoro(gate.data(), &Gate::opened);
        }
        if (startError) {
            const std::exception_ptr error = startError;
            startError = nullptr;
            std::rethrow_exception(error);
        }
        m_log->capturing = true;
    }
    QCoro::Task<> stop() override
    {
        ++m_log->stops;
        m_log->capturing = false;
        co_return;
    }
    QCoro::Task<> dispose() override
    {
        ++m_log->disposes;
        m_log->capturing = false;
        emit ended();
        co_return;
    }

    void say(const QString& text, bool isFinal) { emit transcript(RecitationTranscript{text, isFinal}); }
    void breakDown(const QString& error) { emit failed(error); }

    const std::shared_ptr<ScriptedSpeechLog>& log() const { return m_log; }

    // While set, a start waits for the gate.
    Gate* holdStart = nullptr;
    // The next start throws this.
    std::exception_ptr startError;

private:
    std::shared_ptr<ScriptedSpeechLog> m_log;
};

} // namespace zorva::test
