#pragma once
// Turns the microphone's raw 16-bit stream into a running transcript. An energy
// detector whose noise floor follows the room cuts the sound into utterances; each
// finished one goes to the recogniser, and a long one also while it goes on, so the
// reader can follow before the reciter pauses. Everything runs on the window's thread;
// the recogniser gets one request at a time, in the order of the speech.

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace zorva {

struct RecitationTranscript {
    // Every final text of this listener, then the provisional one, by single spaces.
    QString text;
    // Caused by the end of an utterance, not a provisional update.
    bool isFinal = false;
    bool operator==(const RecitationTranscript&) const = default;
};

class RecitationListener : public QObject {
    Q_OBJECT
public:
    using Recognizer = std::function<QCoro::Task<QString>(std::vector<float> samples)>;

    static constexpr int kFrameSamples = 320;
    static constexpr double kLowestThreshold = 0.008;
    static constexpr double kFloorMultiplier = 3.0;
    static constexpr int kWarmUpFrames = 100;
    static constexpr int kHistoryFrames = 500;
    static constexpr int kPreRollFrames = 15;
    static constexpr int kEndQuietFrames = 18;
    static constexpr int kKeptQuietFrames = 10;
    static constexpr int kLongestStretch = 400;
    static constexpr int kCutWindow = 75;
    static constexpr int kLeastVoicedFrames = 25;
    static constexpr int kProvisionalSpacing = 30;
    static constexpr int kProvisionalCutLength = 100;

    explicit RecitationListener(Recognizer recognizer, QObject* parent = nullptr);
    ~RecitationListener() override;

    // The next chunk of little-endian signed 16-bit mono samples at 16 kHz, any length.
    void addPcm16(const QByteArray& bytes);
    // Ends the listener: no transcript or failure leaves it after this. Completes once
    // the jobs already queued have run through the recogniser.
    QCoro::Task<> close();
    bool isClosed() const { return m_closed; }

    // The text before its last space, trailing white space removed; "" with no space.
    static QString withoutLastWord(const QString& text);
    // The text up to a run of three equal words (in matching form), or the trimmed text.
    static QString withoutLoop(const QString& text);

signals:
    void transcript(const RecitationTranscript& transcript);
    // A recogniser failure; the listener goes on.
    void failed(const QString& error);
    // The listener was closed: nothing more comes.
    void ended();
    // The queue of recogniser jobs ran empty.
    void idle();

private:
    void addSample(int16_t sample);
    void onFrame(std::vector<float> frame);
    int quietestCut() const;
    void closeStretch(int cut);
    void transcribeRunning();
    void emitTranscript(bool isFinal);
    std::vector<float> joinFrames(int count) const;
    void enqueue(std::function<QCoro::Task<>()> job);
    QCoro::Task<> runJobs();
    // The recogniser's cleaned text; `settled` runs once the answer is in, failed or
    // not. None when the listener went meanwhile.
    QCoro::Task<std::optional<QString>> recognizeCleaned(std::vector<float> audio, void (RecitationListener::*settled)());
    void finalSettled();
    void provisionalSettled();
    QCoro::Task<> finalJob(std::vector<float> audio);
    QCoro::Task<> provisionalJob(std::vector<float> audio, int serial);

    Recognizer m_recognizer;
    std::vector<float> m_frame;
    std::optional<uint8_t> m_carried;
    std::deque<std::vector<float>> m_preRoll;
    std::deque<double> m_preRollLevels;
    std::vector<std::vector<float>> m_stretch;
    std::vector<double> m_levels;
    std::vector<bool> m_voiced;
    int m_quietRun = 0;
    int m_voicedCount = 0;
    int m_sinceProvisional = 0;
    std::deque<double> m_history;
    QStringList m_finals;
    QString m_provisional;
    int m_serial = 0;
    std::deque<std::function<QCoro::Task<>()>> m_jobs;
    bool m_running = false;
    bool m_provisionalInFlight = false;
    bool m_cutRequested = false;
    bool m_closed = false;
    int m_finalsPending = 0;
};

} // namespace zorva
