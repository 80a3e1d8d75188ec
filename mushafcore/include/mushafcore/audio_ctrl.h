#pragma once
// The recitation controller: the one player of recitation and the state every
// audio control reads. It plays whole surahs (from an installed pack, else the
// stream, with reconnects when a stream drops) and runs of ayahs as stitched
// clips, with the repeat modes, and keeps the reader's page and highlight on the
// recited ayah. UI thread only; overlapping work is ordered by plain flags and
// by the identity of the running engine.

#include "mushafcore/surah_state.h"
#include "mushafcore/reader_info.h"
#include "mushafcore/media_backend.h"
#include "mushafcore/media_browser.h"
#include "mushafcore/media_session.h"
#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace mushafcore {

class AudioHandler;
class ContinuousAyahEngine;
class ReaderClock;
class RecitationHold;
class RecitationReader;
class StitchedClipCache;
class StitchedSurahProvider;
class SurahAudioStorage;
struct ContinuousDecision;
struct RunBounds;

// `superseded`: a later play request took over while this one was being prepared.
enum class ContinuousStart { playing, unavailable, superseded };

// The run of one surah on one page.
struct QuranPageSegment {
    int surah = 0;
    int firstAyah = 0;
    int lastAyah = 0;
    int firstAyahUQ = 0;
    bool operator==(const QuranPageSegment&) const = default;
};

// The ayah and the offset in it where a paused recitation goes on.
struct AyahResumePoint {
    int uq = 0;
    Micros offset{};
    bool operator==(const AyahResumePoint&) const = default;
};

