/*
 * Plays media through libmpv, whose functions are looked up at run time, and paints the pictures
 * into a Qt widget by software rendering. libmpv's callbacks queue calls onto the session's
 * thread: one drains player events into the handler, the other schedules a repaint of the view.
 * That repaint calls back into the session, which renders at the widget's pixel size. Commands,
 * property calls and render do nothing or return an empty result until start() has succeeded.
 */
#include "content/stream/mpv_picture.h"

#include <QLibrary>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <mpv/client.h>
#include <mpv/render.h>

#include <clocale>

namespace zorva {

namespace {

// Slot types come from the libmpv header through decltype, which needs no linking, so calls
// through the table are still type-checked.
struct PictureMpvApi {
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_command) command;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_render_context_create) render_create;
    decltype(&mpv_render_context_set_update_callback) render_set_update;
    decltype(&mpv_render_context_update) render_update;
    decltype(&mpv_render_context_render) render;
    decltype(&mpv_render_context_free) render_free;
};

// The table is filled on the first call, and the outcome, failure included, is kept for the life
// of the process. QLibrary's destructor does not unload the library, so the pointers outlive the
// local object.
const std::optional<PictureMpvApi>& pictureMpv()
{
    static const std::optional<PictureMpvApi> api = []() -> std::optional<PictureMpvApi> {
        QLibrary library(QStringLiteral("mpv"), 2);
        if (!library.load())
            return std::nullopt;
        PictureMpvApi api{};
        bool complete = true;
        // A missing symbol resolves to null and clears complete, so one absent function turns the
        // whole table into nullopt and callers never meet a null slot.
        const auto take = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
            complete = complete && slot;
        };
        take(api.create, "mpv_create");
        take(api.initialize, "mpv_initialize");
        take(api.set_option_string, "mpv_set_option_string");
        take(api.set_wakeup_callback, "mpv_set_wakeup_callback");
        take(api.terminate_destroy, "mpv_terminate_destroy");
        take(api.wait_event, "mpv_wait_event");
        take(api.command, "mpv_command");
        take(api.set_property_string, "mpv_set_property_string");
        take(api.get_property, "mpv_get_property");
        take(api.observe_property, "mpv_observe_property");
        take(api.render_create, "mpv_render_context_create");
        take(api.render_set_update, "mpv_render_context_set_update_callback");
        take(api.render_update, "mpv_render_context_update");
        take(api.render, "mpv_render_context_render");
        take(api.render_free, "mpv_render_context_free");
        return complete ? std::optional(api) : std::nullopt;
    }();
    return api;
}

} // namespace

MpvPictureSession::MpvPictureSession(QObject* parent) : QObject(parent)
{
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
}

// The render context has to be freed before the mpv handle it was created from, hence the order of
// the two blocks.
MpvPictureSession::~MpvPictureSession()
{
    const std::optional<PictureMpvApi>& api = pictureMpv();
    // The callbacks go first: libmpv's threads must not reach this object once it is gone.
    if (api && m_render) {
        api->render_set_update(m_render, nullptr, nullptr);
        api->render_free(m_render);
    }
    if (api && m_mpv) {
        api->set_wakeup_callback(m_mpv, nullptr, nullptr);
        api->terminate_destroy(m_mpv);
    }
}

// A failure after create leaves m_mpv set and m_render null: started() stays false, a further
// start() is refused, and the destructor releases the handle.
bool MpvPictureSession::start(const QList<Option>& options)
{
    const std::optional<PictureMpvApi>& api = pictureMpv();
    if (!api || m_mpv)
        return false;
    m_mpv = api->create();
    if (!m_mpv)
        return false;
    // The caller's options go in first, so the fixed vo below replaces a vo given among them.
    for (const auto& [name, value] : options)
        api->set_option_string(m_mpv, name, value);
    // Pictures come only through the render context below, never a window of libmpv's own.
    api->set_option_string(m_mpv, "vo", "libmpv");
    if (api->initialize(m_mpv) < 0)
        return false;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (api->render_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        return false;
    }
    api->set_wakeup_callback(m_mpv, &MpvPictureSession::wakeUp, this);
    api->render_set_update(m_render, &MpvPictureSession::frameUpdate, this);
    return true;
}

