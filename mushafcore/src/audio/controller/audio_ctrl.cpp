/*
 * Controls listening to whole surahs: it finds an installed file or a stream, opens it in the
 * player, saves the position, and decides what follows when a surah ends or a stream drops.
 * Opening goes through changeAudioSource, and startSurahPlayback then connects the player's
 * signals and starts playing. Playback state lives in m_state, which ayah playback shares through
 * its engine and paused timeline. Work that spans an await is checked afterwards against counters,
 * m_stops for pauses and stops and m_watchSerial for the watched stream, so a late answer does not
 * restart what the listener has ended.
 */
#include "mushafcore/audio_ctrl.h"

#include "audio/audio_log.h"
#include "mushafcore/audio_handler.h"
#include "audio/constants/quran_content_ids.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_hold.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/surah_audio_storage.h"
#include "audio/stitch/continuous_ayah_engine.h"
#include "base/async.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"

#include <QTimer>

#include <cstdlib>

namespace mushafcore {

namespace {

const QString kCtrlLog = QStringLiteral("AudioCtrl");
const QString kSurahUiLog = QStringLiteral("SurahUi");
constexpr const char* kSelectedSurahIndexKey = "SELECTED_SURAH_INDEX";
constexpr const char* kLastPositionKey = "LAST_POSITION";
constexpr const char* kSurahEndActionKey = "SURAH_END_ACTION";
constexpr std::chrono::seconds kSaveInterval{3};
constexpr int kSaveJumpSeconds = 5;
constexpr std::chrono::milliseconds kPageDebounce{300};

// Holds ownership, while registered() is a plain pointer for lookup. install and resetInstance
// keep the two in step.
std::unique_ptr<AudioCtrl>& ownedInstance()
{
    static std::unique_ptr<AudioCtrl> owned;
    return owned;
}

// Clearing the list makes a second call harmless and lets the same list be filled again.
void disconnectAll(QList<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
}

} // namespace

QString toName(SurahEndAction action)
{
    switch (action) {
    case SurahEndAction::next:
        return QStringLiteral("next");
    case SurahEndAction::repeat:
        return QStringLiteral("repeat");
    case SurahEndAction::stop:
        return QStringLiteral("stop");
    }
    return QStringLiteral("next");
}

// Compares against toName, so both directions share one spelling. An unknown name gives nullopt
// and leaves the default to the caller.
std::optional<SurahEndAction> surahEndActionNamed(const QString& name)
{
    for (const SurahEndAction action : {SurahEndAction::next, SurahEndAction::repeat, SurahEndAction::stop})
        if (toName(action) == name)
            return action;
    return std::nullopt;
}

QString toName(SurahStreamHealth health)
{
    switch (health) {
    case SurahStreamHealth::ok:
        return QStringLiteral("ok");
    case SurahStreamHealth::reconnecting:
        return QStringLiteral("reconnecting");
    case SurahStreamHealth::lost:
        return QStringLiteral("lost");
    }
    return QStringLiteral("ok");
}

// Steps through the cycle 0, 2, 3, -1 and back to 0. A value outside the cycle, such as 1, also
// goes to 0.
int nextRepeatCount(int current)
{
    switch (current) {
    case 0:
        return 2;
    case 2:
        return 3;
    case 3:
        return -1;
    default:
        return 0;
    }
}

AudioCtrl*& AudioCtrl::registered()
{
    static AudioCtrl* controller = nullptr;
    return controller;
}

AudioCtrl::AudioCtrl(MediaBackend& player, RecitationReader& reader, ReaderClock& clock,
                     StitchedClipCache* stitchedCache, QObject* parent)
    : QObject(parent), m_player(player), m_reader(reader), m_clock(clock), m_stitchedCache(stitchedCache),
      m_storage(std::make_unique<SurahAudioStorage>(m_state.surahReaderIndex, m_state.ayahReaderIndex))
{
    // The storage changes the reader index through the references it was given, so it needs this
    // callback to have the download table rebuilt for the new reader.
    m_storage->refreshDownloadStatus = [this] { initializeSurahDownloadStatus(); };
    connect(m_storage.get(), &SurahAudioStorage::rebuildRequested, this, &AudioCtrl::rebuildRequested);
    // A missing or non-string entry leaves the state's own default; a string that names no action
    // becomes next.
    if (const std::optional<nlohmann::ordered_json> stored = ReaderBox::current().get(kSurahEndActionKey);
        stored && stored->is_string())
        m_state.surahEndAction.set(
            surahEndActionNamed(QString::fromStdString(stored->get<std::string>())).value_or(SurahEndAction::next));
    // The flag stays up until openSource clears it, so reconnectSurahStream can tell whether an
    // error came since the last opening.
    connect(&m_player, &MediaBackend::errorOccurred, this, [this] { m_lastEventError = true; });
    m_handler = std::make_unique<AudioHandler>(*this);
}

// Closing is skipped if onClose has already run. The registered pointer is cleared just when it
// still refers to this object, so destroying an old controller cannot unregister its successor.
AudioCtrl::~AudioCtrl()
{
    if (!m_closed)
        onClose();
    if (registered() == this)
        registered() = nullptr;
}

AudioCtrl* AudioCtrl::instance() { return registered(); }

// The old controller is destroyed first, which closes it and pauses its player before the new one
// is registered. Registration comes before onInit, so code reached from the start-up can already
// find the controller through instance().
void AudioCtrl::install(std::unique_ptr<AudioCtrl> ctrl)
{
    resetInstance();
    registered() = ctrl.get();
    ownedInstance() = std::move(ctrl);
    registered()->m_storage->registerAsController();
    zorva::fireAndForget(registered()->onInit(), QStringLiteral("AudioCtrl: start"));
}

// Destroys the owned controller, then clears the pointer in any case, which also covers a
// registered controller that was not owned here.
void AudioCtrl::resetInstance()
{
    ownedInstance().reset();
    registered() = nullptr;
}

QCoro::Task<> AudioCtrl::onInit()
{
    // The flag is set before the first await, so a second call made while start-up is still
    // waiting returns here and does not connect the reactions twice.
    if (m_initialised) {
        audioLog(kCtrlLog, QStringLiteral("Audio service already active, skipping initialization"));
        co_return;
    }
    m_initialised = true;
    m_reactions.append(connect(&m_state.playing, &ReaderValueBase::changed, this, &AudioCtrl::followReciting));
    m_reactions.append(connect(&m_state.preparingAyahs, &ReaderValueBase::changed, this, &AudioCtrl::followReciting));
    // The reader index must be loaded before the download table is built, because the table's keys
    // and lookups depend on the selected reader.
    m_storage->loadReaderIndex();
    initializeSurahDownloadStatus();
    // The reader counts pages from 1 and getAyahUQNumber from 0.
    getAyahUQNumber(m_reader.currentPage().get() - 1);
    // A flick through several pages settles on the last one only.
    m_pageReaction = connect(&m_reader.currentPage(), &ReaderValueBase::changed, this, [this] {
        // Each page change takes a new ticket, and a sleeper acts only if its ticket is still the
        // latest. With changes at 0, 100 and 200 ms the tickets are 1, 2 and 3; the first two wake
        // to a mismatch, and the third acts at about 500 ms.
        const quint64 ticket = ++m_pageDebounce;
        QPointer<AudioCtrl> self(this);
        // The pointer and ticket are parameters, not captures: a coroutine's parameters are kept
        // in its frame, while captures stay in the closure, which is gone once this handler
        // returns.
        auto settle = [](QPointer<AudioCtrl> self, quint64 ticket) -> QCoro::Task<> {
            co_await self->m_clock.sleep(kPageDebounce);
            if (self && ticket == self->m_pageDebounce)
                self->getAyahUQNumber(self->m_reader.currentPage().get() - 1);
        };
        zorva::fireAndForget(settle(self, ticket), QStringLiteral("AudioCtrl: page"));
    });
    m_state.selectedSurahIndex.set(0);
    m_state.audioServiceReady.set(false);
    // A controller installed over this one while it starts replaces it: each
    // answer that comes after that finds nothing of it left to touch.
    const QPointer<AudioCtrl> self(this);
    co_await initAudioService();
    if (!self)
        co_return;
    co_await setCachedArtUri();
    if (!self)
        co_return;
    co_await lastAudioSource();
    if (!self)
        co_return;
    armSessionTracking();
}

// Runs its body once. Raising m_pageDebounce makes a page change that is still sleeping miss its
// ticket, since disconnecting the signal does not stop a sleeper already started.
void AudioCtrl::onClose()
{
    if (m_closed)
        return;
    m_closed = true;
    disconnectAll(m_reactions);
    disconnect(m_pageReaction);
    ++m_pageDebounce;
    cancelAllSubscriptions();
    m_player.pause();
    m_state.audioServiceReady.set(false);
}

// The reader counts as reciting while ayahs are being prepared too, before any sound is heard.
// onInit connects this to both values.
void AudioCtrl::followReciting() { m_reader.setReciting(m_state.playing.get() || m_state.preparingAyahs.get()); }

// --- pause and stop

QCoro::Task<> AudioCtrl::pausePlayer()
{
    // Counts as a stop, so a surah that is still being opened by playAdjacentSurah or
    // handleSurahCompletion will not start playing over this pause.
    ++m_stops;
    m_state.playing.set(false);
    m_player.pause();
    std::optional<AyahTimeline> timeline;
    // Copied out before cancelAllSubscriptions destroys the engine that holds it. Without an
    // engine the paused timeline becomes empty.
    if (m_state.continuousEngine)
        timeline = m_state.continuousEngine->timeline();
    cancelAllSubscriptions();
    m_state.pausedTimeline = std::move(timeline);
    // The position signal is already disconnected by now; this call is needed for its closing save
    // of the last known position.
    disableSurahPositionSaving();
    // The retry timer was cancelled above, so nothing would move the state on from reconnecting.
    // Marking it lost makes resumeSurah reopen the stream.
    if (m_state.surahStreamHealth.get() == SurahStreamHealth::reconnecting)
        m_state.surahStreamHealth.set(SurahStreamHealth::lost);
    co_return;
}

// Ends playback for good, where pausePlayer keeps what is needed to go on: the paused timeline is
// dropped and stream health returns to ok. Surah mode is left as it is, so callers that leave
// listening clear it themselves.
QCoro::Task<> AudioCtrl::stopAllAudio()
{
    ++m_stops;
    if (RecitationStreamSource* source = ReciterStreams::instance().source())
        source->cancelPending();
    m_player.stop();
    m_state.playing.set(false);
    m_state.pausedTimeline.reset();
    m_state.talqeenMode.set(false);
    cancelAllSubscriptions();
    m_state.surahStreamHealth.set(SurahStreamHealth::ok);
    co_return;
}

// Cuts the surah signals, the stream watch, the pending retry and the ayah engine together.
// Callers that need the engine's timeline must copy it first.
void AudioCtrl::cancelAllSubscriptions()
{
    disconnect(m_playerStateSubscription);
    disconnectAll(m_enginePositionSubscription);
    disconnectAll(m_positionSaving);
    disconnectAll(m_surahStreamWatch);
    // Zero stands for no watched stream. A reconnect waiting for its source compares its own
    // serial with this one and gives up when they differ.
    m_watchSerial = 0;
    cancelReconnectTimer();
    if (m_engineTicker) {
        m_engineTicker->stop();
        m_engineTicker.reset();
    }
    m_state.continuousEngine.reset();
}

// The signals are cut before the seek; otherwise onPosition could take the jump to zero for a
// user's seek and store it over the saved position.
QCoro::Task<> AudioCtrl::stopAndRewind()
{
    cancelAllSubscriptions();
    m_player.seek(Micros::zero());
    co_await stopAllAudio();
}

// Raises m_stops so that an opening in progress does not start to play afterwards. The
// subscriptions stay connected.
void AudioCtrl::didChangeAppLifecycleState()
{
    ++m_stops;
    m_player.stop();
    m_state.playing.set(false);
}

// --- position saving

void AudioCtrl::enableSurahPositionSaving()
{
    // Disconnecting first keeps one connection however often this is called. With m_lastSaveAt
    // empty, the first position reported is stored at once.
    disconnectAll(m_positionSaving);
    m_lastSaveAt.reset();
    m_lastSavedSeconds = 0;
    m_positionSaving.append(connect(&m_player, &MediaBackend::positionChanged, this, &AudioCtrl::onPosition));
}

// The observable position follows every report in surah mode, while storage is throttled. After a
// save at second 40, second 41 reported one second later is held back, but a seek to second 60 is
// stored at once because the jump of 20 reaches kSaveJumpSeconds.
void AudioCtrl::onPosition(Micros position)
{
    if (!m_state.surahMode)
        return;
    const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(position).count());
    m_state.lastPositionSeconds.set(seconds);
    const std::chrono::microseconds now = m_clock.now();
    // A seek is kept at once; ordinary playback at most every few seconds.
    if (m_lastSaveAt && now - *m_lastSaveAt < kSaveInterval && std::abs(seconds - m_lastSavedSeconds) < kSaveJumpSeconds)
        return;
    ReaderBox::current().put(kLastPositionKey, seconds);
    m_lastSavedSeconds = seconds;
    m_lastSaveAt = now;
    saveLastSurahListen(listeningSurahNumber());
}