class AudioCtrl : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kReconnectFirstDelay{2};
    static constexpr int kReconnectAttempts = 3;
    static constexpr int kFirstChunkAyat = 8;
    // The reader's box key of the last listened surah's number.
    static constexpr const char* kLastSurahKey = "LAST_SURAH";

    // The player, the reader and the clock must outlive the controller; the
    // stitched clips go to `stitchedCache` (the process's when null).
    AudioCtrl(MediaBackend& player, RecitationReader& reader, ReaderClock& clock,
              StitchedClipCache* stitchedCache = nullptr, QObject* parent = nullptr);
    ~AudioCtrl() override;

    // The process's controller, once one was installed.
    static AudioCtrl* instance();
    // Makes `ctrl` the process's controller and starts it; the previous one is closed.
    static void install(std::unique_ptr<AudioCtrl> ctrl);
    static void resetInstance();

    SurahState& state() { return m_state; }
    const SurahState& state() const { return m_state; }
    MediaBackend& player() { return m_player; }
    RecitationReader& reader() { return m_reader; }
    ReaderClock& clock() const { return m_clock; }
    SurahAudioStorage& storage() { return *m_storage; }

    // Restores the reciters, the download status and the last surah (loaded and
    // paused at its saved position), and follows the reader's page.
    QCoro::Task<> onInit();
    void onClose();

    // --- the ordinary pause and the full stop
    QCoro::Task<> pausePlayer();
    QCoro::Task<> stopAllAudio();
    void cancelAllSubscriptions();
    QCoro::Task<> stopAndRewind();
    // The window was hidden away: recitation stops.
    void didChangeAppLifecycleState();

    // --- position saving and the surah end
    void enableSurahPositionSaving();
    void disableSurahPositionSaving();
    void enableSurahAutoNextListener();
    void disableSurahAutoNextListener();

    // --- the reader's page
    void getAyahUQNumber(int pageIndex);
    QHash<QString, bool> checkAllSurahsDownloaded() const;
    void initializeSurahDownloadStatus();

    // --- derived values
    int listeningSurahNumber() const { return m_state.selectedSurahIndex.get() + 1; }
    bool hasListeningSession() const;
    ReaderInfo surahReader() const;
    ReaderInfo ayahReader() const;
    AyahModel currentAyah() const;
    const SurahModel* currentAyahsSurah() const;
    int currentSurahNumber() const;
    std::optional<QString> currentAyahPath() const;
    std::optional<QString> ayahPathFor(int surah, int ayah) const;
    std::optional<QString> surahFilePath() const;
    bool isFirstAyahInPage() const;
    bool isLastAyahInPage() const;
    std::optional<AyahSpan> ayahSpanAt(Micros position) const;
    int pageOfAyah(int uq) const;

    // --- surah listening
    bool canPlaySurah(int surah) const;
    QCoro::Task<std::optional<QUrl>> surahSourceFor(int surah);
    std::optional<int> adjacentPlayableSurah(int from, int step) const;
    QList<int> playableSurahsOf(const ReaderInfo& reader) const;
    QCoro::Task<> listenToSurah(int surah);
    QCoro::Task<> resumeSurah();
    QCoro::Task<> stopListening();
    QCoro::Task<> skipSurah(int step);
    QCoro::Task<> playNextSurah() { return playAdjacentSurah(+1); }
    QCoro::Task<> playPreviousSurah() { return playAdjacentSurah(-1); }
    void setSurahEndAction(SurahEndAction action);
    void saveLastSurahListen(int surah);
    void loadLastSurahAndPosition();
    // Loads the listened surah at its saved position without playing it.
    QCoro::Task<> lastAudioSource();
    // Publishes the listened surah's media item and loads it at `lastPositionSeconds`, paused.
    QCoro::Task<> updateMediaItemAndPlay();

    // --- reciters and the surah source
    QCoro::Task<> selectAyahReciter(int index);
    QCoro::Task<> selectSurahReciter(int index);
    // Opens the listened surah of the selected surah reciter; false when there is
    // no source or it cannot be loaded. Never throws.
    QCoro::Task<bool> changeAudioSource(std::optional<Micros> at = std::nullopt, bool reconnecting = false);

    // --- ayah playback
    QCoro::Task<> playAyah(int uq, bool singleAyah, std::optional<Micros> startPosition = std::nullopt);
    QCoro::Task<bool> validateBeforePlayAyah();
    QCoro::Task<> skipNextAyah(int uq);
    QCoro::Task<> skipPreviousAyah(int uq);
    std::optional<AyahResumePoint> pausedAyahResumePoint() const;
    std::vector<QuranPageSegment> quranPageSegments(int page) const;

    // Plays the ayahs from `startUQ` (to `endUQ`, else the surah's end) of the
    // current ayah's surah as stitched chunks. `rounds` loops the run (or, with
    // `loopEachAyah`, its first ayah); `onFinished` says whether recitation goes on.
    QCoro::Task<ContinuousStart> playContinuousFrom(int startUQ, int rounds, bool loopEachAyah,
                                                    std::function<QCoro::Task<bool>()> onFinished,
                                                    std::optional<Micros> startPosition = std::nullopt,
                                                    std::optional<int> endUQ = std::nullopt);
    // "<prefix>_s<surah>_<first>_<last>_<b|n>": the stitched clip's file name.
    static QString stitchCacheKey(const QList<int>& uqs, const QString& readerFolder, int surah);
    // The pause after an ayah of `ayahMs` in talqeen mode.
    static std::chrono::milliseconds talqeenPause(qint64 ayahMs);

    // --- repeat modes
    QCoro::Task<> startAdvancedRangeRepeat(int surah, int firstAyah, int lastAyah, int count);
    QCoro::Task<> clearAdvancedRangeRepeat();
    QCoro::Task<> startPageRepeat(int count, int page, bool play);
    QCoro::Task<> clearPageRepeat();
    // What the ayah (or surah) repeat control does on a tap: the next count in its
    // cycle, the page repeat off, and for the ayah flavour a restart while reciting.
    QCoro::Task<> cycleAyahRepeat();
    void cycleSurahRepeat();

    // --- the media session (audio_handler.h)
    AudioHandler& audioHandler() { return *m_handler; }
    // A playback session the user started: set when the player starts playing or
    // the media browser starts something, cleared when the player goes idle or
    // completes. The system's play command is ignored without one.
    bool hasUserSession() const { return m_hasUserSession; }
    // Starts the installed media-session service; when there is none or it fails,
    // recitation goes on without the system's controls.
    QCoro::Task<> initAudioService();
    // The artwork the media session shows for the media browser's own entries: a
    // copy of `playerArtPath` in the system's temporary folder.
    QCoro::Task<> setCachedArtUri();
    QCoro::Task<> setCachedArtUriFromAsset();
    QCoro::Task<> resetAppIconToDefault() { return setCachedArtUriFromAsset(); }
    // The listened surah as the media session shows it.
    MediaItem mediaItem() const;

    // --- the media browser (media_browser.h)
    QCoro::Task<> playSurahFromMediaBrowser(int readerIndex, int surah);
    // The installed ayah clips of a surah as a queue, from `startAyahNumber` (or the
    // first installed clip after it is missing).
    QCoro::Task<> playSurahAyahsFromMediaBrowser(int surah, int readerIndex, int startAyahNumber = 1);
    QCoro::Task<> resumeFromMediaBrowser();
    MediaBrowserResume mediaBrowserResumeInfo() const;
    // The installed clip of an ayah for a given ayah reciter.
    std::optional<QString> ayahPathFor(int surah, const ReaderInfo& ayahReciter, int ayah) const;
    // The ayah reciter of the same name as surah reciter `readerIndex`, else the selected ayah reciter.
    ReaderInfo ayahReaderForSurahReciter(int readerIndex) const;

    // --- the alert hold
    QCoro::Task<std::shared_ptr<RecitationHold>> holdForAlert();
    // Changes whenever the player gets a new source from this controller.
    quint64 sourceSerial() const { return m_sourceSerial; }

signals:
    // Views rebuilt by name: "reciter_packs", "change_ayah_reader", "change_surah_reader".
    void rebuildRequested(const QStringList& builderIds);

