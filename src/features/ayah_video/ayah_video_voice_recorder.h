#pragma once
// The user's own voice for an ayah video: one continuous take of all the chosen
// ayat, with a key press (Space, Enter) or "Next" marking where each following part
// begins. The marks become the ayah timings of the video.

#include "features/ayah_video/ayah_video_job.h"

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

    AyahVideoVoiceRecorder(QList<AyahVideoText> texts, AyahVideoRecorderDevices devices, QWidget* parent = nullptr);
    ~AyahVideoVoiceRecorder() override;

    Phase phase() const { return m_phase; }
    const QList<int64_t>& marks() const { return m_marks; }
    int currentPart() const;
    bool onLastPart() const { return m_texts.size() == m_marks.size() + 1; }
    QString errorText() const { return m_error; }
    QString partLabel() const;
    ZorvaButton* actionButton() const { return m_action; }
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
    AyahVideoRecorderDevices m_devices;
    std::unique_ptr<MicrophoneRecorder> m_recorder;
    Phase m_phase = Phase::ready;
    QList<int64_t> m_marks;
    QElapsedTimer m_stopwatch;
    QTimer m_clock;
    std::optional<QString> m_path;
    std::optional<AyahVideoTake> m_take;
    QString m_error;
    ZorvaText* m_partLabel = nullptr;
    ZorvaText* m_partText = nullptr;
    ZorvaText* m_time = nullptr;
    ZorvaText* m_errorLine = nullptr;
    ZorvaButton* m_action = nullptr;
};

// Shows the recorder; the take, or none when it was closed without one.
QCoro::Task<std::optional<AyahVideoTake>> recordAyahVideoVoice(QWidget* context, QList<AyahVideoText> texts,
                                                               AyahVideoRecorderDevices devices);

} // namespace zorva
