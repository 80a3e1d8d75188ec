#pragma once
// Plays a video clip from a local file on a loop, with its picture drawn into a
// widget of ours: libmpv's software render API paints each new frame into an image,
// so no GPU context is needed. libmpv is loaded when the first clip opens.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>


struct mpv_handle;
struct mpv_render_context;

namespace zorva {

class LocalClipView;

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
    int framesShown() const { return m_frames; }
    // The view that shows the clip letterboxed on black; owned by the caller's layout.
    LocalClipView* video();

signals:
    void playingChanged(bool playing);
    void frameReady();

private:
    friend class LocalClipView;
    static void wakeUp(void* self);
    static void frameUpdate(void* self);
    void drainEvents();
    // Draws the current frame at this size into an image.
    QImage render(const QSize& size);

    QString m_file;
    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    QPointer<LocalClipView> m_view;
    bool m_playing = false;
    int m_frames = 0;
};

class LocalClipView : public QWidget {
    Q_OBJECT
public:
    explicit LocalClipView(LocalClipPlayer* player, QWidget* parent = nullptr);
    const QImage& lastFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<LocalClipPlayer> m_player;
    QImage m_frame;
};

} // namespace zorva
