#pragma once
// The reader's recitation among the application's players: it steps aside for a
// prayer alert and comes back afterwards unless the listener changed something
// (ReaderAlertFocus), and the sleep timer pauses it (ReaderSleepTarget). Also the
// start of the recitation controller once the reader has its Quran data.

#include "services/alert_audio_focus.h"
#include "services/sleep_timer.h"

#include <functional>
#include <memory>

namespace mushafcore {
class AudioCtrl;
class RecitationHold;
} // namespace mushafcore

namespace zorva {

class ReaderAlertFocus final : public AlertFocusTarget {
public:
    // The process's recitation controller unless a test gives one.
    using Controller = std::function<mushafcore::AudioCtrl*()>;
    explicit ReaderAlertFocus(Controller controller = {});
    static ReaderAlertFocus& instance();

    QCoro::Task<> yieldToAlert() override;
    QCoro::Task<> resumeAfterAlert() override;
    // Drops the hold without resuming.
    QCoro::Task<> keepPaused();
    bool holding() const { return bool(m_hold); }

private:
    mushafcore::AudioCtrl* controller() const;

    // Optional; empty: the process's recitation controller.
    Controller m_controller;
    std::shared_ptr<mushafcore::RecitationHold> m_hold;
};

class ReaderSleepTarget final : public SleepTimerTarget {
public:
    explicit ReaderSleepTarget(ReaderAlertFocus& focus = ReaderAlertFocus::instance(),
                               ReaderAlertFocus::Controller controller = {});
    static ReaderSleepTarget& instance();

    QCoro::Task<> sleep() override;

private:
    ReaderAlertFocus& m_focus;
    // Optional; empty: the process's recitation controller.
    ReaderAlertFocus::Controller m_controller;
};

// Makes the reader start its recitation controller (on libmpv) once its Quran
// data is loaded.
void wireRecitation();
// Registers the reader with the alert focus and the sleep timer.
void registerRecitationTargets(AlertAudioFocus& focus, SleepTimer& timer);

} // namespace zorva
