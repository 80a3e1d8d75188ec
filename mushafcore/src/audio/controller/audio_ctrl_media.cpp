// The recitation controller's side of the media session: the session's start and
// artwork, the media items it publishes, and the media browser's playback.

#include "mushafcore/audio_ctrl.h"
#include "base/scratch_folder.h"

#include "audio/audio_log.h"
#include "audio/constants/quran_content_ids.h"
#include "base/async.h"
#include "base/atomic_file.h"
#include "mushafcore/audio_handler.h"
#include "mushafcore/car_strings.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/surah_audio_storage.h"

#include <QDir>
#include <QFileInfo>

namespace mushafcore {

namespace {

const QString kMediaLog = QStringLiteral("AudioCtrl");
constexpr const char* kDefaultPlayerArt = "packages/mushafcore/assets/images/zorva_player_art.png";

// Reciter names have no entry for "no language": the reader's default is Arabic.
QString namesLanguage(const QString& language) { return language.isEmpty() ? QStringLiteral("ar") : language; }

// Relies on the ayahs of a surah being in ascending order of number, so comparing with the first
// and last is enough. A surah holding numbers 8 to 293 matches uq 255. Returns null when no surah
// holds the number, and the pointer refers into the caller's vector, so it must not outlive it.
const SurahModel* surahHolding(const std::vector<SurahModel>& surahs, int uq)
{
    // The empty check comes first because front() and back() on an empty vector are undefined.
    for (const SurahModel& surah : surahs)
        if (!surah.ayahs.empty() && surah.ayahs.front().number <= uq && uq <= surah.ayahs.back().number)
            return &surah;
    return nullptr;
}

} // namespace

// --- the session

void AudioCtrl::armSessionTracking()
{
    // A second call would otherwise connect both lambdas again, so each signal would run them
    // twice.
    if (m_sessionTrackingArmed)
        return;
    m_sessionTrackingArmed = true;
    // The stop of playback is deliberately not mirrored here: a pause reports false and leaves the
    // session flag set, so a paused recitation still counts as a session.
    connect(&m_player, &MediaBackend::playingChanged, this, [this](bool playing) {
        if (playing)
            m_hasUserSession = true;
    });
    // Reaching idle or the end of the source is what ends the session in this tracking.
    connect(&m_player, &MediaBackend::processingStateChanged, this, [this](ProcessingState state) {
        if (state == ProcessingState::idle || state == ProcessingState::completed)
            m_hasUserSession = false;
    });
}

// Starts the media session and records the outcome in audioServiceReady, which
// refreshCurrentMediaItemArt checks before publishing. No failure leaves this coroutine as an
// exception: a missing service, a refusal and an unexpected error each end with the flag false.
QCoro::Task<> AudioCtrl::initAudioService()
{
    MediaSessionService* service = MediaSessionService::current();
    if (!service) {
        audioLog(kMediaLog, QStringLiteral("No media-session service here; recitation runs without system controls"));
        m_state.audioServiceReady.set(false);
        co_return;
    }
    // The handlers just record what happened, so that the check on self below runs before any
    // member is touched, on the failure paths as well as on success.
    std::optional<QString> refused;
    std::exception_ptr failure;
    const QPointer<AudioCtrl> self(this);
    try {
        co_await service->start(*m_handler);
    } catch (const MediaSessionUnavailable& error) {
        refused = error.message();
    } catch (...) {
        failure = std::current_exception();
    }
    // The controller may be destroyed while start() is suspended; the QPointer is then null and
    // m_state must not be used.
    if (!self)
        co_return;
    if (refused) {
        audioLog(kMediaLog, QStringLiteral("The host must offer the media-session service (MPRIS on this desktop): ") +
                                *refused);
        service->showUnavailableNotice();
        m_state.audioServiceReady.set(false);
    } else if (failure) {
        audioLog(kMediaLog, QStringLiteral("Unexpected error initializing AudioService: ") + zorva::errorText(failure));
        m_state.audioServiceReady.set(false);
    } else {
        m_state.audioServiceReady.set(true);
    }
}

// Resolves the stored path in order: blank means the default icon, an "assets/" or "packages/"
// prefix means a packaged asset, an existing file is used directly, and anything else falls back
// to the default icon.
QCoro::Task<> AudioCtrl::setCachedArtUri()
{
    const QString path = m_state.playerArtPath.get().trimmed();
    if (path.isEmpty()) {
        co_await resetAppIconToDefault();
    } else if (path.startsWith(QLatin1String("assets/")) || path.startsWith(QLatin1String("packages/"))) {
        // Passing true lets an unreadable asset be replaced by the default artwork.
        co_await setCachedArtUriFromAssetPath(path, true);
    } else if (QFileInfo(path).isFile()) {
        m_state.cachedArtUri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        refreshCurrentMediaItemArt();
    } else {
        co_await resetAppIconToDefault();
    }
}

QCoro::Task<> AudioCtrl::setCachedArtUriFromAsset()
{
    // The false here ends the fallback chain: if the default asset fails too, the error is logged
    // and no further attempt is made.
    return setCachedArtUriFromAssetPath(QString::fromLatin1(kDefaultPlayerArt), false);
}

QCoro::Task<> AudioCtrl::setCachedArtUriFromAssetPath(QString path, bool fallbackToDefault)
{
    audioLog(kMediaLog, QStringLiteral("Setting cached art URI from asset: ") + path);
    QString error;
    try {
        const QByteArray bytes = PackagedAssets::read(path);
        const QString folder = zorva::scratchFolder();
        QDir().mkpath(folder);
        // Keeps just the last path segment, so
        // "packages/mushafcore/assets/images/zorva_player_art.png" becomes "zorva_player_art.png"
        // in the scratch folder. Two assets with the same file name share one target, and the
        // later write replaces the earlier.
        const QString target = QDir(folder).filePath(path.section(QLatin1Char('/'), -1));
        zorva::writeFileAtomic(target, bytes);
        m_state.cachedArtUri = QUrl::fromLocalFile(target);
    } catch (const std::exception& failure) {
        // co_await is not allowed inside a catch handler, so the message is kept and the fallback
        // is awaited after the block.
        error = QString::fromUtf8(failure.what());
    }
    if (error.isEmpty()) {
        refreshCurrentMediaItemArt();
        co_return;
    }
    audioLog(kMediaLog, QStringLiteral("Exception in setCachedArtUri: ") + error);
    if (fallbackToDefault)
        co_await setCachedArtUriFromAsset();
}

void AudioCtrl::refreshCurrentMediaItemArt()
{
    if (m_state.audioServiceReady.get())
        publishMediaItem();
}

// --- media items

MediaItem AudioCtrl::mediaItem() const
{
    const QString language = AudioHandler::labelLanguage();
    MediaItem item;
    item.id = QString::number(listeningSurahNumber());
    const auto& surahs = m_reader.surahs();
    // An index outside the loaded surahs, including the case where none are loaded, leaves title
    // and album empty while the id and artist are still filled in.
    const int index = m_state.selectedSurahIndex.get();
    if (index >= 0 && index < int(surahs.size())) {
        const SurahModel& surah = surahs[std::size_t(index)];
        item.title = CarStrings::surahPrimary(language, surah.name, surah.englishName);
        item.album = qlFill(ql::mediaSurahAlbum(language), {{u"count", QString::number(surah.ayahs.size())}});
    }
    const ReaderInfo reciter = surahReader();
    if (!reciter.name.isEmpty())
        item.artist = ReciterNames::display(reciter.name, namesLanguage(language));
    item.artUri = ReciterArtwork::uriFor(reciter.name);
    item.playable = true;
    return item;
}

void AudioCtrl::publishMediaItem() { m_handler->setMediaItem(mediaItem()); }

// Ayah counterpart of publishMediaItem. The id is the ayah's number across the whole text, while
// the album shows its number within the surah: with a surah starting at 8, uq 262 gives ayah 255.
// If no surah holds uq, the item is still published, without title or album.
void AudioCtrl::publishAyahMediaItem(int uq)
{
    const QString language = AudioHandler::labelLanguage();
    const SurahModel* surah = surahHolding(m_reader.surahs(), uq);
    MediaItem item;
    item.id = QString::number(uq);
    int numberInSurah = 1;
    if (surah) {
        for (const AyahModel& ayah : surah->ayahs)
            if (ayah.number == uq)
                numberInSurah = ayah.numberInSurah;
        item.title = CarStrings::surahPrimary(language, surah->name, surah->englishName);
        item.album = qlFill(ql::mediaAyahAlbum(language), {{u"ayah", QString::number(numberInSurah)},
                                                           {u"count", QString::number(surah->ayahs.size())}});
    }
    const ReaderInfo reciter = ayahReader();
    if (!reciter.name.isEmpty())
        item.artist = ReciterNames::display(reciter.name, namesLanguage(language));
    item.artUri = ReciterArtwork::uriFor(reciter.name);
    item.playable = true;
    m_handler->setMediaItem(std::move(item));
}

// --- the media browser

MediaBrowserResume AudioCtrl::mediaBrowserResumeInfo() const
{
    // With no saved surah, or one that matches no loaded surah, the caller gets a
    // default-constructed result.
    const std::optional<int> last = readerBoxInt(kLastSurahKey);
    if (!last)
        return {};
    for (const SurahModel& surah : m_reader.surahs())
        if (surah.number == *last)
            return {true, *last, CarStrings::surahPrimary(AudioHandler::labelLanguage(), surah.name, surah.englishName)};
    return {};
}

std::optional<QString> AudioCtrl::ayahPathFor(int surah, const ReaderInfo& ayahReciter, int ayah) const
{
    // Both numbers are zero-padded to three digits, so surah 2, ayah 255 gives "002255.mp3".
    const QString clip = QStringLiteral("%1%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
    return QuranContent::source().locate(QuranContentIds::reciterAyah(ayahReciter.readerNamePath, clip));
}

// Matches by name because an index into the surah readers does not identify the same reciter in
// the ayah readers. A bad index or a reciter without an ayah entry yields the currently selected
// ayah reader.
ReaderInfo AudioCtrl::ayahReaderForSurahReciter(int readerIndex) const
{
    const QList<ReaderInfo> surahReaders = ReadersConstants::activeSurah();
    const QList<ReaderInfo> ayahReaders = ReadersConstants::activeAyah();
    if (readerIndex >= 0 && readerIndex < surahReaders.size())
        for (const ReaderInfo& reader : ayahReaders)
            if (reader.name == surahReaders.at(readerIndex).name)
                return reader;
    return ayahReader();
}

QCoro::Task<> AudioCtrl::playSurahFromMediaBrowser(int readerIndex, int surah)
{
    const QList<ReaderInfo> readers = ReadersConstants::activeSurah();
    // An out-of-range or unchanged reader index skips the switch and keeps the current reader.
    if (readerIndex >= 0 && readerIndex < readers.size() && readerIndex != m_state.surahReaderIndex.get()) {
        co_await stopAllAudio();
        ReaderBox::current().put(SurahAudioStorage::kSurahReaderIndexKey, readerIndex);
        m_state.surahReaderIndex.set(readerIndex);
        initializeSurahDownloadStatus();
    }
    // Set after the stop above, because an idle state reported while stopping would clear the flag
    // through the session tracking.
    m_hasUserSession = true;
    m_state.surahMode = true;
    m_handler->unbindAyahIndexFromMediaItem();
    // Converts the 1-based surah number to a 0-based index and clamps it: 1 gives 0, 114 gives
    // 113, and 200 also gives 113.
    m_state.selectedSurahIndex.set(std::clamp(surah - 1, 0, 113));
    QCoro::Task<bool> opening = changeAudioSource(std::nullopt, false);
    co_await std::move(opening);
    enableSurahAutoNextListener();
    enableSurahPositionSaving();
    m_state.playing.set(true);
    publishMediaItem();
    m_player.play();
}

QCoro::Task<> AudioCtrl::playSurahAyahsFromMediaBrowser(int surah, int readerIndex, int startAyahNumber)
{
    QCoro::Task<bool> loading = m_reader.ensureQuranLoaded();
    co_await std::move(loading);
    const auto& surahs = m_reader.surahs();
    const auto found =
        std::find_if(surahs.begin(), surahs.end(), [surah](const SurahModel& s) { return s.number == surah; });
    // Checked before anything is stopped, so an unknown or empty surah leaves current playback as
    // it was.
    if (found == surahs.end() || found->ayahs.empty())
        co_return;
    // Copied because the coroutine suspends below and the reader's list could change meanwhile;
    // start points into this copy, not into the reader's data.
    const SurahModel record = *found;
    // The first ayah stands in when startAyahNumber matches none.
    const AyahModel* start = &record.ayahs.front();
    for (const AyahModel& ayah : record.ayahs)
        if (ayah.numberInSurah == startAyahNumber)
            start = &ayah;

    co_await stopAllAudio();
    m_hasUserSession = true;
    m_state.surahMode = false;
    m_state.currentAyahUQ.set(start->number);
    disableSurahAutoNextListener();

    const QString language = AudioHandler::labelLanguage();
    const ReaderInfo reciter = ayahReaderForSurahReciter(readerIndex);
    const QString artist = ReciterNames::display(reciter.name, namesLanguage(language));
    const std::optional<QUrl> art = ReciterArtwork::uriFor(reciter.name);
    const QString title = CarStrings::surahPrimary(language, record.name, record.englishName);
    QList<MediaItem> kept;
    QList<QUrl> sources;
    int startIndex = 0;
    for (const AyahModel& ayah : record.ayahs) {
        const std::optional<QString> path = ayahPathFor(record.number, reciter, ayah.numberInSurah);
        if (!path)
            continue;
        // The index counts kept clips, not ayahs. With ayahs 1 to 5, clip 2 missing and a start at
        // 4, the kept list holds 1 and 3 at this point, so startIndex is 2. If the starting ayah
        // itself has no clip, it stays 0.
        if (ayah.number == start->number)
            startIndex = int(kept.size());
        MediaItem item;
        item.id = QString::number(ayah.number);
        item.title = title;
        item.album = qlFill(ql::mediaAyahAlbum(language), {{u"ayah", QString::number(ayah.numberInSurah)},
                                                           {u"count", QString::number(record.ayahs.size())}});
        item.artist = artist;
        item.artUri = art;
        item.playable = true;
        kept.append(std::move(item));
        // Appended in step with kept, so one index selects the same ayah in both lists; a skip
        // must leave out both.
        sources.append(QUrl::fromLocalFile(*path));
    }
    if (kept.isEmpty())
        co_return;
    m_handler->setQueue(kept);
    m_handler->bindAyahIndexToMediaItem(kept);
    const QString failure = co_await openSource(sources, Micros::zero(), startIndex);
    // Leaves before the playing state is set, so a failed open is not shown as playing.
    if (!failure.isEmpty()) {
        audioLog(kMediaLog, QStringLiteral("The ayah queue could not be opened: ") + failure);
        co_return;
    }
    m_handler->setMediaItem(kept.at(startIndex));
    m_state.playing.set(true);
    m_player.play();
}

QCoro::Task<> AudioCtrl::resumeFromMediaBrowser()
{
    // Drops the index binding that an earlier ayah queue may have left, since a whole surah is
    // about to play.
    m_handler->unbindAyahIndexFromMediaItem();
    m_hasUserSession = true;
    m_state.surahMode = true;
    // Must precede the update below, so that the restored surah and position are in place before
    // playback is prepared.
    loadLastSurahAndPosition();
    co_await updateMediaItemAndPlay();
    enableSurahAutoNextListener();
    enableSurahPositionSaving();
    m_state.playing.set(true);
    m_player.play();
}

} // namespace mushafcore
