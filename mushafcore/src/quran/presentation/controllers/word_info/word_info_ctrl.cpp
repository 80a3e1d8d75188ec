/*
 * Holds the selected word, kind and tab of the reader's word information, and serves it to the
 * pages and the audio player. A change is stored first and then announced with rebuild() on named
 * channels, so listeners read the new value. Pages ask for readings synchronously while words are
 * looked up; a miss can queue the surah for loading, and a load that brings something raises the
 * revision and redraws the pages. Play calls wait for the audio service before they announce.
 */
#include "mushafcore/word_info_ctrl.h"

#include "mushafcore/tajweed_aya_ctrl.h"

#include "base/async.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/word_audio_service.h"
#include "quran/reader_log.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace mushafcore {


WordInfoCtrl::WordInfoCtrl(WordAudioService* audio, QObject* parent) : QObject(parent), m_audio(audio)
{
    // A missing or unexpected stored value falls back to tab 0; just a stored 1 opens tab 1.
    const int stored = readerBoxInt(StorageConstants::kIsTenRecitations).value_or(0);
    m_tabIndex = stored == 1 ? 1 : 0;
    tajweedAvailable = [] { return TajweedAyaCtrl::instance().isAvailable(); };
}

WordInfoCtrl::~WordInfoCtrl() = default;

WordInfoCtrl& WordInfoCtrl::instance()
{
    auto& slot = processSlot();
    if (!slot)
        slot = std::make_unique<WordInfoCtrl>();
    return *slot;
}

bool WordInfoCtrl::hasInstance()
{
    return processSlot() != nullptr;
}

std::unique_ptr<WordInfoCtrl>& WordInfoCtrl::processSlot()
{
    static std::unique_ptr<WordInfoCtrl> ctrl;
    return ctrl;
}

void WordInfoCtrl::fillPageState(PageReaderState& state)
{
    if (!hasInstance())
        return;
    WordInfoCtrl& words = instance();
    state.selectedWord = words.selectedWord.get();
    state.wordInfoTab = words.tabIndex();
    state.recitationsRevision = words.recitationsRevision();
    const bool colouring = state.isTenRecitations() && !state.isTajweedShown()
        && words.isKindAvailable(WordInfoKind::recitations);
    // The closure is handed to the page state and may outlive this controller, so it holds a
    // guarded pointer and answers false once the controller is gone.
    QPointer<WordInfoCtrl> guarded(&words);
    state.recitationsDiffer = [guarded, colouring](const WordRef& word) {
        if (!guarded)
            return false;
        const std::optional<QiraatWordInfo> info = guarded->getRecitationsInfoSync(word);
        // A word whose readings are not loaded counts as not differing for now. Its surah is
        // queued just when colouring was on at the time the state was filled.
        if (!info && colouring)
            guarded->prewarmAfterFrame(word.surah);
        return info && info->hasKhilaf;
    };
}

// May be called for many words of one page, so it just gathers surah numbers and arms a single
// zero timer. Words from surahs 2 and 3 in the same pass give one run over {2, 3}; numbers outside
// 1 to 114 are dropped.
void WordInfoCtrl::prewarmAfterFrame(int surah)
{
    if (surah < 1 || surah > 114)
        return;
    m_gathered.insert(surah);
    if (m_prewarmQueued)
        return;
    m_prewarmQueued = true;
    QTimer::singleShot(0, this, [this] { zorva::fireAndForget(prewarmGathered(), QStringLiteral("WordInfoCtrl")); });
}

QCoro::Task<> WordInfoCtrl::prewarmGathered()
{
    // Cleared before the first suspension, so a surah asked for while this run is loading queues a
    // run of its own.
    m_prewarmQueued = false;
    const QSet<int> surahs = std::exchange(m_gathered, {});
    const int before = m_recitationsRevision;
    QPointer<WordInfoCtrl> self(this);
    co_await prewarmRecitationsSurahs(surahs);
    // The pages were drawn without these readings: they are laid out again with them.
    if (self && m_recitationsRevision != before && QuranCtrl::hasInstance())
        QuranCtrl::instance().update();
}

WordAudioService& WordInfoCtrl::audio() const
{
    return m_audio ? *m_audio : WordAudioService::instance();
}

// An index other than 1 becomes 0, so 5 selects tab 0. An unchanged tab returns before anything is
// written or announced.
void WordInfoCtrl::setTabIndex(int index)
{
    index = index == 1 ? 1 : 0;
    if (index == m_tabIndex)
        return;
    m_tabIndex = index;
    ReaderBox::current().put(QString::fromLatin1(StorageConstants::kIsTenRecitations), index);
    rebuild({QStringLiteral("word_info_data")});
    if (QuranCtrl::hasInstance())
        QuranCtrl::instance().update();
}

void WordInfoCtrl::setSelectedWord(const WordRef& word)
{
    selectedWord.set(word);
    rebuild({QStringLiteral("word_info_data")});
}

void WordInfoCtrl::clearSelectedWord()
{
    if (!selectedWord.get())
        return;
    selectedWord.set(std::nullopt);
    rebuild({QStringLiteral("word_info_data")});
}

void WordInfoCtrl::setSelectedKind(WordInfoKind kind)
{
    selectedKind.set(kind);
    rebuild({QStringLiteral("word_info_kind")});
}

