#include "features/audio/local_clip_player.h"

#include <QLibrary>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <mpv/client.h>
#include <mpv/render.h>

#include <clocale>
#include <optional>

namespace zorva {

namespace {

struct ClipMpvApi {
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_command) command;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_render_context_create) render_create;
    decltype(&mpv_render_context_set_update_callback) render_set_update;
    decltype(&mpv_render_context_update) render_update;
    decltype(&mpv_render_context_render) render;
    decltype(&mpv_render_context_free) render_free;
};

const std::optional<ClipMpvApi>& clipMpv()
{
    static const std::optional<ClipMpvApi> api = []() -> std::optional<ClipMpvApi> {
        QLibrary library(QStringLiteral("mpv"), 2);
        if (!library.load())
            return std::nullopt;
        ClipMpvApi api{};
        bool complete = true;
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

// A local file only: no configuration, scripts, downloader hooks or network.
const std::pair<const char*, const char*> kClipOptions[] = {
    {"config", "no"},           {"load-scripts", "no"},   {"ytdl", "no"},
    {"load-stats-overlay", "no"}, {"osc", "no"},          {"input-default-bindings", "no"},
    {"vo", "libmpv"},           {"loop-file", "inf"},     {"loop-playlist", "no"},
    {"keep-open", "yes"},       {"idle", "yes"},          {"sub-auto", "no"},
    {"audio-file-auto", "no"},  {"cover-art-auto", "no"}, {"hwdec", "no"},
};

} // namespace

LocalClipPlayer::LocalClipPlayer(QString file, QObject* parent) : QObject(parent), m_file(std::move(file))
{
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
}

LocalClipPlayer::~LocalClipPlayer()
{
    const std::optional<ClipMpvApi>& api = clipMpv();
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

LocalClipView* LocalClipPlayer::video()
{
    if (!m_view)
        m_view = new LocalClipView(this);
    return m_view;
}

bool LocalClipPlayer::open()
{
    const std::optional<ClipMpvApi>& api = clipMpv();
    if (!api || m_mpv)
        return false;
    m_mpv = api->create();
    if (!m_mpv)
        return false;
    for (const auto& [name, value] : kClipOptions)
        api->set_option_string(m_mpv, name, value);
    if (api->initialize(m_mpv) < 0)
        return false;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (api->render_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        return false;
    }
    api->observe_property(m_mpv, 0, "pause", MPV_FORMAT_FLAG);
    api->set_wakeup_callback(m_mpv, &LocalClipPlayer::wakeUp, this);
    api->render_set_update(m_render, &LocalClipPlayer::frameUpdate, this);
    const QByteArray path = QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded).toUtf8();
    const char* command[] = {"loadfile", path.constData(), nullptr};
    return api->command(m_mpv, command) >= 0;
}

void LocalClipPlayer::play()
{
    if (m_mpv)
        clipMpv()->set_property_string(m_mpv, "pause", "no");
}

void LocalClipPlayer::pause()
{
    if (m_mpv)
        clipMpv()->set_property_string(m_mpv, "pause", "yes");
}

// Both callbacks come on libmpv's threads: they only queue work for the UI thread,
// and never after the player is gone.
void LocalClipPlayer::wakeUp(void* self)
{
    auto* player = static_cast<LocalClipPlayer*>(self);
    QMetaObject::invokeMethod(player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
}

void LocalClipPlayer::frameUpdate(void* self)
{
    auto* player = static_cast<LocalClipPlayer*>(self);
    QMetaObject::invokeMethod(
        player,
        [player] {
            if (player->m_render && (clipMpv()->render_update(player->m_render) & MPV_RENDER_UPDATE_FRAME)
                && player->m_view)
                player->m_view->update();
        },
        Qt::QueuedConnection);
}

void LocalClipPlayer::drainEvents()
{
    if (!m_mpv)
        return;
    for (;;) {
        mpv_event* event = clipMpv()->wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            if (property->format == MPV_FORMAT_FLAG && qstrcmp(property->name, "pause") == 0) {
                const bool playing = *static_cast<int*>(property->data) == 0;
                if (playing != m_playing) {
                    m_playing = playing;
                    emit playingChanged(playing);
                }
            }
        }
    }
}

QImage LocalClipPlayer::render(const QSize& size)
{
    if (!m_render || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    int dimensions[2] = {size.width(), size.height()};
    size_t stride = size_t(image.bytesPerLine());
    char format[] = "bgr0";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dimensions},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (clipMpv()->render(m_render, params) < 0)
        return {};
    ++m_frames;
    emit frameReady();
    return image;
}

LocalClipView::LocalClipView(LocalClipPlayer* player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void LocalClipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize pixels = size() * devicePixelRatioF();
    if (m_player) {
        QImage frame = m_player->render(pixels);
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

void LocalClipView::mousePressEvent(QMouseEvent* event)
{
    // A click toggles the clip, as a preview's one control.
    if (m_player && event->button() == Qt::LeftButton) {
        if (m_player->isPlaying())
            m_player->pause();
        else
            m_player->play();
    }
}

} // namespace zorva
