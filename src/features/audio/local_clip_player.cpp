/*
 * Playback requests go to mpv as property writes and commands, and the state comes back only
 * through events: play() and pause() leave m_playing alone, and onEvent() changes it once mpv
 * reports its pause property. m_held lies on top of that and marks a pause made for an alert, so
 * the alert's end knows whether there is something to resume. open() starts the session and asks
 * for the three properties that onEvent() reads.
 */
#include "features/audio/local_clip_player.h"

#include <QUrl>

#include <mpv/client.h>

namespace zorva {

LocalClipPlayer::LocalClipPlayer(QString file, QObject* parent, AlertAudioFocus* focus)
    : QObject(parent), m_file(std::move(file)), m_session(new MpvPictureSession(this)),
      m_focus(focus ? *focus : AlertAudioFocus::instance())
{
    connect(m_session, &MpvPictureSession::frameReady, this, &LocalClipPlayer::frameReady);
    m_session->setEventHandler([this](const mpv_event& event) { onEvent(event); });
    m_focus.registerTarget(this);
}

LocalClipPlayer::~LocalClipPlayer() { m_focus.unregisterTarget(this); }

QCoro::Task<> LocalClipPlayer::yieldToAlert()
{
    // Only a playing clip is held, so one already paused stays paused when the alert ends. A
    // further alert during a hold changes nothing.
    if (!m_held && m_playing) {
        m_held = true;
        pause();
    }
    co_return;
}

QCoro::Task<> LocalClipPlayer::resumeAfterAlert()
{
    if (m_held) {
        m_held = false;
        if (!m_playing)
            play();
    }
    co_return;
}

LocalClipView* LocalClipPlayer::video()
{
    // m_view is a QPointer: if the layout deletes the view it reads null, and the next call asks
    // the session again. The click is connected only in this branch, since a second connection
    // would toggle twice per click.
    if (!m_view) {
        m_view = m_session->view();
        m_view->setCursor(Qt::PointingHandCursor);
        // A click toggles the clip, as a preview's one control.
        connect(m_view, &MpvPictureView::pressed, this, [this] { m_playing ? pause() : play(); });
    }
    return m_view;
}

bool LocalClipPlayer::open()
{
    // A local file only: no configuration, scripts, downloader hooks or network.
    if (!m_session->start({{"config", "no"},           {"load-scripts", "no"},   {"ytdl", "no"},
                           {"load-stats-overlay", "no"}, {"osc", "no"},          {"input-default-bindings", "no"},
                           {"loop-file", "inf"},       {"loop-playlist", "no"},  {"keep-open", "yes"},
                           {"idle", "yes"},            {"sub-auto", "no"},       {"audio-file-auto", "no"},
                           {"cover-art-auto", "no"},   {"hwdec", "no"}}))
        return false;
    m_session->observe("pause", true);
    m_session->observe("time-pos", false);
    m_session->observe("duration", false);
    const QByteArray path = QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded).toUtf8();
    return m_session->command({"loadfile", path.constData()});
}

void LocalClipPlayer::play() { m_session->setProperty("pause", "no"); }

void LocalClipPlayer::pause() { m_session->setProperty("pause", "yes"); }

void LocalClipPlayer::seek(std::chrono::milliseconds at)
{
    // Three fixed decimals keep the milliseconds: 1500 becomes "1.500".
    const QByteArray seconds = QByteArray::number(double(at.count()) / 1000.0, 'f', 3);
    m_session->command({"seek", seconds.constData(), "absolute"});
}

void LocalClipPlayer::onEvent(const mpv_event& event)
{
    if (event.event_id != MPV_EVENT_PROPERTY_CHANGE)
        return;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    // The format is checked before the data is read, because mpv sends a property without a value
    // as MPV_FORMAT_NONE. That matches neither branch and leaves the last values standing.
    if (property->format == MPV_FORMAT_DOUBLE) {
        // The cast cuts off fractions: 1.2345 s gives 1234 ms, and a change within the same
        // millisecond is not announced.
        const auto at = std::chrono::milliseconds(qint64(*static_cast<double*>(property->data) * 1000.0));
        if (qstrcmp(property->name, "time-pos") == 0 && at != m_position) {
            m_position = at;
            emit positionChanged(at);
        } else if (qstrcmp(property->name, "duration") == 0 && at != m_duration) {
            m_duration = at;
            emit durationChanged(at);
        }
        return;
    }
    if (property->format == MPV_FORMAT_FLAG && qstrcmp(property->name, "pause") == 0) {
        const bool playing = *static_cast<int*>(property->data) == 0;
        if (playing != m_playing) {
            m_playing = playing;
            // The user played it again: the end of the alert has nothing to resume.
            if (playing)
                m_held = false;
            emit playingChanged(playing);
        }
    }
}

} // namespace zorva