bool MpvPictureSession::command(std::initializer_list<const char*> arguments)
{
    if (!started())
        return false;
    // libmpv finds the end of the arguments by a null pointer: {"seek", "10"} is passed on as
    // "seek", "10", nullptr.
    QList<const char*> list(arguments.begin(), arguments.end());
    list.append(nullptr);
    return pictureMpv()->command(m_mpv, list.data()) >= 0;
}

void MpvPictureSession::setProperty(const char* name, const char* value)
{
    if (started())
        pictureMpv()->set_property_string(m_mpv, name, value);
}

void MpvPictureSession::observe(const char* name, bool flag)
{
    // The reply id is 0 for each observed property, so the event handler has to tell them apart by
    // name.
    if (started())
        pictureMpv()->observe_property(m_mpv, 0, name, flag ? MPV_FORMAT_FLAG : MPV_FORMAT_DOUBLE);
}

// An error such as an unavailable property gives nullopt, so a returned 0 is a real reading.
std::optional<double> MpvPictureSession::number(const char* name) const
{
    double value = 0;
    if (!started() || pictureMpv()->get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

// The QPointer turns null when the widget is deleted, for example with its layout's parent, and
// the next call then builds a new view.
MpvPictureView* MpvPictureSession::view()
{
    if (!m_view)
        m_view = new MpvPictureView(this);
    return m_view;
}

// Both callbacks come on libmpv's threads: they only queue work for the UI thread,
// and never after the session is gone.
void MpvPictureSession::wakeUp(void* self)
{
    auto* session = static_cast<MpvPictureSession*>(self);
    // The session is also the context object, so Qt drops calls still queued when it is destroyed.
    QMetaObject::invokeMethod(session, [session] { session->drainEvents(); }, Qt::QueuedConnection);
}

void MpvPictureSession::frameUpdate(void* self)
{
    auto* session = static_cast<MpvPictureSession*>(self);
    QMetaObject::invokeMethod(
        session,
        [session] {
            // render_update returns a set of flags; a repaint is needed only when the frame flag
            // is among them.
            if (session->m_render && (pictureMpv()->render_update(session->m_render) & MPV_RENDER_UPDATE_FRAME)
                && session->m_view)
                session->m_view->update();
        },
        Qt::QueuedConnection);
}

void MpvPictureSession::drainEvents()
{
    // The handler may delete this session, so self is tested before m_mpv is read again.
    QPointer<MpvPictureSession> self(this);
    while (self && m_mpv) {
        // A timeout of 0 polls without blocking the thread. The event is valid only until the next
        // wait_event, so a handler must copy what it wants to keep.
        mpv_event* event = pictureMpv()->wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        if (m_onEvent)
            m_onEvent(*event);
    }
}

QImage MpvPictureSession::render(const QSize& size)
{
    if (!m_render || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    int dimensions[2] = {size.width(), size.height()};
    // Stride is the bytes per row: at 4 bytes a pixel, a 640-pixel row gives 2560.
    size_t stride = size_t(image.bytesPerLine());
    char format[] = "bgr0";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (pictureMpv()->render(m_render, params) < 0)
        return {};
    ++m_frames;
    // Emitted before the image is returned, so a directly connected slot still finds the previous
    // picture in the view's lastFrame().
    emit frameReady();
    return image;
}

MpvPictureView::MpvPictureView(MpvPictureSession* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    // Qt no longer clears the background, so paintEvent has to cover the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MpvPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Rendering in device pixels keeps the picture sharp: a 400x300 widget at ratio 1.5 asks for
    // 600x450, and the ratio set on the image makes it draw as 400x300 again.
    const QSize pixels = size() * devicePixelRatioF();
    if (m_session) {
        QImage frame = m_session->render(pixels);
        // A null result leaves m_frame alone, so the last picture stays up instead of flashing
        // black.
        if (!frame.isNull()) {
            frame.setDevicePixelRatio(devicePixelRatioF());
            m_frame = frame;
        }
    }
    if (m_frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(QPointF(0, 0), m_frame);
}

void MpvPictureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QWidget::mousePressEvent(event);
}

} // namespace zorva
