#include "features/notification_center/unfinished_adhkar.h"

#include "base/async.h"
#include "features/notification_center/notification_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "utils/clock.h"

#include <QDebug>

namespace zorva {

namespace {

UnfinishedAdhkar* g_nudge = nullptr;

// The record write is not awaited: a lost write only allows one more nudge later.
void writeAdhkarRecord(QCoro::Task<> task)
{
    fireAndForget(std::move(task), QStringLiteral("notifications: the adhkar record"));
}

} // namespace

UnfinishedAdhkar::UnfinishedAdhkar(NotificationSettings& settings, Clock& clock, QObject* parent)
    : Observable(parent), m_settings(settings), m_clock(clock)
{
}

UnfinishedAdhkar& UnfinishedAdhkar::instance()
{
    if (!g_nudge) {
        static UnfinishedAdhkar fallback(NotificationSettings::instance(), Clock::system());
        g_nudge = &fallback;
    }
    return *g_nudge;
}

void UnfinishedAdhkar::installInstance(UnfinishedAdhkar* nudge)
{
    g_nudge = nudge;
}

QString UnfinishedAdhkar::plannedSet() const
{
    if (!m_planned)
        return {};
    const auto* message = std::get_if<UnfinishedAdhkarReminder>(&m_planned->message.body);
    return message ? message->setId : QString();
}

void UnfinishedAdhkar::at(int index, const QString& setId, const QString& title, int total)
{
    if (total <= 0)
        return;
    if (m_planned && plannedSet() == setId)
        returned();
    if (index < total - 1)
        m_pending = UnfinishedAdhkarReminder{setId, title, index, total};
    else
        finished(setId);
}

void UnfinishedAdhkar::left()
{
    const auto pending = std::exchange(m_pending, std::nullopt);
    if (!pending || !m_settings.fires(ReminderKind::unfinishedAdhkar))
        return;
    PrayerSettingsStorage& storage = m_settings.storage();
    const auto stored = storage.readString(NotificationSettings::kAdhkarRemindedKey);
    if (stored == pending->setId)
        return;
    m_previousReminded = stored;
    m_planned = PlannedReminder{m_clock.now().addSecs(kDelaySecs),
                                ReminderMessage{ReminderKind::unfinishedAdhkar, *pending}, false, std::nullopt};
    writeAdhkarRecord(storage.writeString(NotificationSettings::kAdhkarRemindedKey, pending->setId));
    notifyChanged();
}

void UnfinishedAdhkar::finished(const QString& setId)
{
    if (m_pending && m_pending->setId == setId)
        m_pending.reset();
    if (m_planned && plannedSet() == setId) {
        m_planned.reset();
        notifyChanged();
    }
    PrayerSettingsStorage& storage = m_settings.storage();
    if (storage.readString(NotificationSettings::kAdhkarRemindedKey) == setId)
        writeAdhkarRecord(storage.remove(NotificationSettings::kAdhkarRemindedKey));
}

void UnfinishedAdhkar::returned()
{
    if (!m_planned || !(m_clock.now() < m_planned->at))
        return;
    m_planned.reset();
    PrayerSettingsStorage& storage = m_settings.storage();
    if (m_previousReminded)
        writeAdhkarRecord(storage.writeString(NotificationSettings::kAdhkarRemindedKey, *m_previousReminded));
    else
        writeAdhkarRecord(storage.remove(NotificationSettings::kAdhkarRemindedKey));
    notifyChanged();
}

void UnfinishedAdhkar::reset()
{
    m_planned.reset();
    writeAdhkarRecord(m_settings.storage().remove(NotificationSettings::kAdhkarRemindedKey));
    notifyChanged();
}

} // namespace zorva
