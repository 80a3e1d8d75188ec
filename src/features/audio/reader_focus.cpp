#include "features/audio/reader_focus.h"

#include "mushafcore/ayah_section_repeat_service.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/recitation_hold.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/mpv_media_backend.h"
#include "base/log.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_clock.h"

namespace zorva {

ReaderAlertFocus::ReaderAlertFocus(Controller controller) : m_controller(std::move(controller)) {}

ReaderAlertFocus& ReaderAlertFocus::instance()
{
    static ReaderAlertFocus focus;
    return focus;
}

mushafcore::AudioCtrl* ReaderAlertFocus::controller() const
{
    return m_controller ? m_controller() : mushafcore::AudioCtrl::instance();
}

QCoro::Task<> ReaderAlertFocus::yieldToAlert()
{
    // Alerts that follow each other keep the first hold, so the end of the last
    // one resumes what the first paused.
    if (m_hold && !m_hold->playedWhileHeld())
        co_return;
    if (m_hold) {
        std::shared_ptr<mushafcore::RecitationHold> earlier = std::exchange(m_hold, nullptr);
        co_await earlier->keepPaused();
    }
    mushafcore::AudioCtrl* ctrl = controller();
    if (!ctrl)
        co_return;
    m_hold = co_await ctrl->holdForAlert();
}

QCoro::Task<> ReaderAlertFocus::resumeAfterAlert()
{
    std::shared_ptr<mushafcore::RecitationHold> hold = std::exchange(m_hold, nullptr);
    if (hold)
        co_await hold->resume();
}

QCoro::Task<> ReaderAlertFocus::keepPaused()
{
    std::shared_ptr<mushafcore::RecitationHold> hold = std::exchange(m_hold, nullptr);
    if (hold)
        co_await hold->keepPaused();
}

ReaderSleepTarget::ReaderSleepTarget(ReaderAlertFocus& focus, ReaderAlertFocus::Controller controller)
    : m_focus(focus), m_controller(std::move(controller))
{
}

ReaderSleepTarget& ReaderSleepTarget::instance()
{
    static ReaderSleepTarget target;
    return target;
}

QCoro::Task<> ReaderSleepTarget::sleep()
{
    // The end of an alert still sounding must not bring the recitation back.
    co_await m_focus.keepPaused();
    mushafcore::AudioCtrl* ctrl = m_controller ? m_controller() : mushafcore::AudioCtrl::instance();
    // Between a surah's end and what follows it (its repeat, the next surah being
    // opened) the player is stopped, yet the recitation goes on.
    if (ctrl && (ctrl->state().playing.get() || ctrl->player().playing()))
        co_await ctrl->pausePlayer();
}

void wireRecitation()
{
    // The section loop plays on a player of its own beside the recitation's.
    mushafcore::AyahSectionRepeatService::setPlayerFactory(
        []() -> std::unique_ptr<mushafcore::MediaBackend> { return std::make_unique<mushafcore::MpvMediaBackend>(); });
    mushafcore::QuranLibrary::services().startRecitation = [] {
        if (mushafcore::AudioCtrl::instance())
            return;
        static std::unique_ptr<mushafcore::MpvMediaBackend> player;
        static std::unique_ptr<mushafcore::QuranCtrlRecitationReader> reader;
        try {
            player = std::make_unique<mushafcore::MpvMediaBackend>();
        } catch (const std::exception& error) {
            logLine(QStringLiteral("recitation: the player could not be started: ") + QString::fromUtf8(error.what()));
            return;
        }
        reader = std::make_unique<mushafcore::QuranCtrlRecitationReader>(mushafcore::QuranCtrl::instance());
        mushafcore::AudioCtrl::install(
            std::make_unique<mushafcore::AudioCtrl>(*player, *reader, mushafcore::ReaderClock::steady()));
    };
}

void registerRecitationTargets(AlertAudioFocus& focus, SleepTimer& timer)
{
    focus.registerTarget(&ReaderAlertFocus::instance());
    timer.registerTarget(&ReaderSleepTarget::instance());
}

} // namespace zorva
