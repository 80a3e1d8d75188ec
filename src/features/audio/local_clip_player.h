#pragma once
// Plays a video clip from a local file on a loop, with its picture drawn into a
// widget of ours through the shared libmpv picture session. libmpv is loaded when
// the first clip opens.

#include "content/stream/mpv_picture.h"

#include <QString>

namespace zorva {

using LocalClipView = MpvPictureView;

class LocalClipPlayer : public QObject {
    Q_OBJECT
public:
    explicit LocalClipPlayer(QString file, QObject* parent = nullptr);
    ~LocalClipPlayer() override;

    // Loops the clip; false (and nothing plays) when libmpv could not start.
    bool open();
    bool isPlaying() const { return m_playing; }
    void play();
    void pause();
    // Frames drawn since opening; a test's sign that pictures arrive.
    int framesShown() const { return m_session->framesShown(); }
    // The view that shows the clip letterboxed on black; owned by the caller's layout.
    LocalClipView* video();

signals:
    void playingChanged(bool playing);
    void frameReady();

private:
    void onEvent(const mpv_event& event);

    QString m_file;
    MpvPictureSession* m_session;
    QPointer<LocalClipView> m_view;
    bool m_playing = false;
};

} // namespace zorva
