#pragma once
// The user's own voice for an ayah video: one continuous take of all the chosen
// ayat, with a key press (Space, Enter) or "Next" marking where each following part
// begins. The marks become the ayah timings of the video.

#include "features/ayah_video/ayah_video_job.h"
#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class MicrophoneRecorder;
class ZorvaButton;
class ZorvaCloseButton;
class ZorvaIconView;
class ZorvaText;

struct AyahVideoRecorderDevices {
    // The desktop lets the application record; empty: it does.
    std::function<bool()> microphoneAllowed;
    // Milliseconds since the recording began; empty: a stopwatch of the dialog's own.
    std::function<qint64()> elapsed;
    std::function<QString(qint64 micros)> takePath;

    static AyahVideoRecorderDevices desktop();
};

class AyahVideoVoiceRecorder : public QWidget {
    Q_OBJECT
public:
    enum class Phase { ready, starting, recording, finishing };
    static constexpr qint64 kLeastPartMs = 400;

    static constexpr double kPartTextSize = 26;
    static constexpr double kPartTextLineHeight = 1.9;

    // `microphone`: the input to record from; none for the system's default.
    AyahVideoVoiceRecorder(QList<AyahVideoText> texts, std::optional<SpeechMicrophone> microphone,
                           AyahVideoRecorderDevices devices, QWidget* parent = nullptr);
    ~AyahVideoVoiceRecorder() override;

    Phase phase() const { return m_phase; }
    const QList<int64_t>& marks() const { return m_marks; }
    int currentPart() const;
    bool onLastPart() const { return m_texts.size() == m_marks.size() + 1; }
    QString errorText() const { return m_error; }
    QString partLabel() const;
    ZorvaButton* actionButton() const { return m_action; }
    ZorvaCloseButton* closeButton() const { return m_close; }
    // The part's text as it is drawn, in the reader's Quran face.
    ZorvaText* partText() const { return m_partText; }
    const std::optional<AyahVideoTake>& take() const { return m_take; }
    // The sound taken so far by the running recording.
    qint64 recordedMs() const;

    QCoro::Task<> start();
    // "Next", Space or Enter: a mark, or the finish on the last part.
    void next();
    QCoro::Task<> finish();

    // "1:05" for 65,400 ms, with Arabic-Indic digits in Arabic.
    static QString lengthText(qint64 ms, bool arabic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 elapsedMs() const;
    void refresh();

    QList<AyahVideoText> m_texts;
    std::optional<SpeechMicrophone> m_microphone;
    AyahVideoRecorderDevices m_devices;
    std::unique_ptr<MicrophoneRecorder> m_recorder;
    Phase m_phase = Phase::ready;
    QList<int64_t> m_marks;
    QElapsedTimer m_stopwatch;
    QTimer m_clock;
    std::optional<QString> m_path;
    std::optional<AyahVideoTake> m_take;
    QString m_error;
    ZorvaIconView* m_icon = nullptr;
    ZorvaCloseButton* m_close = nullptr;
    ZorvaText* m_partLabel = nullptr;
    ZorvaText* m_partText = nullptr;
    ZorvaText* m_time = nullptr;
    ZorvaText* m_errorLine = nullptr;
    ZorvaButton* m_action = nullptr;
};

// Shows the recorder over `context`, recording from `microphone` (none: the
// system's default input); the take, or none when it was closed without one.
QCoro::Task<std::optional<AyahVideoTake>> recordAyahVideoVoice(QWidget* context,
                                                               std::optional<SpeechMicrophone> microphone,
                                                               QList<AyahVideoText> texts,
                                                               AyahVideoRecorderDevices devices);

} // namespace zorva
