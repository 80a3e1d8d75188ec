#pragma once
// One listening attempt of voice search over a speech source: it keeps the latest
// text heard and decides when the user has finished reciting, by quiet timers, a
// hard cap, an explicit finish or the application being hidden. It can be started
// again after it ended; each start is a new attempt over the same source.

#include "utils/observable.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class PrayerSpeechSource;
class WindowShownWatch;
struct RecitationTranscript;

enum class VoiceSearchPhase { preparing, listening, done, failed };
enum class VoiceSearchError { noMicrophone, recognizer, failed };

class VoiceSearchSession : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstQuiet{8000};
    static constexpr std::chrono::milliseconds kQuietAfterWords{2200};
    static constexpr std::chrono::milliseconds kCap{20000};
    static constexpr int kWordsForShortQuiet = 2;

    // Owns the source from here on; it is not started yet. Listening ends when
    // `window`'s window is hidden or minimised (or, without one, when the
    // application is hidden).
    VoiceSearchSession(std::unique_ptr<PrayerSpeechSource> source, Clock& clock, QWidget* window = nullptr,
                       QObject* parent = nullptr);
    ~VoiceSearchSession() override;

    VoiceSearchPhase phase() const { return m_phase; }
    const QString& heard() const { return m_heard; }
    std::optional<VoiceSearchError> error() const { return m_error; }

    QCoro::Task<> start();
    // Ends a listening attempt as done; nothing in any other phase.
    QCoro::Task<> finish();
    // Ends everything; the source is disposed once its last stop has returned. No notice follows.
    void dispose();
    // The application was hidden: what was heard so far is searched.
    void appHidden();

private:
    void armQuiet(std::chrono::milliseconds length);
    // A quiet timer passes its serial and 0, the cap 0 and its attempt.
    QCoro::Task<> finishAfter(std::chrono::milliseconds length, int quietSerial, int attempt);
    void onTranscript(const RecitationTranscript& transcript);
    void onSourceError(const QString& error);
    QCoro::Task<> fail(VoiceSearchError error);
    QCoro::Task<> close();
    void notify();

    std::shared_ptr<PrayerSpeechSource> m_source;
    Clock& m_clock;
    VoiceSearchPhase m_phase = VoiceSearchPhase::preparing;
    QString m_heard;
    std::optional<VoiceSearchError> m_error;
    QList<QMetaObject::Connection> m_subscription;
    QPointer<QWidget> m_window;
    WindowShownWatch* m_shownWatch = nullptr;
    int m_attempt = 0;
    int m_quietSerial = 0;
    bool m_timersArmed = false;
    bool m_capturing = false;
    bool m_starting = false;
    bool m_disposed = false;
};

} // namespace zorva