// Stores the last position regardless of the save interval, so up to three seconds of progress are
// not lost. A position of zero is not written, which leaves the stored one untouched.
void AudioCtrl::disableSurahPositionSaving()
{
    disconnectAll(m_positionSaving);
    if (m_state.surahMode && m_state.lastPositionSeconds.get() > 0) {
        ReaderBox::current().put(kLastPositionKey, m_state.lastPositionSeconds.get());
        saveLastSurahListen(listeningSurahNumber());
    }
}

void AudioCtrl::enableSurahAutoNextListener()
{
    // The old connection is dropped first, since two of them would report each surah end twice.
    disconnect(m_playerStateSubscription);
    m_playerStateSubscription =
        connect(&m_player, &MediaBackend::processingStateChanged, this, [this](ProcessingState state) {
            zorva::fireAndForget(onSurahPlayerState(state), QStringLiteral("AudioCtrl: surah end"));
        });
}

void AudioCtrl::disableSurahAutoNextListener() { disconnect(m_playerStateSubscription); }

// --- the reader's page

void AudioCtrl::getAyahUQNumber(int pageIndex)
{
    // Takes a zero-based index. An index out of range or a page without ayahs leaves the current
    // ayah unchanged.
    const auto& pages = m_reader.pages();
    if (pageIndex < 0 || pageIndex >= int(pages.size()) || pages[std::size_t(pageIndex)].empty())
        return;
    m_state.currentAyahUQ.set(pages[std::size_t(pageIndex)].front().number);
}

