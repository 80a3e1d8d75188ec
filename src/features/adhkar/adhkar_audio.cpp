/*
 * Reads a JSON map from keys to audio clips and plays one clip at a time, taken either from a
 * numbered mp3 in the content or from the reader's surah audio. toggle() drives playback: it
 * resolves the clip to a URL, silences the reader, opens the backend and plays. m_key names the
 * current clip, m_loading covers the time until the backend has opened, and m_resumeKey marks a
 * clip that an alert held back. Every coroutine that waits checks m_key again afterwards, because
 * another call may have changed it.
 */
#include "features/adhkar/adhkar_audio.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/media_backend.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_set.h"
#include "base/async.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <utility>

namespace zorva {

namespace {

// An empty optional means nothing has been loaded yet, which differs from a loaded map without
// entries.
std::optional<AdhkarClipMap>& cachedClipMap()
{
    static std::optional<AdhkarClipMap> map;
    return map;
}

} // namespace

// A result has exactly one of its two fields set. The number 12 gives a numbered clip and
// {"surah": 36} a surah clip, while {"surah": 115} or a string gives nullopt.
std::optional<AdhkarClip> AdhkarClip::fromJson(const Json& value)
{
    if (value.is_number()) {
        const std::optional<int> n = jsonIntegral<int>(value, JsonWhole::Truncate);
        if (!n || std::abs(*n) > 1'000'000'000)
            return std::nullopt;
        return AdhkarClip{std::nullopt, *n};
    }
    if (value.is_object()) {
        const std::optional<int> surah = jsonIntegral<int>(value, "surah", JsonWhole::Truncate);
        if (surah && *surah >= 1 && *surah <= 114)
            return AdhkarClip{*surah, std::nullopt};
    }
    return std::nullopt;
}

QString AdhkarClip::contentId(int number)
{
    return AdhkarAudioMap::kPackPrefix + QLatin1Char('/') + QString::number(number) + QStringLiteral(".mp3");
}

namespace AdhkarAudioMap {

QCoro::Task<AdhkarClipMap> load(const ContentRoot& root)
{
    // The cache is not keyed by root, so a call with another root gets the same map until
    // forgetCache() runs.
    if (cachedClipMap())
        co_return *cachedClipMap();
    AdhkarClipMap map;
    const std::optional<Json> file = co_await AdhkarSets::readObject(root, kContentId);
    // Entries that fromJson rejects are skipped one by one and the rest are kept.
    if (file && file->contains("tracks") && (*file)["tracks"].is_object())
        for (const auto& [key, value] : (*file)["tracks"].items())
            if (std::optional<AdhkarClip> clip = AdhkarClip::fromJson(value))
                map.insert(fromStd(key), *clip);
    // A missing file is cached too, as an empty map, so later calls do not look for it again.
    cachedClipMap() = map;
    co_return map;
}

void forgetCache()
{
    cachedClipMap().reset();
}

} // namespace AdhkarAudioMap

// --- the reader's surahs ---

ReaderSurahAudio::ReaderSurahAudio(Controller controller) : m_controller(std::move(controller)) {}

mushafcore::AudioCtrl* ReaderSurahAudio::controller() const
{
    // The controller is looked up on each call and may be null, which callers check.
    return m_controller ? m_controller() : mushafcore::AudioCtrl::instance();
}

bool ReaderSurahAudio::canPlay(int surah) const
{
    mushafcore::AudioCtrl* ctrl = controller();
    return ctrl && surah >= 1 && surah <= 114 && ctrl->canPlaySurah(surah);
}

QCoro::Task<std::optional<QUrl>> ReaderSurahAudio::source(int surah)
{
    mushafcore::AudioCtrl* ctrl = controller();
    if (!ctrl || surah < 1 || surah > 114)
        co_return std::nullopt;
    QCoro::Task<std::optional<QUrl>> finding = ctrl->surahSourceFor(surah);
    const std::optional<QUrl> url = co_await std::move(finding);
    co_return url;
}

QCoro::Task<> ReaderSurahAudio::silenceReader()
{
    // A paused recitation keeps its place; only one that sounds is stopped.
    mushafcore::AudioCtrl* ctrl = controller();
    if (ctrl && ctrl->state().playing.get()) {
        QCoro::Task<> stopping = ctrl->stopAllAudio();
        co_await std::move(stopping);
    }
}

// --- player ---

AdhkarSurahAudio& AdhkarPlayer::surahAudio()
{
    static ReaderSurahAudio reader;
    return reader;
}

AdhkarPlayer::AdhkarPlayer(const ContentRoot& root, BackendFactory makeBackend, AdhkarSurahAudio* surahs,
                           SleepTimer& sleepTimer, AlertAudioFocus& alertFocus, QObject* parent)
    : Observable(parent)
    , m_root(root)
    , m_makeBackend(std::move(makeBackend))
    , m_surahs(surahs)
    , m_sleepTimer(sleepTimer)
    , m_alertFocus(alertFocus)
{
    m_sleepTimer.registerTarget(this);
    m_alertFocus.registerTarget(this);
}

AdhkarPlayer::~AdhkarPlayer()
{
    m_sleepTimer.unregisterTarget(this);
    m_alertFocus.unregisterTarget(this);
    // Members are destroyed after this body but before QObject drops its connections, so a late
    // backend signal would otherwise run the lambdas on a half-destroyed player.
    if (m_player)
        m_player->disconnect(this);
}

mushafcore::MediaBackend& AdhkarPlayer::player()
{
    // The backend is made on first use, so m_player stays null until then and the other methods
    // test it.
    if (!m_player) {
        m_player = m_makeBackend();
        // The backend reports each change once, so repeats need no filtering here.
        connect(m_player.get(), &mushafcore::MediaBackend::processingStateChanged, this,
                [this](mushafcore::ProcessingState state) { onProcessing(state); });
        connect(m_player.get(), &mushafcore::MediaBackend::playingChanged, this, [this] { notifyChanged(); });
    }
    return *m_player;
}

bool AdhkarPlayer::canPlay(const AdhkarClip& clip) const
{
    if (clip.number)
        return m_root.has(AdhkarClip::contentId(*clip.number));
    return clip.surah && m_surahs && m_surahs->canPlay(*clip.surah);
}

bool AdhkarPlayer::packInstalled() const
{
    return m_root.providesPrefix(AdhkarAudioMap::kPackPrefix);
}

AdhkarAudioState AdhkarPlayer::stateFor(const QString& key) const
{
    if (!m_key || *m_key != key)
        return AdhkarAudioState::idle;
    if (m_loading)
        return AdhkarAudioState::loading;
    return m_player && m_player->playing() ? AdhkarAudioState::playing : AdhkarAudioState::paused;
}

QCoro::Task<std::optional<QUrl>> AdhkarPlayer::sourceOf(AdhkarClip clip)
{
    if (clip.number) {
        const std::optional<ContentRef> ref = m_root.locate(AdhkarClip::contentId(*clip.number));
        // Only content held as a file yields a URL; for any other kind toggle() gets no source and
        // stops.
        if (ref && std::holds_alternative<FileContent>(*ref))
            co_return QUrl::fromLocalFile(std::get<FileContent>(*ref).file);
        co_return std::nullopt;
    }
    if (clip.surah && m_surahs)
        co_return co_await m_surahs->source(*clip.surah);
    co_return std::nullopt;
}

QCoro::Task<> AdhkarPlayer::toggle(QString key, AdhkarClip clip)
{
    if (m_key == key && !m_loading) {
        // The tap now decides. With the marker left in place, a clip paused by hand could start
        // again when the alert ends.
        m_resumeKey.reset();
        if (m_player && m_player->playing())
            m_player->pause();
        else
            player().play();
        co_return;
    }
    // stop() clears m_key, so the new key has to be set after it.
    co_await stop();
    m_key = key;
    m_loading = true;
    notifyChanged();

    QPointer<AdhkarPlayer> self(this);
    const std::optional<QUrl> source = co_await sourceOf(clip);
    // The player may be gone after the wait, so self is tested before any member. If B was toggled
    // while A was being resolved, A finds m_key at B and leaves.
    if (!self || m_key != key)
        co_return;
    if (!source) {
        co_await stop();
        co_return;
    }
    // C++ forbids co_await inside a catch handler, so the exception is kept and handled below.
    std::exception_ptr failure;
    try {
        if (m_surahs)
            co_await m_surahs->silenceReader();
        if (!self || m_key != key)
            co_return;
        QList<QUrl> playlist{*source};
        co_await player().open(std::move(playlist));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_key != key)
        co_return; // a later toggle or stop took over; its load is not ours to undo
    if (failure) {
        qDebug().noquote() << QString::fromLatin1("[adhkar-audio] playback failed: ") + errorText(failure);
        co_await stop();
        co_return;
    }
    m_loading = false;
    notifyChanged();
    // An alert that arrived during the load starts the clip when it is over.
    if (m_resumeKey == key)
        co_return;
    player().play();
}

QCoro::Task<> AdhkarPlayer::stop()
{
    m_key.reset();
    m_resumeKey.reset();
    m_loading = false;
    if (m_player)
        m_player->stop();
    notifyChanged();
    co_return;
}

void AdhkarPlayer::onProcessing(mushafcore::ProcessingState state)
{
    // After stop() there is no key, and during a load the state does not belong to the new clip.
    if (state != mushafcore::ProcessingState::completed || !m_key || m_loading)
        return;
    const QString ended = *m_key;
    m_key.reset();
    m_player->stop();
    notifyChanged();
    // Called last, with the key already cleared, so a handler may toggle the next clip without its
    // key being wiped here.
    if (onEnded)
        onEnded(ended);
}

QCoro::Task<> AdhkarPlayer::yieldToAlert()
{
    if (!m_key)
        co_return;
    if (m_loading) {
        // Nothing sounds yet, so the marker alone makes toggle() hold back its play(). A clip that
        // was already paused gets no marker and stays paused after the alert.
        m_resumeKey = m_key;
    } else if (m_player && m_player->playing()) {
        m_resumeKey = m_key;
        m_player->pause();
    }
}

QCoro::Task<> AdhkarPlayer::resumeAfterAlert()
{
    // The marker is taken even if nothing resumes. When the alert ends during a load, that is
    // enough: toggle() finds no marker and plays by itself.
    const std::optional<QString> key = std::exchange(m_resumeKey, std::nullopt);
    if (key && key == m_key && !m_loading && m_player && !m_player->playing())
        m_player->play();
    co_return;
}

QCoro::Task<> AdhkarPlayer::sleep()
{
    // Without this, an alert ending later would restart the clip after the sleep timer had
    // silenced it.
    m_resumeKey.reset();
    if (m_player && m_player->playing())
        m_player->pause();
    co_return;
}

} // namespace zorva
