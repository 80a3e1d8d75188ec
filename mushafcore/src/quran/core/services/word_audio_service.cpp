/*
 * Plays recorded clips of one word, an ayah or a range of words, and marks the word being heard in
 * the reader. A play method first stops what was running, notes m_generation, looks up the clips
 * through wordFiles, fills m_queue in step with the file list and passes that list to
 * startPlaylist. The player's index signals are then turned back into words through m_queue.
 * stop() raises m_generation, so an older request that resumes after an await sees a different
 * number and leaves the newer one's state alone.
 */
#include "mushafcore/word_audio_service.h"

#include "audio/constants/quran_content_ids.h"
#include "mushafcore/media_backend.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_overlays.h"
#include "quran/reader_log.h"

#include <QCoroFuture>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace mushafcore {

namespace {

// Hands out the slot itself so that installInstance can replace the service. Replacing destroys
// the old one, and references obtained from instance() before that become invalid; after a null
// install, instance() makes a default service.
std::unique_ptr<WordAudioService>& serviceSlot()
{
    static std::unique_ptr<WordAudioService> service;
    return service;
}

void wordAudioLog(const QString& line) { readerLog(QStringLiteral("WordAudioService"), line); }

// The default word counter. It walks the whole layout and gives 0 while there is no controller or
// layout to count in.
int layoutWordCount(int surah, int ayah)
{
    if (!QuranCtrl::hasInstance())
        return 0;
    const auto store = QuranCtrl::instance().qpcStore();
    if (!store)
        return 0;
    int count = 0;
    for (const QpcV4Word& word : store->words)
        if (word.surah == surah && word.ayah == ayah)
            ++count;
    // The layout lists the ayah's end mark among its words.
    return count > 0 ? count - 1 : 0;
}

} // namespace

// Looping is done here: at the end of the list the backend is sent back to the start and played
// again without emitting completed, so the service does not clear its state between rounds.
MediaWordAudioPlayer::MediaWordAudioPlayer(std::unique_ptr<MediaBackend> backend, QObject* parent)
    : WordAudioPlayer(parent), m_backend(std::move(backend))
{
    connect(m_backend.get(), &MediaBackend::currentIndexChanged, this, &WordAudioPlayer::currentIndexChanged);
    connect(m_backend.get(), &MediaBackend::completed, this, [this] {
        if (!m_looping) {
            emit completed();
            return;
        }
        m_backend->seek(Micros::zero(), 0);
        m_backend->play();
    });
}

MediaWordAudioPlayer::~MediaWordAudioPlayer() = default;

// Takes the list by value, because a reference could dangle once the coroutine is suspended. An
// exception from open reaches whoever awaits this.
QCoro::Task<> MediaWordAudioPlayer::setFiles(QList<QString> paths)
{
    QList<QUrl> items;
    for (const QString& path : paths)
        items.append(QUrl::fromLocalFile(path));
    co_await m_backend->open(items);
}

// Finishes once the backend has been told to play, not when the sound ends; the end arrives as the
// completed signal.
QCoro::Task<> MediaWordAudioPlayer::play()
{
    m_backend->play();
    co_return;
}

QCoro::Task<> MediaWordAudioPlayer::stop()
{
    m_backend->stop();
    co_return;
}

WordAudioService::WordAudioService(PlayerFactory playerFactory, WordCounter counter, QObject* parent)
    : QObject(parent), m_playerFactory(std::move(playerFactory)), m_counter(std::move(counter))
{
    if (!m_playerFactory)
        m_playerFactory = [] {
            return std::make_unique<MediaWordAudioPlayer>(std::make_unique<MpvMediaBackend>());
        };
    // An empty factory or counter is replaced by a default, so both can be called later without a
    // check.
    if (!m_counter)
        m_counter = layoutWordCount;
    // One signal stands for all five values. A method that sets several of them can emit it while
    // the others still hold their old values.
    for (ReaderValueBase* value : std::initializer_list<ReaderValueBase*>{&isPlaying, &isLoading, &currentWord,
                                                                           &isPlayingAyah, &isPlayingRange})
        connect(value, &ReaderValueBase::changed, this, &WordAudioService::stateChanged);
}

