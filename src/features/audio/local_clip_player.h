#pragma once
// Plays a video clip from a local file on a loop, with its picture drawn into a
// widget of ours through the shared libmpv picture session. libmpv is loaded when
// the first clip opens. A prayer alert pauses a playing clip and its end plays it
// again, unless the user paused or resumed it meanwhile.

#include "content/stream/mpv_picture.h"
#include "services/alert_audio_focus.h"

#include <QString>

#include <chrono>

namespace zorva {

using LocalClipView = MpvPictureView;

class LocalClipPlayer : public QObject, public AlertFocusTarget {
    Q_OBJECT
public:
    // `focus`: the application's alert focus unless a test gives its own.
    explicit LocalClipPlayer(QString file, QObject* parent = nullptr, AlertAudioFocus* focus = nullptr);
    ~LocalClipPlayer() override;

    // Loops the clip; false (and nothing plays) when libmpv could not start.
    bool open();
    bool isPlaying() const { return m_playing; }
    void play();
    void pause();
    // Where the clip is and how long it lasts (zero until libmpv has read it).
    std::chrono::milliseconds position() const { return m_position; }
    std::chrono::milliseconds duration() const { return m_duration; }
    void seek(std::chrono::milliseconds at);
    // Frames drawn since opening; a test's sign that pictures arrive.
    int framesShown() const { return m_session->framesShown(); }
    // The view that shows the clip letterboxed on black; owned by the caller's layout.
    LocalClipView* video();

    QCoro::Task<> yieldToAlert() override;
    QCoro::Task<> resumeAfterAlert() override;
    // Paused for an alert, to play again when it ends.
    bool isHeld() const { return m_held; }

signals:
    void playingChanged(bool playing);
    void positionChanged(std::chrono::milliseconds position);
    void durationChanged(std::chrono::milliseconds duration);
    void frameReady();

private:
    void onEvent(const mpv_event& event);

    QString m_file;
    MpvPictureSession* m_session;
    QPointer<LocalClipView> m_view;
    AlertAudioFocus& m_focus;
    bool m_playing = false;
    bool m_held = false;
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_duration{0};
};

} // namespace zorva