// Scans the pages in order and returns a page number counted from 1. An ayah found on no page
// gives 1.
int AudioCtrl::pageOfAyah(int uq) const
{
    const auto& pages = m_reader.pages();
    for (std::size_t page = 0; page < pages.size(); ++page)
        for (const AyahModel& ayah : pages[page])
            if (ayah.number == uq)
                return int(page) + 1;
    return 1;
}

// Builds one entry for each of the 114 surahs, keyed by reader index and surah number: reader 3
// and surah 12 give "3_12". A misfiled surah counts as not installed even if its file is present.
QHash<QString, bool> AudioCtrl::checkAllSurahsDownloaded() const
{
    QHash<QString, bool> status;
    const ReaderInfo reader = surahReader();
    const QString prefix = QString::number(m_state.surahReaderIndex.get()) + QStringLiteral("_");
    for (int surah = 1; surah <= 114; ++surah) {
        const bool installed =
            !ReciterPacks::instance().isMisfiled(reader, surah) &&
            QuranContent::source().has(
                QuranContentIds::reciterSurah(reader.readerNamePath, ReadersConstants::surahFileName(surah)));
        status.insert(prefix + QString::number(surah), installed);
    }
    return status;
}

void AudioCtrl::initializeSurahDownloadStatus() { m_state.surahDownloadStatus.set(checkAllSurahsDownloaded()); }

// --- derived values

bool AudioCtrl::hasListeningSession() const
{
    // A stream that is reconnecting or lost still counts as a session although the player may be
    // idle, so the listener can resume it.
    return m_state.surahMode && (m_player.processingState() != ProcessingState::idle ||
                                 m_state.surahStreamHealth.get() != SurahStreamHealth::ok);
}

// Clamps the index because the active list may be shorter than when the index was chosen: with 10
// readers, 12 gives entry 9 and -1 gives entry 0. An empty list gives a default ReaderInfo; it
// must be tested first, as the clamp would get an upper bound below its lower one.
ReaderInfo AudioCtrl::surahReader() const
{
    const QList<ReaderInfo> readers = ReadersConstants::activeSurah();
    if (readers.isEmpty())
        return {};
    return readers.value(std::clamp(m_state.surahReaderIndex.get(), 0, int(readers.size()) - 1));
}

ReaderInfo AudioCtrl::ayahReader() const
{
    const QList<ReaderInfo> readers = ReadersConstants::activeAyah();
    if (readers.isEmpty())
        return {};
    return readers.value(std::clamp(m_state.ayahReaderIndex.get(), 0, int(readers.size()) - 1));
}