// Runs before the members are destroyed, so nothing the player emits while going away reaches the
// handlers.
WordAudioService::~WordAudioService()
{
    dropListeners();
}

WordAudioService& WordAudioService::instance()
{
    auto& slot = serviceSlot();
    if (!slot)
        slot = std::make_unique<WordAudioService>();
    return *slot;
}

void WordAudioService::installInstance(std::unique_ptr<WordAudioService> service)
{
    serviceSlot() = std::move(service);
}

// Numbers are padded to three digits: surah 2, ayah 255, word 7 gives 002_255_007.mp3.
QString WordAudioService::clipName(const WordRef& word)
{
    const auto padded = [](int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); };
    return padded(word.surah) + QLatin1Char('_') + padded(word.ayah) + QLatin1Char('_') + padded(word.word)
        + QStringLiteral(".mp3");
}

// Speaks of installed content alone; clips that are cached or can be streamed do not count.
bool WordAudioService::isInstalled() const
{
    return QuranContent::hasRealSource() && QuranContent::source().providesPrefix(QStringLiteral("audio/word"));
}

int WordAudioService::getAyahWordCount(int surah, int ayah) const
{
    // A negative count becomes 0, which playAyahWords treats as nothing to play.
    return std::max(0, m_counter(surah, ayah));
}

bool WordAudioService::hasStopTimer() const
{
    // A timer's existence is not enough: playWordRange creates it before playback and starts it
    // afterwards.
    return m_stopTimer && m_stopTimer->isActive();
}

// The player is made on first need, so a service that never plays does not create one.
WordAudioPlayer& WordAudioService::ensurePlayer()
{
    if (!m_player)
        m_player = m_playerFactory();
    return *m_player;
}

// Keeps the value and the page's highlight in step; setting currentWord directly would leave the
// old word marked. An empty word clears both.
void WordAudioService::setCurrentWord(std::optional<WordRef> word)
{
    currentWord.set(word);
    if (QuranCtrl::hasInstance())
        QuranCtrl::instance().overlays().setPlayingWord(word);
}

// Looks in the installed content first, then in the cache, and downloads last. Without a stream
// source, a clip that is not installed gives nothing.
QCoro::Task<std::optional<QString>> WordAudioService::wordPath(WordRef word)
{
    const QString name = clipName(word);
    if (QuranContent::hasRealSource())
        if (auto file = QuranContent::source().locate(QuranContentIds::wordAudio(name)))
            co_return file;
    if (!streamSource)
        co_return std::nullopt;
    if (auto cached = streamSource->cachedWordClip(name))
        co_return cached;
    co_return co_await streamSource->fetchWordClip(name);
}

QCoro::Task<std::vector<WordAudioService::WordFile>> WordAudioService::wordFiles(int surah, int ayah,
                                                                                  std::vector<int> numbers)
{
    // Every lookup starts before the first is awaited, so downloads run together.
    std::vector<WordRef> words;
    std::vector<QCoro::Task<std::optional<QString>>> lookups;
    for (int number : numbers) {
        words.push_back({surah, ayah, number});
        lookups.push_back(wordPath(words.back()));
    }
    // Awaited in the order of the numbers, whichever download ends first. Words without a clip are
    // left out, so each file carries its own word: for 1, 2, 3 with 2 missing the result holds 1
    // and 3.
    std::vector<WordFile> files;
    for (size_t i = 0; i < lookups.size(); ++i)
        if (auto path = co_await std::move(lookups[i]))
            files.push_back({words[i], *path});
    co_return files;
}

// Also called from inside the completed handler, one of the connections it cuts; Qt keeps a
// running handler alive until it returns.
void WordAudioService::dropListeners()
{
    for (const auto& connection : std::as_const(m_listeners))
        disconnect(connection);
    m_listeners.clear();
}

