/*
 * Drives the ayah recitation of an AudioCtrl on behalf of a screen and mirrors its progress into
 * observable values. attach() hands over the callback for the rak'ah end and subscribes to the
 * controller's state; after that each watched change of playback or ayah runs publish(), which
 * copies the state out. Starting, resuming and stepping end in calls on the controller, so no
 * audio is held here. m_driving decides whether the current ayah is shown: start() raises it,
 * attach() works it out, and publish() drops it in surah mode. Requests made without a controller
 * do nothing.
 */
#include "mushafcore/qiyam_recitation.h"

#include "audio/audio_log.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"

#include <algorithm>

namespace mushafcore {

namespace {

const QString kQiyamLog = QStringLiteral("QiyamRecitation");
// Unique ayah numbers run from 1 to this value, the range to which step() clamps its target.
constexpr int kQiyamLastAyah = 6236;

// The surah number holding unique ayah `uq`, 0 when the Quran is not loaded.
int qiyamSurahOf(const std::vector<SurahModel>& surahs, int uq)
{
    // Both ends of a surah count as inside: with ayahs 1 to 7, number 7 matches and 8 goes on to
    // the next surah. Empty surahs are passed over because front() and back() need at least one
    // element.
    for (const SurahModel& surah : surahs)
        if (!surah.ayahs.empty() && surah.ayahs.front().number <= uq && uq <= surah.ayahs.back().number)
            return surah.number;
    return 0;
}

} // namespace

QiyamRecitation::QiyamRecitation(Controller controller, QObject* parent)
    : QObject(parent), m_controller(std::move(controller))
{
}

// Without this the controller's state would keep the screen's callback after the driver is gone.
QiyamRecitation::~QiyamRecitation() { detach(); }

QiyamRecitation& QiyamRecitation::instance()
{
    // It is never deleted, so the destructor, and with it detach(), does not run at process exit.
    static QiyamRecitation* driver = new QiyamRecitation; // lives as long as the process
    return *driver;
}

// A lookup given to the constructor wins over the process-wide controller. It is asked again on
// each call, so callers must expect null and may get a different controller later.
AudioCtrl* QiyamRecitation::controller() const { return m_controller ? m_controller() : AudioCtrl::instance(); }

SurahState* QiyamRecitation::state() const
{
    AudioCtrl* ctrl = controller();
    return ctrl ? &ctrl->state() : nullptr;
}

void QiyamRecitation::publish()
{
    // With no controller the published values keep what they last held.
    SurahState* s = state();
    if (!s)
        return;
    playing.set(s->playing.get());
    preparing.set(s->preparingAyahs.get());
    // Whole-surah listening owns the player now: its ayah is not ours to show.
    if (s->surahMode)
        m_driving = false;
    // This comes after the surah mode check so that a recitation just lost is cleared in the same
    // pass. Once m_driving has dropped, only start() or a new attach() can raise it again.
    recitingAyah.set(m_driving ? std::optional<int>(s->currentAyahUQ.get()) : std::nullopt);
}

void QiyamRecitation::attach(std::function<void(int ayahUQ)> onRakaaEnd)
{
    // Detaching first keeps a second attach() from doubling the watchers. It also drops a pending
    // stop, so setPauseAfter() has to be called after attach().
    detach();
    AudioCtrl* ctrl = controller();
    if (!ctrl)
        return;
    SurahState& s = ctrl->state();
    // A screen opened over an ayah recitation that plays or is paused follows it.
    m_driving = !s.surahMode && (s.playing.get() || ctrl->pausedAyahResumePoint());
    s.onPauseMark = std::move(onRakaaEnd);
    // The controller that received the callback is remembered, since controller() may return
    // another one by the time detach() cleans up.
    m_attached = ctrl;
    auto republish = [this] { publish(); };
    // surahMode is a plain field without a watcher, so a switch to surah listening is noticed when
    // one of these three values changes.
    m_watchers.append(connect(&s.currentAyahUQ, &ReaderValueBase::changed, this, republish));
    m_watchers.append(connect(&s.playing, &ReaderValueBase::changed, this, republish));
    m_watchers.append(connect(&s.preparingAyahs, &ReaderValueBase::changed, this, republish));
    // readerName() is computed on request, so a counter is what tells observers to ask for it
    // again.
    m_watchers.append(connect(&s.ayahReaderIndex, &ReaderValueBase::changed, this,
                              [this] { readerRevision.set(readerRevision.get() + 1); }));
    publish();
}

void QiyamRecitation::detach()
{
    for (const QMetaObject::Connection& watcher : std::as_const(m_watchers))
        disconnect(watcher);
    m_watchers.clear();
    // The pointer is empty if the controller was destroyed meanwhile. The mark and its callback
    // are removed together, because a mark left alone would still pause a recitation that no
    // screen is following.
    if (m_attached) {
        m_attached->state().pauseAfterAyahUQ.reset();
        m_attached->state().onPauseMark = nullptr;
    }
    m_attached.clear();
}

QCoro::Task<> QiyamRecitation::start(int ayah, std::optional<Micros> at)
{
    // Held weakly because the controller can be destroyed while playAyah() is awaited; it is
    // tested again before the speed is touched.
    QPointer<AudioCtrl> ctrl = controller();
    if (!ctrl || ctrl->state().preparingAyahs.get())
        co_return;
    SurahState& s = ctrl->state();
    m_driving = true;
    s.clearPageRepeat();
    // This has to precede the change of the current ayah: that change can run publish(), which
    // would see surah mode and clear m_driving again.
    s.surahMode = false;
    s.ayahRecitationEnded = false;
    ctrl->disableSurahAutoNextListener();
    ctrl->disableSurahPositionSaving();
    s.currentAyahUQ.set(ayah);
    // Called directly because no watcher does it while the driver is not attached.
    publish();
    co_await ctrl->playAyah(ayah, false, at);
    if (!ctrl)
        co_return;
    // A missing or non-numeric stored speed leaves the player as it is. A number the player
    // refuses is caught and logged, and the recitation goes on.
    const std::optional<nlohmann::ordered_json> speed = ReaderBox::current().get(StorageConstants::kAudioSpeed);
    if (!speed || !speed->is_number())
        co_return;
    try {
        ctrl->player().setSpeed(speed->get<double>());
    } catch (const MediaError& error) {
        audioLog(kQiyamLog, QStringLiteral("Qiyam recitation could not restore the speed: ") + error.message());
    }
}

QCoro::Task<> QiyamRecitation::pause()
{
    AudioCtrl* ctrl = controller();
    // A pause while the ayahs are being prepared is dropped.
    if (!ctrl || ctrl->state().preparingAyahs.get())
        co_return;
    co_await ctrl->pausePlayer();
}

QCoro::Task<> QiyamRecitation::resume()
{
    AudioCtrl* ctrl = controller();
    if (!ctrl)
        co_return;
    // Resuming means a fresh start() at the noted ayah and offset, not a plain play(). Without a
    // noted point there is nothing to resume.
    const std::optional<AyahResumePoint> point = ctrl->pausedAyahResumePoint();
    if (!point)
        co_return;
    co_await start(point->uq, point->offset);
}

QCoro::Task<> QiyamRecitation::step(int delta)
{
    AudioCtrl* ctrl = controller();
    if (!ctrl)
        co_return;
    const SurahState& s = ctrl->state();
    // recitingAyah is empty when the driver does not follow the recitation; the controller's
    // current ayah then serves as the base.
    const int base = recitingAyah.get().value_or(s.currentAyahUQ.get());
    // From 6236 a step of +1 gives 6237, which is clamped back to 6236; the target then equals the
    // base and nothing is played.
    const int target = std::clamp(base + delta, 1, kQiyamLastAyah);
    if (target == base)
        co_return;
    // With no surahs loaded both lookups give 0 and compare equal, so a playing recitation takes
    // the skip path. Paused, or across a surah border, the target is started anew.
    const auto& surahs = ctrl->reader().surahs();
    if (s.playing.get() && qiyamSurahOf(surahs, target) == qiyamSurahOf(surahs, base)) {
        // Within the surah the running recitation moves inside its stitched audio.
        if (delta < 1)
            co_await ctrl->skipPreviousAyah(base);
        else
            co_await ctrl->skipNextAyah(base);
        co_return;
    }
    co_await start(target);
}

void QiyamRecitation::setPauseAfter(std::optional<int> ayahUQ)
{
    // An empty value removes the stop. The mark lives in the controller's state, so it is lost if
    // there is no controller at this moment.
    if (SurahState* s = state())
        s->pauseAfterAyahUQ = ayahUQ;
}

std::optional<int> QiyamRecitation::pausedAt() const
{
    AudioCtrl* ctrl = controller();
    if (!ctrl)
        return std::nullopt;
    const std::optional<AyahResumePoint> point = ctrl->pausedAyahResumePoint();
    return point ? std::optional<int>(point->uq) : std::nullopt;
}

QString QiyamRecitation::readerName() const
{
    const SurahState* s = state();
    if (!s)
        return {};
    const QList<ReaderInfo> readers = ReadersConstants::activeAyah();
    // The stored index may lie outside the current list: -1 or the list's size gives an empty name
    // instead of an invalid access.
    const int index = s->ayahReaderIndex.get();
    return index >= 0 && index < readers.size() ? readers.at(index).name : QString();
}

} // namespace mushafcore