private:
    struct Run;
    friend class RecitationHold;

    void followReciting();
    QCoro::Task<> startSurahPlayback();
    QCoro::Task<> playAdjacentSurah(int step);
    QCoro::Task<> onSurahPlayerState(ProcessingState state);
    QCoro::Task<> handleSurahCompletion();
    void onPosition(Micros position);
    std::optional<QString> installedSurahPath(int surah) const;
    bool hasSurah(const ReaderInfo& reader, int surah) const;
    bool streamConditions(const ReaderInfo& reader, int surah) const;
    QCoro::Task<std::optional<QUrl>> streamOf(ReaderInfo reader, int surah);
    QCoro::Task<std::optional<QUrl>> currentSurahSource();
    // Puts a source in the player, remembered as the controller's; the error, empty when it opened.
    QCoro::Task<QString> openSource(QList<QUrl> items, Micros at, int startIndex = 0);

    // The media session.
    void armSessionTracking();
    void publishMediaItem();
    void publishAyahMediaItem(int uq);
    QCoro::Task<> setCachedArtUriFromAssetPath(QString path, bool fallbackToDefault);
    void refreshCurrentMediaItemArt();

    // Stream recovery.
    void watchSurahStream();
    void surahSourceOpened(std::optional<Micros> at, bool reconnecting);
    bool surahStreamCutShort() const;
    void surahStreamDropped();
    QCoro::Task<> surahStreamLost();
    QCoro::Task<> reconnectSurahStream(quint64 watch);
    void onSurahPlaybackEvent(bool error);
    Micros surahResumePoint() const;
    void cancelReconnectTimer();

    // Ayahs.
    QCoro::Task<std::optional<QString>> streamedCurrentAyah();
    QCoro::Task<> playSingleAyahFile(int uq);
    QCoro::Task<> playAyahsFile(int uq, std::optional<Micros> startPosition = std::nullopt);
    QCoro::Task<> continueAt(int uq);
    QCoro::Task<bool> finishRun(std::shared_ptr<RunBounds> bounds);
    QCoro::Task<> seekRelativeAyah(int direction);
    QCoro::Task<bool> talqeenGap(qint64 gapMs);
    std::vector<QuranPageSegment> activePageSegments() const;

    // The continuous runner.
    bool alive(const std::shared_ptr<Run>& run) const;
    QCoro::Task<std::optional<StitchedClip>> stitchNext(std::shared_ptr<Run> run, int take,
                                                        std::optional<std::chrono::milliseconds> budget,
                                                        bool waitForClips);
    void stitchAheadOfTime(std::shared_ptr<Run> run);
    QCoro::Task<bool> stitchAhead(std::shared_ptr<Run> run);
    QCoro::Task<> playChunk(std::shared_ptr<Run> run, int index, std::optional<Micros> at);
    void onRunTick(std::shared_ptr<Run> run);
    void onRunPosition(std::shared_ptr<Run> run, Micros p);
    // A position behind one already taken since the player's last jump: no step back.
    bool fallsBack(Run& run, Micros p);
    bool pausedAtMark(const std::shared_ptr<Run>& run, Micros p);
    QCoro::Task<> handleDecision(std::shared_ptr<Run> run, ContinuousDecision decision, bool restartLap);
    QCoro::Task<> onRunCompleted(std::shared_ptr<Run> run);
    void applyContinuousDecision(const ContinuousDecision& decision);
    void reportRoundsLeft(const std::shared_ptr<Run>& run, int rounds);
    void clearRepeatBadges(const std::shared_ptr<Run>& run);

    static AudioCtrl*& registered();

    MediaBackend& m_player;
    RecitationReader& m_reader;
    ReaderClock& m_clock;
    StitchedClipCache* m_stitchedCache;
    SurahState m_state;
    std::unique_ptr<SurahAudioStorage> m_storage;
    bool m_closed = false;
    bool m_initialised = false;
    QPointer<QObject> m_guard; // this, while it lives

    QList<QMetaObject::Connection> m_reactions;
    QMetaObject::Connection m_pageReaction;
    quint64 m_pageDebounce = 0;

    QMetaObject::Connection m_playerStateSubscription;
    QList<QMetaObject::Connection> m_enginePositionSubscription;
    QList<QMetaObject::Connection> m_positionSaving;
    QList<QMetaObject::Connection> m_surahStreamWatch;
    quint64 m_watchSerial = 0; // identity of the stream watch; 0: none
    quint64 m_reconnectTimer = 0; // serial of the pending reconnect; 0: none
    quint64 m_reconnectSerial = 0;
    std::unique_ptr<QTimer> m_engineTicker;
    bool m_lastEventError = false;

    std::optional<std::chrono::microseconds> m_lastSaveAt;
    int m_lastSavedSeconds = 0;

    quint64 m_sourceSerial = 0;
    // Counts the pauses and stops asked for: what an end action opens plays only
    // when none came while it opened.
    quint64 m_stops = 0;
    quint64 m_runSerial = 0;
    // The next run is the surah repeat's own restart, not a new start.
    bool m_surahRestart = false;

    bool m_hasUserSession = false;
    bool m_sessionTrackingArmed = false;
    // Last, so it sees the player and the state it watches made.
    std::unique_ptr<AudioHandler> m_handler;
};

} // namespace mushafcore
