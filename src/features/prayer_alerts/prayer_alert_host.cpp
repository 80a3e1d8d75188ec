/*
 * Turns due alerts into a sound, a system notification and a dialog, one batch at a time. A
 * scheduler change reaches onDue, which starts showAll; that takes the due alerts, ranks them and
 * waits for show to finish, until nothing more is due. The coroutines can outlive the widget, so
 * they test a QPointer to it after a wait before they touch its members again. Separately,
 * holdForAlerts passes on whether any alert is still upcoming, and the destructor releases that
 * hold.
 */
#include "features/prayer_alerts/prayer_alert_host.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_alerts/prayer_alert_notice.h"
#include "features/prayer_alerts/prayer_alert_scheduler.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"

#include <QPointer>

namespace zorva {

PrayerAlertHost::PrayerAlertHost(Services services, QWidget* parent)
    : RootChainLink(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("prayerAlertHost"));
    connect(&m_services.scheduler, &Observable::changed, this, &PrayerAlertHost::onDue);
    connect(&m_services.scheduler.upcoming(), &Observable::changed, this, &PrayerAlertHost::holdForAlerts);
    holdForAlerts();
    // Alerts that fell due before the chain was built are shown after its first frame.
    QMetaObject::invokeMethod(this, &PrayerAlertHost::onDue, Qt::QueuedConnection);
}

PrayerAlertHost::~PrayerAlertHost()
{
    // Cut first, so that no change of the upcoming alerts can switch the hold on again after it is
    // released below.
    disconnect(&m_services.scheduler.upcoming(), nullptr, this, nullptr);
    if (m_services.holdForAlerts)
        m_services.holdForAlerts(false);
    disconnect(&m_services.scheduler, nullptr, this, nullptr);
    // The open notice follows the player: it goes with it.
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(window()))
        if (dialog->content() && dialog->content()->inherits("zorva::PrayerAlertNotice"))
            dialog->dismiss();
}

void PrayerAlertHost::holdForAlerts()
{
    if (m_services.holdForAlerts)
        m_services.holdForAlerts(!m_services.scheduler.upcoming().value().empty());
}

PrayerSoundPlayer& PrayerAlertHost::soundPlayer()
{
    if (!m_player)
        m_player = prayerSoundPlayerFactory()();
    return *m_player;
}

void PrayerAlertHost::onDue()
{
    if (!m_services.scheduler.hasDue())
        return;
    // The open batch is left alone: the new alerts stay with the scheduler until showAll comes
    // round again, and the notice can follow the raised counter.
    if (m_showing) {
        m_arrivals.setValue(m_arrivals.value() + 1);
        return;
    }
    fireAndForget(showAll(), QStringLiteral("[prayer] alert not shown"));
}

QCoro::Task<> PrayerAlertHost::showAll()
{
    QPointer<PrayerAlertHost> self(this);
    PrayerAlertScheduler& scheduler = m_services.scheduler;
    m_showing = true;
    try {
        while (self && scheduler.hasDue()) {
            std::vector<PrayerAlert> alerts = scheduler.takeDue();
            sortByRank(alerts);
            QCoro::Task<> showing = show(std::move(alerts));
            co_await std::move(showing);
        }
    } catch (...) {
        // Cleared on failure too, or onDue would take every later alert for an arrival and none
        // would be shown.
        if (self)
            m_showing = false;
        throw;
    }
    if (self)
        m_showing = false;
}

QCoro::Task<> PrayerAlertHost::show(std::vector<PrayerAlert> alerts)
{
    QPointer<PrayerAlertHost> self(this);
    // The batch must not be empty; showAll calls this only after hasDue. The alert ranked first
    // sets the sound, its cut-off and the notification text.
    const PrayerAlert main = alerts.front();
    const AppLocalizations& l10n = AppLocalizations::of();

    std::optional<MacNoticeText> notice;
    // An unknown window state, nullopt, counts as not in front, so the notification gets its text
    // then too.
    if (m_services.shell.windowInFront() != std::optional<bool>(true)) {
        const PrayerAlertText text = prayerAlertText(l10n, main, l10n.localeName());
        notice = MacNoticeText{text.title, text.body};
    }
    QStringList ids;
    for (const PrayerAlert& alert : alerts)
        ids << QStringLiteral("alert|") + alert.key();
    fireAndForget(m_services.notifications.fired(ids, notice), QStringLiteral("[prayer] notification not posted"));

    const double volume = adhanVolumeGain(m_services.settings.volume());
    QPointer<PrayerSoundPlayer> player(&soundPlayer());
    // Read before waiting for the sound, so alerts that arrive while it starts already differ from
    // the count the notice is given.
    const int generation = m_arrivals.value();
    if (volume > 0) {
        QCoro::Task<> starting =
            player->play(main.sound, volume, main.clip, main.time.addSecs(kSoundCutOffSecs));
        co_await std::move(starting);
    }
    if (!self || !player)
        co_return;

    ZorvaDialogOptions options;
    options.maxWidth = kNoticeMaxWidth;
    ObservableValue<int>* arrivals = &m_arrivals;
    ZorvaDialog::Builder builder = [alerts, player, arrivals, generation](ZorvaDialog&) -> QWidget* {
        return new PrayerAlertNotice(
            alerts, player->playing(),
            [player] {
                if (player)
                    fireAndForget(player->stop(), QStringLiteral("[prayer] sound not stopped"));
            },
            *arrivals, generation);
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(this, std::move(builder), options);
    co_await std::move(showing);
    // Closing the notice in any way silences the alert.
    if (!self || !player)
        co_return;
    QCoro::Task<> stopping = player->stop();
    co_await std::move(stopping);
}

} // namespace zorva