bool WordInfoCtrl::isKindAvailable(WordInfoKind kind) const
{
    if (kind == WordInfoKind::tajweed)
        return tajweedAvailable && tajweedAvailable();
    return m_repository.isKindAvailable(kind);
}

std::vector<WordInfoKind> WordInfoCtrl::availableKinds() const
{
    std::vector<WordInfoKind> kinds;
    for (WordInfoKind kind : kWordInfoKinds)
        if (isKindAvailable(kind))
            kinds.push_back(kind);
    return kinds;
}

// Like availableKinds(), but it also keeps the meaning kind while a download control is set, so
// that kind can be listed before its content is available.
std::vector<WordInfoKind> WordInfoCtrl::shownKinds() const
{
    std::vector<WordInfoKind> kinds;
    for (WordInfoKind kind : kWordInfoKinds)
        if (isKindAvailable(kind)
            || (kind == WordInfoKind::meaning && WordMeaningPack::instance().downloadControl))
            kinds.push_back(kind);
    return kinds;
}

// Prefers meaning, then the first available kind in kWordInfoKinds order, and falls back to
// recitations when none is available.
WordInfoKind WordInfoCtrl::defaultKind() const
{
    const std::vector<WordInfoKind> kinds = availableKinds();
    if (std::find(kinds.begin(), kinds.end(), WordInfoKind::meaning) != kinds.end())
        return WordInfoKind::meaning;
    return kinds.empty() ? WordInfoKind::recitations : kinds.front();
}

QCoro::Task<std::optional<QiraatWordInfo>> WordInfoCtrl::getWordInfo(WordInfoKind kind, WordRef word)
{
    co_return co_await m_repository.getWordInfo(kind, word);
}

std::optional<QiraatWordInfo> WordInfoCtrl::getRecitationsInfoSync(const WordRef& word) const
{
    return m_repository.getRecitationWordInfoSync(word);
}

QCoro::Task<> WordInfoCtrl::prewarmRecitationsSurahs(QSet<int> surahs)
{
    QList<int> ordered(surahs.begin(), surahs.end());
    std::sort(ordered.begin(), ordered.end());
    bool loaded = false;
    for (int surah : ordered)
        if (co_await m_repository.prewarmRecitationsSurah(surah))
            loaded = true;
    // With nothing newly loaded the revision stays as it was and prewarmGathered() skips its
    // redraw. Otherwise a surah without readings would be drawn, missed and queued again without
    // end.
    if (!loaded)
        co_return;
    QStringList names;
    for (int surah : ordered)
        names.append(QString::number(surah));
    readerLog(QStringLiteral("WordInfoCtrl"),
              QStringLiteral("Prewarming recitations for surahs: {") + names.join(QStringLiteral(", ")) + QLatin1Char('}'));
    ++m_recitationsRevision;
    rebuild({QStringLiteral("word_info_data")});
}

bool WordInfoCtrl::isWordAudioAvailable() const
{
    return audio().isInitialised() && audio().isAvailable();
}

QCoro::Task<> WordInfoCtrl::playWordAudio(WordRef word, bool announceOffline)
{
    WordAudioService& service = audio();
    // A second request for a word that is playing alone stops it. Verse playback passing over the
    // same word does not count: the single word is then played instead.
    if (service.isPlaying.get() && !service.isPlayingAyah.get() && service.currentWord.get() == word) {
        co_await stopWordAudio();
        co_return;
    }
    co_await service.playWord(word, announceOffline);
    rebuild({QStringLiteral("word_info_audio")});
}

QCoro::Task<> WordInfoCtrl::playAyahWordsAudio(WordRef word)
{
    WordAudioService& service = audio();
    const std::optional<WordRef> current = service.currentWord.get();
    // The word number is not compared: while verse 5 of surah 2 is being read, a request from
    // another word of that verse stops it.
    if (service.isPlaying.get() && service.isPlayingAyah.get() && current && current->surah == word.surah
        && current->ayah == word.ayah) {
        co_await stopWordAudio();
        co_return;
    }
    co_await service.playAyahWords(word.surah, word.ayah);
    rebuild({QStringLiteral("word_info_audio")});
}

QCoro::Task<> WordInfoCtrl::stopWordAudio()
{
    co_await audio().stop();
    rebuild({QStringLiteral("word_info_audio")});
}

QCoro::Task<> WordInfoCtrl::playWordRangeLoop(int surah, int ayah, int fromWord, int toWord,
                                              std::optional<int> repeatCount, std::optional<int> loopSeconds)
{
    co_await audio().playWordRange(surah, ayah, fromWord, toWord, repeatCount, loopSeconds);
    rebuild({QStringLiteral("word_info_audio")});
}

void WordInfoCtrl::onClose()
{
    if (m_closed)
        return;
    m_closed = true;
    audio().stop();
}

void WordInfoCtrl::onMeaningContentChanged()
{
    m_repository.clearKind();
    rebuild({QStringLiteral("word_info_kind"), QStringLiteral("word_info_download"), QStringLiteral("word_info_data")});
}

WordMeaningPack& WordMeaningPack::instance()
{
    static WordMeaningPack pack;
    return pack;
}

void WordMeaningPack::contentChanged()
{
    // With no controller there is nothing to refresh, and instance() would create one.
    if (WordInfoCtrl::hasInstance())
        WordInfoCtrl::instance().onMeaningContentChanged();
}

} // namespace mushafcore
