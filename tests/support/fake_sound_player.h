#pragma once
// An alert sound player that plays nothing: it notes each sound as
// "<asset or id> at <volume>" and plays until stopped.

#include "features/prayer_alerts/prayer_sound_player.h"

#include <QStringList>

namespace zorva::test {

class FakeSoundPlayer : public PrayerSoundPlayer {
public:
    // A sound named in `failing` does not start, as a file that will not play.
    explicit FakeSoundPlayer(QStringList& log, const QStringList* failing = nullptr) : m_log(log), m_failing(failing) {}

    QCoro::Task<> play(PrayerAlertSound sound, double volume, std::optional<std::chrono::seconds>,
                       std::optional<QDateTime>) override
    {
        const QString what = std::holds_alternative<BundledAlertSound>(sound) ? std::get<BundledAlertSound>(sound).asset
                                                                               : std::get<OwnAlertSound>(sound).id;
        m_log << QStringLiteral("%1 at %2").arg(what).arg(volume);
        m_playing.setValue(!(m_failing && m_failing->contains(what)));
        co_return;
    }
    QCoro::Task<> stop() override
    {
        m_playing.setValue(false);
        co_return;
    }
    QCoro::Task<> dispose() override { co_return; }

private:
    QStringList& m_log;
    const QStringList* m_failing;
};

} // namespace zorva::test