// Finds the surah whose first and last ayah numbers enclose the current one. An ayah outside every
// surah gives the first surah, and null comes back only when no surahs are loaded. The pointer
// refers into the reader's own list.
const SurahModel* AudioCtrl::currentAyahsSurah() const
{
    const auto& surahs = m_reader.surahs();
    if (surahs.empty())
        return nullptr;
    const int uq = m_state.currentAyahUQ.get();
    for (const SurahModel& surah : surahs)
        if (!surah.ayahs.empty() && surah.ayahs.front().number <= uq && uq <= surah.ayahs.back().number)
            return &surah;
    return &surahs.front();
}

// Returns a copy. If the surah does not hold the current number, the very first ayah stands in;
// without surahs the result is a default AyahModel.
AyahModel AudioCtrl::currentAyah() const
{
    const SurahModel* surah = currentAyahsSurah();
    if (!surah || surah->ayahs.empty())
        return {};
    for (const AyahModel& ayah : surah->ayahs)
        if (ayah.number == m_state.currentAyahUQ.get())
            return ayah;
    return m_reader.surahs().front().ayahs.front();
}

int AudioCtrl::currentSurahNumber() const
{
    const SurahModel* surah = currentAyahsSurah();
    return surah ? surah->number : 1;
}

// Both numbers are padded to three digits, so surah 2, ayah 255 becomes "002255.mp3".
std::optional<QString> AudioCtrl::ayahPathFor(int surah, int ayah) const
{
    const QString clip = QStringLiteral("%1%2.mp3").arg(surah, 3, 10, QLatin1Char('0')).arg(ayah, 3, 10, QLatin1Char('0'));
    return QuranContent::source().locate(QuranContentIds::reciterAyah(ayahReader().readerNamePath, clip));
}

std::optional<QString> AudioCtrl::currentAyahPath() const
{
    return ayahPathFor(currentSurahNumber(), currentAyah().numberInSurah);
}

// Looks at the selected reciter alone, unlike installedSurahPath, which goes on to the others. A
// misfiled surah is treated as absent.
std::optional<QString> AudioCtrl::surahFilePath() const
{
    const ReaderInfo reader = surahReader();
    const int surah = listeningSurahNumber();
    if (ReciterPacks::instance().isMisfiled(reader, surah))
        return std::nullopt;
    return QuranContent::source().locate(
        QuranContentIds::reciterSurah(reader.readerNamePath, ReadersConstants::surahFileName(surah)));
}

// The boundary is the first ayah of the surah that currentAyahsSurah finds.
bool AudioCtrl::isFirstAyahInPage() const
{
    const SurahModel* surah = currentAyahsSurah();
    return surah && !surah->ayahs.empty() && surah->ayahs.front().number == m_state.currentAyahUQ.get();
}

bool AudioCtrl::isLastAyahInPage() const
{
    const SurahModel* surah = currentAyahsSurah();
    return surah && !surah->ayahs.empty() && surah->ayahs.back().number == m_state.currentAyahUQ.get();
}

// Answers only during ayah playback with a live engine, since the timeline belongs to it. A row
// without length gives nullopt, so callers never get an empty span.
std::optional<AyahSpan> AudioCtrl::ayahSpanAt(Micros position) const
{
    if (m_state.surahMode || !m_state.continuousEngine)
        return std::nullopt;
    const StitchedAyah& row = m_state.continuousEngine->timeline().ayahAt(position);
    const AyahSpan span{row.start(), row.end()};
    if (span.end > span.start)
        return span;
    return std::nullopt;
}

// --- surah sources

std::optional<QString> AudioCtrl::installedSurahPath(int surah) const
{
    const QList<ReaderInfo> readers = ReadersConstants::activeSurah();
    // The selected reciter goes first and the rest follow in list order, each skipped if equal to
    // the first. With readers A, B, C and B selected, the search runs B, A, C.
    QList<ReaderInfo> candidates{surahReader()};
    for (const ReaderInfo& reader : readers)
        if (!(reader == candidates.front()))
            candidates.append(reader);
    for (const ReaderInfo& reader : std::as_const(candidates)) {
        // An empty path also covers the default ReaderInfo that surahReader returns when there are
        // no readers.
        if (reader.readerNamePath.isEmpty() || ReciterPacks::instance().isMisfiled(reader, surah))
            continue;
        if (std::optional<QString> path = QuranContent::source().locate(
                QuranContentIds::reciterSurah(reader.readerNamePath, ReadersConstants::surahFileName(surah))))
            return path;
    }
    return std::nullopt;
}

// Checks that a stream is on offer for this surah, not that it can be reached; streamOf awaits
// that part. A true result guarantees that surahUrl had a value.
bool AudioCtrl::streamConditions(const ReaderInfo& reader, int surah) const
{
    RecitationStreamSource* source = ReciterStreams::instance().source();
    return source && source->hasShelfEntry(ReciterKind::surah, reader) &&
           !ReciterPacks::instance().isMisfiled(reader, surah) && source->surahUrl(reader, surah).has_value();
}

// The reader is taken by value so that it lives in the coroutine's frame while the reachability
// check is awaited. The offline notice is sent only when a stream exists but does not answer; a
// reciter with nothing to stream returns quietly.
QCoro::Task<std::optional<QUrl>> AudioCtrl::streamOf(ReaderInfo reader, int surah)
{
    if (!streamConditions(reader, surah))
        co_return std::nullopt;
    RecitationStreamSource* source = ReciterStreams::instance().source();
    const QUrl url = *source->surahUrl(reader, surah);
    const bool reachable = co_await source->reachable(ReciterKind::surah, reader);
    if (reachable)
        co_return url;
    ReciterStreams::instance().notify(ReciterStreamNotice::offline);
    co_return std::nullopt;
}

// True does not promise playback: reachability is not checked, and the installed file may belong
// to another reciter.
bool AudioCtrl::canPlaySurah(int surah) const
{
    return installedSurahPath(surah).has_value() || streamConditions(surahReader(), surah);
}

