/*
 * Sits between the system's media session and the recitation controller: the player's signals are
 * folded into one published playback state, while transport and browser commands go back to the
 * controller or its player. The state, the item and the queue are announced when they differ from
 * the copy held here. In surah mode the skip commands change surah through the controller;
 * otherwise they move inside the player's own queue. Browser questions are answered by a
 * MediaBrowser built anew for each call, so it takes the language, reciters and resume data of
 * that moment.
 */
#include "mushafcore/audio_handler.h"

#include "audio/audio_log.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"

namespace mushafcore {

namespace {

const QString kHandlerLog = QStringLiteral("AudioHandler");

// Held inside a function so the string is built on first use, whatever order the program's static
// objects are initialised in.
QString& labelLanguageSlot()
{
    static QString language;
    return language;
}

} // namespace

QString AudioHandler::labelLanguage() { return labelLanguageSlot(); }

void AudioHandler::setLabelLanguage(const QString& language) { labelLanguageSlot() = language; }

AudioHandler::AudioHandler(AudioCtrl& controller, QObject* parent) : QObject(parent), m_controller(controller)
{
    MediaBackend& player = m_controller.player();
    connect(&player, &MediaBackend::playingChanged, this, &AudioHandler::updatePlaybackState);
    connect(&player, &MediaBackend::processingStateChanged, this, &AudioHandler::updatePlaybackState);
    connect(&player, &MediaBackend::positionChanged, this, &AudioHandler::updatePlaybackState);
    connect(&player, &MediaBackend::currentIndexChanged, this, &AudioHandler::updatePlaybackState);
    // The player says a duration once per item; a copy of the current item takes it.
    connect(&player, &MediaBackend::durationChanged, this, [this](Micros duration) { applyDuration(duration); });
    // Signals report later changes only, so what the player and controller already hold is taken
    // once here.
    updatePlaybackState();
    setMediaItem(m_controller.mediaItem());
}

// Rebuilds the whole state on any signal. When one change raises several signals, those that leave
// the state equal are dropped by the comparison before the emit.
void AudioHandler::updatePlaybackState()
{
    const MediaBackend& player = m_controller.player();
    MediaPlaybackState state;
    state.controls = {MediaControl::skipToPrevious, player.playing() ? MediaControl::pause : MediaControl::play,
                      MediaControl::skipToNext};
    // Positions in the controls list above: a change to that list must be matched here.
    state.compactControls = {0, 1, 2};
    state.systemActions = {MediaAction::seek, MediaAction::seekForward, MediaAction::seekBackward, MediaAction::rewind,
                           MediaAction::fastForward};
    state.processingState = player.processingState();
    state.playing = player.playing();
    state.position = player.position();
    state.speed = player.speed();
    if (player.currentIndex() >= 0)
        state.queueIndex = player.currentIndex();
    if (state == m_playbackState)
        return;
    m_playbackState = std::move(state);
    emit playbackStateChanged();
}

void AudioHandler::setMediaItem(std::optional<MediaItem> item)
{
    if (item != m_mediaItem) {
        m_mediaItem = std::move(item);
        emit mediaItemChanged();
    }
    // The player may have announced its duration before this item arrived, so the present value is
    // applied too. A new item can thus be announced twice, first as given and then with its
    // duration.
    applyDuration(m_controller.player().duration());
}

void AudioHandler::applyDuration(std::optional<Micros> duration)
{
    // A missing or zero duration counts as not yet known and leaves the item's own value alone.
    if (!m_mediaItem || !duration || *duration == Micros::zero() || m_mediaItem->duration == duration)
        return;
    m_mediaItem->duration = duration;
    emit mediaItemChanged();
}

void AudioHandler::setQueue(QList<MediaItem> items)
{
    if (items == m_queue)
        return;
    m_queue = std::move(items);
    emit queueChanged();
}

// --- transport

QCoro::Task<> AudioHandler::play()
{
    MediaBackend& player = m_controller.player();
    // A media key pressed before the user played anything must not start recitation.
    if (!m_controller.hasUserSession() && !player.playing()) {
        audioLog(kHandlerLog, QStringLiteral("Ignoring external play() — no user-initiated session"));
        co_return;
    }
    audioLog(kHandlerLog, QStringLiteral("Surah is playing"));
    // Set before the player starts, so whatever its start triggers already reads the flag as true.
    m_controller.state().playing.set(true);
    player.play();
}

QCoro::Task<> AudioHandler::pause()
{
    audioLog(kHandlerLog, QStringLiteral("Surah is paused"));
    m_controller.state().playing.set(false);
    m_controller.player().pause();
    co_return;
}

QCoro::Task<> AudioHandler::stop()
{
    m_controller.player().stop();
    co_return;
}

QCoro::Task<> AudioHandler::seek(Micros position)
{
    m_controller.player().seek(position);
    co_return;
}

QCoro::Task<> AudioHandler::skipToNext()
{
    if (m_controller.state().surahMode) {
        // At surah 114 the command ends here, so the surah being heard is not reopened.
        if (m_controller.listeningSurahNumber() < 114)
            co_await m_controller.playNextSurah();
        co_return;
    }
    MediaBackend& player = m_controller.player();
    if (player.hasNext())
        player.next();
}

QCoro::Task<> AudioHandler::skipToPrevious()
{
    if (m_controller.state().surahMode) {
        if (m_controller.listeningSurahNumber() > 1)
            co_await m_controller.playPreviousSurah();
        co_return;
    }
    const std::chrono::microseconds now = m_controller.clock().now();
    const bool doublePress = m_lastPreviousPress && now - *m_lastPreviousPress < kDoublePress;
    // Stored on each press outside surah mode, so a press is measured from the one before it. With
    // kDoublePress at 800 ms, presses at 0, 500 and 1400 ms restart the clip, go back one, then
    // restart again, since 1400 - 500 = 900.
    m_lastPreviousPress = now;
    MediaBackend& player = m_controller.player();
    if (doublePress && player.hasPrevious())
        player.previous();
    else
        player.seek(Micros::zero());
}

// --- the media browser

MediaBrowser AudioHandler::browser() const
{
    return MediaBrowser(m_controller.reader().surahs(), ReadersConstants::activeSurah(), labelLanguage(),
                        m_controller.state().cachedArtUri, m_controller.mediaBrowserResumeInfo());
}

// Does not wait for the Quran data as getChildren does; with an empty surah list, a surah id still
// gives an item, but without title or album.
QCoro::Task<std::optional<MediaItem>> AudioHandler::getMediaItem(QString id) { co_return browser().item(id); }

QCoro::Task<QList<MediaItem>> AudioHandler::getChildren(QString parentId)
{
    QCoro::Task<bool> loading = m_controller.reader().ensureQuranLoaded();
    const bool loaded = co_await std::move(loading);
    if (!loaded) {
        audioLog(kHandlerLog, QStringLiteral("getChildren: failed to load Quran data: the reader has no surahs"));
        co_return QList<MediaItem>();
    }
    // Built after the wait, so it sees the surahs just loaded.
    co_return browser().children(parentId);
}

QCoro::Task<> AudioHandler::playFromMediaId(QString id)
{
    const std::optional<MediaBrowserPlay> request = MediaBrowser::playRequest(id);
    if (!request)
        co_return;
    // Note the argument order: the ayah call takes surah then reciter, the surah call reciter then
    // surah.
    if (std::holds_alternative<PlayResume>(*request))
        co_await m_controller.resumeFromMediaBrowser();
    else if (const auto* ayahs = std::get_if<PlayAyahSurah>(&*request))
        co_await m_controller.playSurahAyahsFromMediaBrowser(ayahs->surah, ayahs->reciter);
    else if (const auto* surah = std::get_if<PlaySurah>(&*request))
        co_await m_controller.playSurahFromMediaBrowser(surah->reciter, surah->surah);
}

void AudioHandler::bindAyahIndexToMediaItem(QList<MediaItem> items)
{
    // Without this a second bind would leave the old queue's items answering the same signal.
    unbindAyahIndexFromMediaItem();
    m_ayahIndexBinding =
        connect(&m_controller.player(), &MediaBackend::currentIndexChanged, this, [this, items](int index) {
            if (index >= 0 && index < items.size())
                setMediaItem(items.at(index));
        });
}

// Qt ignores a connection that was never made or is already cut, so no check is needed.
void AudioHandler::unbindAyahIndexFromMediaItem() { disconnect(m_ayahIndexBinding); }

} // namespace mushafcore
