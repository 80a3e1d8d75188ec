#pragma once
// libmpv with its pictures drawn into a widget of ours: the software render API
// paints each new frame into an image, so no GPU context is needed. Shared by the
// local clip player and the stream engine with video. libmpv is loaded when the
// first session starts.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace zorva {

class MpvPictureView;

class MpvPictureSession : public QObject {
    Q_OBJECT
public:
    using Option = std::pair<const char*, const char*>;

    explicit MpvPictureSession(QObject* parent = nullptr);
    ~MpvPictureSession() override;

    // Creates libmpv with these options and its render context; false when libmpv
    // is missing or refuses to start.
    bool start(const QList<Option>& options);
    bool started() const { return m_render != nullptr; }
    // libmpv's events, delivered on the UI thread.
    void setEventHandler(std::function<void(const mpv_event&)> handler) { m_onEvent = std::move(handler); }

    // False when not started or libmpv refused the command.
    bool command(std::initializer_list<const char*> arguments);
    void setProperty(const char* name, const char* value);
    // Observes a property as a flag (true) or as a number (false).
    void observe(const char* name, bool flag);
    std::optional<double> number(const char* name) const;

    // Frames drawn since starting; a test's sign that pictures arrive.
    int framesShown() const { return m_frames; }
    // The view that shows the picture letterboxed on black; owned by the caller's layout.
    MpvPictureView* view();
    // Draws the current frame at this size into an image; null when there is none.
    QImage render(const QSize& size);

signals:
    void frameReady();

private:
    static void wakeUp(void* self);
    static void frameUpdate(void* self);
    void drainEvents();

    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    QPointer<MpvPictureView> m_view;
    std::function<void(const mpv_event&)> m_onEvent;
    int m_frames = 0;
};

class MpvPictureView : public QWidget {
    Q_OBJECT
public:
    explicit MpvPictureView(MpvPictureSession* session, QWidget* parent = nullptr);
    const QImage& lastFrame() const { return m_frame; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<MpvPictureSession> m_session;
    QImage m_frame;
};

} // namespace zorva