// An installed file from any active reciter comes before streaming, which is tried for the
// selected reciter alone.
QCoro::Task<std::optional<QUrl>> AudioCtrl::surahSourceFor(int surah)
{
    if (const std::optional<QString> path = installedSurahPath(surah))
        co_return QUrl::fromLocalFile(*path);
    QCoro::Task<std::optional<QUrl>> streaming = streamOf(surahReader(), surah);
    const std::optional<QUrl> url = co_await std::move(streaming);
    co_return url;
}

// Stays with the selected reciter for both file and stream, so listening never changes voice by
// itself.
QCoro::Task<std::optional<QUrl>> AudioCtrl::currentSurahSource()
{
    if (const std::optional<QString> path = surahFilePath())
        co_return QUrl::fromLocalFile(*path);
    QCoro::Task<std::optional<QUrl>> streaming = streamOf(surahReader(), listeningSurahNumber());
    const std::optional<QUrl> url = co_await std::move(streaming);
    co_return url;
}

bool AudioCtrl::hasSurah(const ReaderInfo& reader, int surah) const
{
    if (ReciterPacks::instance().isMisfiled(reader, surah))
        return false;
    // An installed reciter is judged by its files alone. A surah missing from them is not looked
    // for in the stream.
    if (ReciterPacks::isInstalled(ReciterKind::surah, reader))
        return QuranContent::source().has(
            QuranContentIds::reciterSurah(reader.readerNamePath, ReadersConstants::surahFileName(surah)));
    RecitationStreamSource* source = ReciterStreams::instance().source();
    return source && source->hasShelfEntry(ReciterKind::surah, reader) && source->surahUrl(reader, surah).has_value();
}

// Walks by step from the neighbour of the starting surah and skips those the reciter lacks: from 5
// with step 1, if 6 is missing, the answer is 7. It does not wrap past 1 or 114. The step must not
// be 0, or the walk would stay on one surah.
std::optional<int> AudioCtrl::adjacentPlayableSurah(int from, int step) const
{
    const ReaderInfo reader = surahReader();
    for (int surah = from + step; surah >= 1 && surah <= 114; surah += step)
        if (hasSurah(reader, surah))
            return surah;
    return std::nullopt;
}

QList<int> AudioCtrl::playableSurahsOf(const ReaderInfo& reader) const
{
    QList<int> surahs;
    for (int surah = 1; surah <= 114; ++surah)
        if (hasSurah(reader, surah))
            surahs.append(surah);
    return surahs;
}

