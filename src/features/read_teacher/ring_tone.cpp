/*
 * Plays the sounds of a call through a media player made on first use, and connects the window's
 * attention hooks to the application. A start loads the sound and plays it; the player's
 * completion then either ends a one-shot sound or arms a timer that plays it again. One playing
 * flag ties these steps together: stopping or disposing lowers it, and each later step looks at it
 * before making a sound. The factory at the end supplies the real player, clock and asset folder.
 */
#include "features/read_teacher/ring_tone.h"

#include "base/async.h"
#include "base/log.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/media_backend.h"
#include "mushafcore/mpv_media_backend.h"
#include "platform/app_shell.h"
#include "platform/window_attention.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

namespace zorva {

namespace {

constexpr std::chrono::milliseconds kIncomingRingPause{1600};

QCoro::Task<> ringSilenceReader()
{
    mushafcore::AudioCtrl* ctrl = mushafcore::AudioCtrl::instance();
    if (ctrl && ctrl->state().playing.get()) {
        QCoro::Task<> stopping = ctrl->stopAllAudio();
        co_await std::move(stopping);
    }
}

// The helper object and both strings live in the coroutine's own frame, so they last until the
// awaited call is done, even though the hook that began it has long returned.
QCoro::Task<> ringWindowAttention(bool summon, QString title, QString body)
{
    WindowAttention attention(AppShell::instance());
    if (summon) {
        QCoro::Task<> summoning = attention.summon(std::move(title), std::move(body));
        co_await std::move(summoning);
    } else {
        QCoro::Task<> dismissing = attention.dismiss();
        co_await std::move(dismissing);
    }
}

} // namespace

QString toName(RingSound sound)
{
    switch (sound) {
    case RingSound::incoming: return u"incoming"_qs;
    case RingSound::ringback: return u"ringback"_qs;
    case RingSound::chime: return u"chime"_qs;
    }
    return u"chime"_qs;
}

QString ringSoundAsset(RingSound sound)
{
    // The incoming ring and the chime share one file; only their pause tells them apart.
    return sound == RingSound::ringback ? u"assets/sounds/call/ringback.wav"_qs : u"assets/sounds/call/request.wav"_qs;
}

// Zero and nothing differ: zero repeats without a gap, nothing means no repeat. start() also reads
// this to tell whether a recitation must be silenced.
std::optional<std::chrono::milliseconds> ringSoundPause(RingSound sound)
{
    switch (sound) {
    case RingSound::incoming: return kIncomingRingPause;
    case RingSound::ringback: return std::chrono::milliseconds(0);
    case RingSound::chime: return std::nullopt;
    }
    return std::nullopt;
}

MediaRingTone::MediaRingTone(RingSound sound, Devices devices, QObject* parent)
    : RingTone(parent), m_sound(sound), m_devices(std::move(devices)), m_repeat(std::make_unique<ClockTimer>())
{
}

MediaRingTone::~MediaRingTone()
{
    m_playing = false;
    m_repeat->stop();
}

// Connects the completion signal once per player, so repeated starts do not stack up handlers.
// After dispose() the next call makes and connects a new one.
mushafcore::MediaBackend& MediaRingTone::player()
{
    if (!m_player) {
        m_player = m_devices.makeBackend();
        connect(m_player.get(), &mushafcore::MediaBackend::completed, this, &MediaRingTone::onCompleted);
    }
    return *m_player;
}

QCoro::Task<> MediaRingTone::start()
{
    if (m_playing)
        co_return;
    // Raised before the first await, so a second start during the load returns at once.
    m_playing = true;
    mushafcore::MediaBackend& backend = player();
    QPointer<MediaRingTone> self(this);
    if (ringSoundPause(m_sound) && m_devices.silenceRecitation) {
        QCoro::Task<> silencing = m_devices.silenceRecitation();
        co_await std::move(silencing);
        // The tone may have been deleted during the await; the pointer is tested first because the
        // flag is a member.
        if (!self || !m_playing)
            co_return;
    }
    const QString asset = ringSoundAsset(m_sound);
    // Cuts the seven characters of "assets/": with the root "/packaged", the ring-back becomes
    // "/packaged/sounds/call/ringback.wav".
    const QString path = QDir(m_devices.assetRoot).filePath(asset.mid(QStringLiteral("assets/").size()));
    try {
        QCoro::Task<> opening = backend.open({QUrl::fromLocalFile(path)});
        co_await std::move(opening);
    } catch (const mushafcore::MediaError& error) {
        // A stop during the load cancels it; only a real failure is worth a line.
        if (self && m_playing)
            logLine(u"[read-teacher] ring failed: "_qs + error.message());
        co_return;
    }
    if (self)
        playFromStart();
}

// Reached from a finished load and from the repeat timer; a stop may have come before either.
void MediaRingTone::playFromStart()
{
    if (!m_playing || !m_player)
        return;
    m_player->seek(mushafcore::Micros::zero());
    m_player->play();
}

void MediaRingTone::onCompleted()
{
    if (!m_playing)
        return;
    const std::optional<std::chrono::milliseconds> pause = ringSoundPause(m_sound);
    if (!pause) {
        m_playing = false;
        return;
    }
    m_repeat->stop();
    // An incoming ring waits 1600 ms here; the ring-back takes the same path with 0.
    m_repeat->start(m_devices.clock ? *m_devices.clock : Clock::system(), *pause, [this] { playFromStart(); });
}

QCoro::Task<> MediaRingTone::stop()
{
    // Lowered before the player stops, so a completion arriving from then on arms no repeat. The
    // player is kept for the next start.
    m_playing = false;
    m_repeat->stop();
    if (m_player)
        m_player->stop();
    co_return;
}

QCoro::Task<> MediaRingTone::dispose()
{
    m_playing = false;
    m_repeat->stop();
    if (m_player) {
        // Cut off first, so nothing the player emits while stopping reaches this tone.
        disconnect(m_player.get(), nullptr, this, nullptr);
        m_player->stop();
        m_player.reset();
    }
    co_return;
}

RingToneFactory& ringToneFactory()
{
    // One factory for the whole process, returned by reference so that it can be assigned; tones
    // already made keep the devices they were given.
    static RingToneFactory factory = [](RingSound sound) -> std::unique_ptr<RingTone> {
        MediaRingTone::Devices devices;
        devices.makeBackend = [] {
            return std::unique_ptr<mushafcore::MediaBackend>(std::make_unique<mushafcore::MpvMediaBackend>());
        };
        devices.assetRoot = QString::fromUtf8(buildinfo::packagedAssetsDir());
        devices.clock = &Clock::system();
        devices.silenceRecitation = ringSilenceReader;
        return std::make_unique<MediaRingTone>(sound, std::move(devices));
    };
    return factory;
}

CallAttention CallAttention::window()
{
    CallAttention attention;
    attention.isInFront = [] {
        const WindowAttention window(AppShell::instance());
        // Not known yet: a ringing call is better noticed twice than missed.
        return window.isInFront().value_or(false);
    };
    attention.summon = [](QString title, QString body) {
        // The hook returns void, so the work runs on without the caller waiting for it.
        fireAndForget(ringWindowAttention(true, std::move(title), std::move(body)), u"[read-teacher] attention"_qs);
    };
    attention.dismiss = [] {
        fireAndForget(ringWindowAttention(false, QString(), QString()), u"[read-teacher] attention"_qs);
    };
    return attention;
}

} // namespace zorva