void WordAudioService::listenForPlayback()
{
    // Drops the previous connections first, or a signal would be handled twice.
    dropListeners();
    WordAudioPlayer& player = ensurePlayer();
    m_listeners.append(connect(&player, &WordAudioPlayer::currentIndexChanged, this, [this](int index) {
        // The index comes from the player and the queue may already be empty, so it is checked
        // before use.
        if (index >= 0 && index < static_cast<int>(m_queue.size()))
            setCurrentWord(m_queue[static_cast<size_t>(index)]);
    }));
    m_listeners.append(connect(&player, &WordAudioPlayer::completed, this, [this] {
        isPlaying.set(false);
        isPlayingAyah.set(false);
        isPlayingRange.set(false);
        setCurrentWord(std::nullopt);
        dropListeners();
        m_queue.clear();
    }));
}

// Ends a request that found no clips. onOffline is called just when a download could have helped:
// there is a stream source and the word audio is not installed.
void WordAudioService::nothingToPlay(bool announce)
{
    isLoading.set(false);
    isPlaying.set(false);
    isPlayingAyah.set(false);
    isPlayingRange.set(false);
    setCurrentWord(std::nullopt);
    if (announce && !isInstalled() && streamSource && onOffline)
        onOffline();
}

// The two flags let a caller reset the mode it had switched on. Callers check m_generation first,
// since this clears state that a newer request would be using.
void WordAudioService::failed(int operation, const QString& error, bool clearAyah, bool clearRange)
{
    const QString name = operation == 0   ? QStringLiteral("playWord")
                         : operation == 1 ? QStringLiteral("playAyahWords")
                                          : QStringLiteral("playWordRange");
    wordAudioLog(QStringLiteral("WordAudioService.") + name + QStringLiteral(" error: ") + error);
    isLoading.set(false);
    isPlaying.set(false);
    setCurrentWord(std::nullopt);
    m_queue.clear();
    if (clearAyah)
        isPlayingAyah.set(false);
    if (clearRange)
        isPlayingRange.set(false);
}

// Gives false when another request or a stop came in while the files were opening; the caller must
// then not start anything more, such as the stop timer.
QCoro::Task<bool> WordAudioService::startPlaylist(int generation, QList<QString> paths)
{
    co_await ensurePlayer().setFiles(std::move(paths));
    if (m_generation != generation)
        co_return false;
    isLoading.set(false);
    isPlaying.set(true);
    // Connected before play, so that the first index change is not missed.
    listenForPlayback();
    co_await ensurePlayer().play();
    co_return true;
}

QCoro::Task<> WordAudioService::stop()
{
    // Raised before anything is awaited, so requests still waiting for clips or files are outdated
    // from here on.
    ++m_generation;
    if (streamSource)
        streamSource->cancelPending();
    if (m_stopTimer) {
        m_stopTimer->stop();
        // Deleted later rather than at once, because stop() may be running from this timer's own
        // timeout.
        m_stopTimer->deleteLater();
        m_stopTimer.clear();
    }
    dropListeners();
    m_queue.clear();
    if (m_player) {
        try {
            co_await m_player->stop();
            // playWord does not set looping itself, so a timed range must not leave it switched
            // on.
            m_player->setLooping(false);
        } catch (const std::exception&) {
            // A player that cannot stop has nothing left to play.
        }
    }
    isPlaying.set(false);
    isLoading.set(false);
    isPlayingAyah.set(false);
    isPlayingRange.set(false);
    setCurrentWord(std::nullopt);
}