QCoro::Task<QString> AudioCtrl::openSource(QList<QUrl> items, Micros at, int startIndex)
{
    ++m_sourceSerial;
    // Cleared before opening, so that an error raised while the source opens is still seen
    // afterwards.
    m_lastEventError = false;
    QCoro::Task<> opening = m_player.open(std::move(items), startIndex, at);
    std::exception_ptr failure;
    try {
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // A thrown failure becomes text, and an empty string means the source opened. Callers test
    // isEmpty rather than catching.
    co_return failure ? zorva::errorText(failure) : QString();
}

// Opens the current surah at the given position and reports whether that worked; starting playback
// is left to the caller. Existing subscriptions are kept, which is why repeat and reconnect need
// no more than play() afterwards.
QCoro::Task<bool> AudioCtrl::changeAudioSource(std::optional<Micros> at, bool reconnecting)
{
    const bool streamOnly = ReciterStreams::instance().streamsOnly(ReciterKind::surah, surahReader());
    m_player.stop();
    const std::optional<QUrl> source = co_await currentSurahSource();
    if (!source) {
        audioLog(kSurahUiLog, QStringLiteral("Surah audio is neither installed nor reachable for this reciter."));
        // An unreachable stream has told the user already; a reciter with nothing to stream has not.
        if (!streamConditions(surahReader(), listeningSurahNumber()))
            ReciterStreams::instance().notify(ReciterStreamNotice::unavailable);
        co_return false;
    }
    // Set before the opening is awaited, because the player may report positions meanwhile and
    // onSurahPlaybackEvent judges them by openedAt.
    surahSourceOpened(at, reconnecting);
    QList<QUrl> items{*source};
    const QString failure = co_await openSource(std::move(items), at.value_or(Micros::zero()));
    if (failure.isEmpty()) {
        publishMediaItem();
        co_return true;
    }
    audioLog(kSurahUiLog, QStringLiteral("changeAudioSource failed: ") + failure);
    // A failed reconnect stays silent here: surahStreamDropped plans another attempt, and
    // surahStreamLost tells the user once they are used up.
    if (streamOnly && !reconnecting)
        ReciterStreams::instance().notify(ReciterStreamNotice::connectionLost);
    co_return false;
}

// --- surah listening

void AudioCtrl::saveLastSurahListen(int surah)
{
    // The surah comes from the argument but the index from the state, so selectedSurahIndex must
    // be set before this is called.
    ReaderBox::current().put(kLastSurahKey, surah);
    ReaderBox::current().put(kSelectedSurahIndexKey, m_state.selectedSurahIndex.get());
    audioLog(QString(), QStringLiteral("Saved last listened surah %1").arg(surah));
}

void AudioCtrl::loadLastSurahAndPosition()
{
    // Stored values are limited to what the rest of the code can use: indexes 0 to 113 for surahs
    // 1 to 114, and no negative position. A stored index of 200 becomes 113.
    m_state.selectedSurahIndex.set(std::clamp(readerBoxInt(kSelectedSurahIndexKey).value_or(0), 0, 113));
    m_state.lastPositionSeconds.set(std::max(0, readerBoxInt(kLastPositionKey).value_or(0)));
    audioLog(QString(), QStringLiteral("Restored surah %1 at %2 s")
                            .arg(listeningSurahNumber())
                            .arg(m_state.lastPositionSeconds.get()));
}

QCoro::Task<> AudioCtrl::lastAudioSource()
{
    loadLastSurahAndPosition();
    co_await updateMediaItemAndPlay();
}

// Opens the selected surah at the restored second without calling play(), so start-up makes no
// sound. The restored position must be loaded before this runs.
QCoro::Task<> AudioCtrl::updateMediaItemAndPlay()
{
    publishMediaItem();
    const std::optional<QUrl> source = co_await currentSurahSource();
    if (!source) {
        audioLog(kCtrlLog, QStringLiteral("Surah audio is neither installed nor reachable for this reciter."));
        co_return;
    }
    QList<QUrl> items{*source};
    const QString failure = co_await openSource(std::move(items), std::chrono::seconds(m_state.lastPositionSeconds.get()));
    if (!failure.isEmpty())
        audioLog(kCtrlLog, QStringLiteral("Unexpected error setting audio source: ") + failure);
}

void AudioCtrl::setSurahEndAction(SurahEndAction action)
{
    m_state.surahEndAction.set(action);
    // Stored by name, which the constructor reads back through surahEndActionNamed. Changing a
    // name in toName would make stored choices fall back to next.
    ReaderBox::current().put(kSurahEndActionKey, toName(action).toStdString());
}

// Starts a surah from its beginning. Everything is stopped first, so the old surah's signals
// cannot write positions under the new number. If opening fails, the surah stays selected in surah
// mode but nothing plays.
QCoro::Task<> AudioCtrl::listenToSurah(int surah)
{
    co_await stopAllAudio();
    m_handler->unbindAyahIndexFromMediaItem();
    m_state.surahMode = true;
    // Keeps the index in range: surah 0 selects index 0 and surah 120 selects 113.
    m_state.selectedSurahIndex.set(std::clamp(surah - 1, 0, 113));
    m_state.lastPositionSeconds.set(0);
    saveLastSurahListen(listeningSurahNumber());
    QCoro::Task<bool> opening = changeAudioSource(std::nullopt, false);
    const bool opened = co_await std::move(opening);
    if (opened)
        co_await startSurahPlayback();
}

// The signals are connected before play() so that early events are not missed, and playing is set
// first because surahStreamDropped ignores errors while it is false.
QCoro::Task<> AudioCtrl::startSurahPlayback()
{
    enableSurahAutoNextListener();
    enableSurahPositionSaving();
    watchSurahStream();
    m_state.playing.set(true);
    m_player.play();
    co_return;
}

// Takes one of three ways. A surah that has ended, or a call outside surah mode, starts from the
// beginning. An idle player or an unhealthy stream is reopened at the resume point. Otherwise the
// source is still loaded and playback simply goes on.
QCoro::Task<> AudioCtrl::resumeSurah()
{
    if (m_state.surahMode && m_player.processingState() != ProcessingState::completed) {
        if (m_player.processingState() == ProcessingState::idle ||
            m_state.surahStreamHealth.get() != SurahStreamHealth::ok) {
            QCoro::Task<bool> reopening = changeAudioSource(surahResumePoint(), false);
            const bool reopened = co_await std::move(reopening);
            if (!reopened) {
                // Reopening had set the health to ok; lost keeps the session visible and makes the
                // next resume try to open again.
                m_state.surahStreamHealth.set(SurahStreamHealth::lost);
                co_return;
            }
        }
        co_await startSurahPlayback();
        co_return;
    }
    co_await listenToSurah(listeningSurahNumber());
}

QCoro::Task<> AudioCtrl::stopListening()
{
    // Cleared before the stop, so position reports caused by stopping are ignored by onPosition.
    m_state.surahMode = false;
    co_await stopAllAudio();
}

// Does nothing when the reciter has no further surah in that direction; the current one plays on.
QCoro::Task<> AudioCtrl::skipSurah(int step)
{
    if (const std::optional<int> surah = adjacentPlayableSurah(listeningSurahNumber(), step))
        co_await listenToSurah(*surah);
}

QCoro::Task<> AudioCtrl::playAdjacentSurah(int step)
{
    // Remembers the count of stops before waiting. If it was 7 and a pause during the opening
    // makes it 8, playback is not started. This works because the path avoids stopAllAudio, which
    // would raise the count itself.
    const quint64 stops = m_stops;
    m_state.surahMode = true;
    const std::optional<int> surah = adjacentPlayableSurah(listeningSurahNumber(), step);
    // At the end of what the reciter offers, playback pauses on the current surah and the
    // selection stays.
    if (!surah) {
        m_state.playing.set(false);
        m_player.pause();
        co_return;
    }
    m_state.selectedSurahIndex.set(*surah - 1);
    m_state.lastPositionSeconds.set(0);
    saveLastSurahListen(*surah);
    QCoro::Task<bool> opening = changeAudioSource(std::nullopt, false);
    const bool opened = co_await std::move(opening);
    // A pause while it opened (the sleep timer, an alert, the listener) holds.
    if (opened && m_stops == stops)
        co_await startSurahPlayback();
}

QCoro::Task<> AudioCtrl::onSurahPlayerState(ProcessingState state)
{
    if (state != ProcessingState::completed || !m_state.surahMode)
        co_return;
    // A broken stream can end in the completed state too. It goes to the reconnect path before the
    // completion guards, so it neither moves on to the next surah nor counts as an end.
    if (surahStreamCutShort()) {
        surahStreamDropped();
        co_return;
    }
    // Handling awaits the opening of the next source, and another completed report may arrive
    // meanwhile; the flag turns it away.
    if (m_state.handlingCompletion)
        co_return;
    m_state.handlingCompletion = true;
    // The player can report one end twice; the second must not skip a surah.
    const std::chrono::microseconds now = m_clock.now();
    // With an end accepted at 10.0 s, a report at 10.4 s is dropped and one at 11.0 s is handled.
    // The flag has to come down on this path too, or no later end would be handled.
    if (m_state.lastCompletionAt && now - *m_state.lastCompletionAt < std::chrono::seconds(1)) {
        m_state.handlingCompletion = false;
        co_return;
    }
    m_state.lastCompletionAt = now;
    QCoro::Task<> handling = handleSurahCompletion();
    // The failure is caught and logged so that the flag below is cleared even when moving on
    // fails.
    std::exception_ptr failure;
    try {
        co_await std::move(handling);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        audioLog(kCtrlLog, QStringLiteral("Auto-next failed: ") + zorva::errorText(failure));
    m_state.handlingCompletion = false;
}

QCoro::Task<> AudioCtrl::handleSurahCompletion()
{
    const quint64 stops = m_stops;
    switch (m_state.surahEndAction.get()) {
    case SurahEndAction::stop:
        m_state.playing.set(false);
        // Paused and rewound instead of stopped, so the source stays loaded at its beginning.
        m_player.pause();
        m_player.seek(Micros::zero());
        break;
    case SurahEndAction::repeat: {
        // Opens the source again from zero. The subscriptions from the first playback are still
        // connected, so play() is enough, provided no pause came during the opening.
        QCoro::Task<bool> reopening = changeAudioSource(std::nullopt, false);
        const bool reopened = co_await std::move(reopening);
        if (reopened && m_stops == stops) {
            m_state.playing.set(true);
            m_player.play();
        }
        break;
    }
    case SurahEndAction::next:
        m_player.stop();
        co_await playNextSurah();
        break;
    }
}

// --- stream recovery

void AudioCtrl::watchSurahStream()
{
    // Watches only a reciter that can be heard by streaming alone; for others the serial stays 0,
    // which also turns off the check for a stream cut short. Each watch gets a fresh number, so a
    // reconnect begun under an earlier one recognises that it is out of date.
    disconnectAll(m_surahStreamWatch);
    m_watchSerial = 0;
    if (!ReciterStreams::instance().streamsOnly(ReciterKind::surah, surahReader()))
        return;
    m_watchSerial = ++m_reconnectSerial;
    m_surahStreamWatch.append(
        connect(&m_player, &MediaBackend::errorOccurred, this, [this] { onSurahPlaybackEvent(true); }));
    m_surahStreamWatch.append(
        connect(&m_player, &MediaBackend::positionChanged, this, [this] { onSurahPlaybackEvent(false); }));
    m_surahStreamWatch.append(
        connect(&m_player, &MediaBackend::processingStateChanged, this, [this] { onSurahPlaybackEvent(false); }));
}

void AudioCtrl::onSurahPlaybackEvent(bool error)
{
    if (error) {
        surahStreamDropped();
        return;
    }
    // Positions are trusted only in the ready state; while buffering or idle the player may report
    // one that was not heard.
    if (m_player.processingState() != ProcessingState::ready)
        return;
    const Micros position = m_player.position();
    // With an opening at 60 s, a report of 0 s is ignored because 0 + 1 is below 60, while 59.5 s
    // is accepted as the seek having landed. Without this, a drop during the opening would resume
    // from the start.
    if (m_state.awaitingOpenSeek) {
        // Until the opening seek lands, the engine still reports the start.
        if (m_state.openedAt && position + std::chrono::seconds(1) < *m_state.openedAt)
            return;
        m_state.awaitingOpenSeek = false;
    }
    m_state.lastStreamPosition = position;
    // The count is cleared only after five seconds of progress, for example at 65 s after opening
    // at 60 s. A stream that opens and drops again at once therefore still uses up its attempts.
    if (m_state.reconnectAttempts > 0 && m_state.openedAt && position >= *m_state.openedAt + std::chrono::seconds(5))
        m_state.reconnectAttempts = 0;
}

// The sleeping task is not woken. It finds on waking that its number no longer matches and
// returns.
void AudioCtrl::cancelReconnectTimer() { m_reconnectTimer = 0; }

// One drop can raise several events. The guards let through only the first, and only while a surah
// is meant to be playing; a waiting timer or a running reconnect already covers the rest.
void AudioCtrl::surahStreamDropped()
{
    if (!m_state.surahMode || !m_state.playing.get() || m_state.reconnecting || m_reconnectTimer != 0)
        return;
    if (m_state.reconnectAttempts >= kReconnectAttempts) {
        zorva::fireAndForget(surahStreamLost(), QStringLiteral("AudioCtrl: stream lost"));
        return;
    }
    m_state.surahStreamHealth.set(SurahStreamHealth::reconnecting);
    const quint64 timer = ++m_reconnectSerial;
    m_reconnectTimer = timer;
    // The wait doubles with each attempt made: 0, 1 and 2 earlier attempts give one, two and four
    // times the first delay.
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(kReconnectFirstDelay) *
                       (1 << m_state.reconnectAttempts);
    auto fire = [](QPointer<AudioCtrl> self, quint64 timer, std::chrono::milliseconds delay) -> QCoro::Task<> {
        co_await self->m_clock.sleep(delay);
        if (!self || self->m_reconnectTimer != timer)
            co_return;
        // Cleared before reconnecting, since surahStreamDropped refuses to plan another attempt
        // while a timer is set.
        self->m_reconnectTimer = 0;
        co_await self->reconnectSurahStream(self->m_watchSerial);
    };
    zorva::fireAndForget(fire(QPointer<AudioCtrl>(this), timer, delay), QStringLiteral("AudioCtrl: reconnect"));
}

// Takes the serial of the watch it serves. Zero means the watch has ended, so there is nothing to
// reconnect.
QCoro::Task<> AudioCtrl::reconnectSurahStream(quint64 watch)
{
    if (watch == 0)
        co_return;
    if (!m_state.playing.get()) {
        co_await surahStreamLost();
        co_return;
    }
    // The player may have recovered by itself during the delay. Reopening then would only
    // interrupt the sound.
    if (m_player.playing() && m_player.processingState() == ProcessingState::ready && !m_lastEventError) {
        m_state.surahStreamHealth.set(SurahStreamHealth::ok);
        co_return;
    }
    ++m_state.reconnectAttempts;
    // While this is set, errors from the reopening do not plan a second reconnect through
    // surahStreamDropped.
    m_state.reconnecting = true;
    // changeAudioSource never throws, so the flag always comes down.
    QCoro::Task<bool> reopening = changeAudioSource(m_state.lastStreamPosition, true);
    const bool ok = co_await std::move(reopening);
    // Must come down before the failure branch below, whose call to surahStreamDropped would
    // otherwise return without planning the next attempt.
    m_state.reconnecting = false;
    // A pause, a stop or a new surah during the opening has changed the serial. This attempt then
    // leaves health and playback to whoever came after it.
    if (m_watchSerial != watch)
        co_return;
    if (ok) {
        m_state.surahStreamHealth.set(SurahStreamHealth::ok);
        m_player.play();
    } else {
        surahStreamDropped();
    }
}

// Pausing first saves the position and ends the watch. Health is set afterwards because
// pausePlayer changes it only from reconnecting.
QCoro::Task<> AudioCtrl::surahStreamLost()
{
    co_await pausePlayer();
    m_state.surahStreamHealth.set(SurahStreamHealth::lost);
    ReciterStreams::instance().notify(ReciterStreamNotice::connectionLost);
}

// Tells a dropped stream from a real end. Of 600 s, a last position of 300 s is cut short, while
// 598 s is an end because less than three seconds remain. A stream opened at 300 s that ends at
// 302 s is taken as an end too, having played no more than three seconds since opening. An unknown
// duration gives false.
bool AudioCtrl::surahStreamCutShort() const
{
    const std::optional<Micros> duration = m_player.duration();
    if (m_watchSerial == 0 || !duration)
        return false;
    return m_state.lastStreamPosition + std::chrono::seconds(3) < *duration &&
           (!m_state.openedAt || m_state.lastStreamPosition > *m_state.openedAt + std::chrono::seconds(3));
}

void AudioCtrl::surahSourceOpened(std::optional<Micros> at, bool reconnecting)
{
    // A reconnect keeps the attempt count and the reconnecting state, or the attempts would never
    // run out.
    if (!reconnecting) {
        m_state.reconnectAttempts = 0;
        m_state.surahStreamHealth.set(SurahStreamHealth::ok);
    }
    // Starts from the opening point, so a drop before the first position report resumes there and
    // not at the previous surah's position.
    m_state.lastStreamPosition = at.value_or(Micros::zero());
    m_state.openedAt = at;
    // An opening at zero has no seek to wait for.
    m_state.awaitingOpenSeek = at && *at > Micros::zero();
}

// Prefers the stream position, which is finer than whole seconds: 12.4 s is used as it is. When it
// is zero, as after a start-up that opened the source without surahSourceOpened, the last position
// in seconds is used.
Micros AudioCtrl::surahResumePoint() const
{
    if (m_state.lastStreamPosition >= Micros(1))
        return m_state.lastStreamPosition;
    return std::chrono::seconds(m_state.lastPositionSeconds.get());
}

// --- reciters

QCoro::Task<> AudioCtrl::selectAyahReciter(int index)
{
    // Choosing the same reciter again changes nothing. Otherwise ayah playback is stopped, since
    // its audio belongs to the old reciter, while surah listening goes on undisturbed.
    if (index == m_state.ayahReaderIndex.get())
        co_return;
    if (m_state.playing.get() && !m_state.surahMode)
        co_await stopAllAudio();
    const QList<ReaderInfo> readers = ReadersConstants::activeAyah();
    if (index >= 0 && index < readers.size())
        ReaderBox::current().put(SurahAudioStorage::kAyahAudioPlayerSoundKey,
                                 readers.at(index).readerNamePath.toStdString());
    ReaderBox::current().put(SurahAudioStorage::kAyahReaderIndexKey, index);
    m_state.ayahReaderIndex.set(index);
    // Sent last, so whoever rebuilds on it reads the new index.
    emit rebuildRequested({QStringLiteral("change_ayah_reader")});
}

QCoro::Task<> AudioCtrl::selectSurahReciter(int index)
{
    if (index == m_state.surahReaderIndex.get())
        co_return;
    // Stops even a paused surah, because the loaded source belongs to the old reciter.
    if (m_state.surahMode)
        co_await stopAllAudio();
    ReaderBox::current().put(SurahAudioStorage::kSurahReaderIndexKey, index);
    m_state.surahReaderIndex.set(index);
    // Needs the new index in place, as both the keys and the files looked up follow the selected
    // reader.
    initializeSurahDownloadStatus();
    emit rebuildRequested({QStringLiteral("reciter_packs"), QStringLiteral("change_surah_reader")});
}

// --- the alert hold

QCoro::Task<std::shared_ptr<RecitationHold>> AudioCtrl::holdForAlert()
{
    // With nothing playing there is nothing to give back, so the pointer is null and callers must
    // test it.
    if (!m_state.playing.get())
        co_return std::shared_ptr<RecitationHold>();
    if (m_state.surahMode) {
        co_await pausePlayer();
    } else {
        // Ayah playback is paused without cancelAllSubscriptions, so its engine and signals
        // survive the alert. The timeline is copied as well, and an old one is cleared if there is
        // no engine.
        m_state.playing.set(false);
        if (m_state.continuousEngine)
            m_state.pausedTimeline = m_state.continuousEngine->timeline();
        else
            m_state.pausedTimeline.reset();
        m_player.pause();
    }
    co_return std::shared_ptr<RecitationHold>(new RecitationHold(*this));
}

} // namespace mushafcore