QCoro::Task<> WordAudioService::playWord(WordRef word, bool announceOffline)
{
    if (!m_initialised)
        co_return;
    co_await stop();
    // Read after stop(), which raises the number; a value taken earlier would never match again.
    const int generation = m_generation;
    QString error;
    try {
        isLoading.set(true);
        setCurrentWord(word);
        isPlayingAyah.set(false);
        std::vector<int> numbers(1, word.word);
        const std::vector<WordFile> files = co_await wordFiles(word.surah, word.ayah, std::move(numbers));
        // The lookup may have taken a while. The queue is filled after this check, so an outdated
        // request cannot overwrite a newer one's queue.
        if (m_generation != generation)
            co_return;
        if (files.empty()) {
            nothingToPlay(announceOffline);
            co_return;
        }
        m_queue.assign(1, word);
        QList<QString> single;
        single.append(files.front().path);
        co_await startPlaylist(generation, std::move(single));
        co_return;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    // A request that a newer one replaced leaves the newer one's state alone.
    if (m_generation == generation)
        failed(0, error, false, false);
}

QCoro::Task<> WordAudioService::playAyahWords(int surah, int ayah)
{
    if (!m_initialised)
        co_return;
    co_await stop();
    const int generation = m_generation;
    QString error;
    try {
        isLoading.set(true);
        setCurrentWord(WordRef{surah, ayah, 1});
        isPlayingAyah.set(true);
        std::vector<int> numbers;
        // A count of 0 leaves the list empty, and the request ends in nothingToPlay.
        for (int number = 1, count = getAyahWordCount(surah, ayah); number <= count; ++number)
            numbers.push_back(number);
        const std::vector<WordFile> files = co_await wordFiles(surah, ayah, numbers);
        if (m_generation != generation)
            co_return;
        if (files.empty()) {
            nothingToPlay(true);
            co_return;
        }
        QList<QString> paths;
        m_queue.clear();
        // Queue and paths grow together, so the player's index i belongs to m_queue[i]. If word 2
        // of 3 has no clip, the queue is 1, 3 and index 1 marks word 3.
        for (const WordFile& file : files) {
            m_queue.push_back(file.word);
            paths.append(file.path);
        }
        ensurePlayer().setLooping(false);
        co_await startPlaylist(generation, std::move(paths));
        co_return;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (m_generation == generation)
        failed(1, error, true, false);
}

QCoro::Task<> WordAudioService::playWordRange(int surah, int ayah, int fromWord, int toWord,
                                              std::optional<int> repeatCount, std::optional<int> loopSeconds)
{
    if (!m_initialised)
        co_return;
    // The range holds at least one word: 0 to -1 becomes 1 to 1, and 5 to 3 becomes 5 to 5. The
    // upper end is not limited here; words without a clip drop out in wordFiles.
    const int from = std::max(fromWord, 1);
    const int to = std::max(toWord, from);
    co_await stop();
    const int generation = m_generation;
    QString error;
    try {
        isLoading.set(true);
        setCurrentWord(WordRef{surah, ayah, from});
        isPlayingRange.set(true);
        std::vector<int> numbers;
        for (int number = from; number <= to; ++number)
            numbers.push_back(number);
        const std::vector<WordFile> files = co_await wordFiles(surah, ayah, numbers);
        if (m_generation != generation)
            co_return;
        if (files.empty()) {
            nothingToPlay(true);
            co_return;
        }
        // A positive loopSeconds takes precedence over repeatCount. Without it, words 3 to 4
        // repeated 3 times make six entries: 3, 4, 3, 4, 3, 4.
        const bool timed = loopSeconds && *loopSeconds > 0;
        // A timed loop plays the segment over and over; a counted one holds it k times in a row.
        const int times = timed ? 1 : (repeatCount && *repeatCount >= 1 ? *repeatCount : 1);
        QList<QString> paths;
        m_queue.clear();
        for (int round = 0; round < times; ++round)
            for (const WordFile& file : files) {
                paths.append(file.path);
                m_queue.push_back(file.word);
            }
        ensurePlayer().setLooping(timed);
        if (timed) {
            auto* timer = new QTimer(this);
            timer->setSingleShot(true);
            timer->setInterval(std::chrono::seconds(*loopSeconds));
            connect(timer, &QTimer::timeout, this, [this] { stop(); });
            m_stopTimer = timer;
        }
        // The time starts to run once playback has begun, so loading does not shorten the loop.
        // m_stopTimer is tested again because a stop() during the wait removes it.
        if (co_await startPlaylist(generation, std::move(paths)) && timed && m_stopTimer)
            m_stopTimer->start();
        co_return;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (m_generation == generation)
        failed(2, error, false, true);
}

} // namespace mushafcore
