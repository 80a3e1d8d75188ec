// The morning-adhkar reminder as a user meets it: on the application's clock it
// comes as a toast with its chime and an "Open" button that opens the morning
// adhkar; the next morning, while a surah is recited, the same reminder shows
// without the chime. The first morning in Arabic, the second in English.

#include "flows/flow_support.h"
#include "flows/adhkar63_fixture.h"
#include "flows/loopback_recitation.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_screen.h"
#include "features/listening/listening_screen.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_notice_host.h"
#include "features/notification_center/reminder_scheduler.h"
#include "features/notification_center/reminder_text.h"
#include "features/prayer_times/prayer_settings.h"
#include "flow_clock.h"
#include "services/app_settings.h"
#include "support/fake_sound_player.h"
#include "support/placed_pack.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/readers_constants.h"

#include <QAbstractButton>

namespace reminders82_flow {

using namespace zorva;
using namespace std::chrono_literals;

namespace {

// What the reminders sounded, as "<asset> at <volume>".
QStringList& reminders82Sounds()
{
    static QStringList sounds;
    return sounds;
}

int reminders82Chimes()
{
    return int(reminders82Sounds().filter(QString::fromLatin1(kReminderChime)).size());
}

// The host in the root chain, whether or not a screen covers it.
ReminderNoticeHost* reminders82Host()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* host = qobject_cast<ReminderNoticeHost*>(widget))
            return host;
    return nullptr;
}

// The scheduler goes with the root, inside the window.
ReminderScheduler* reminders82Scheduler()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* scheduler = window->findChild<ReminderScheduler*>())
            return scheduler;
    return nullptr;
}

// The next morning-adhkar reminder the scheduler has planned.
std::optional<PlannedReminder> nextMorningReminder()
{
    ReminderScheduler* scheduler = reminders82Scheduler();
    if (!scheduler)
        return std::nullopt;
    const QDateTime now = flow::appClock().now();
    for (const PlannedReminder& reminder : scheduler->upcoming().value())
        if (reminder.message.kind == ReminderKind::morningAdhkar && reminder.at > now)
            return reminder;
    return std::nullopt;
}

// The reminder's toast and its card, once the clock has been moved to its time.
QWidget* bringMorningReminder(const QString& lang)
{
    using flow::check;
    std::optional<PlannedReminder> next;
    check(flow::waitFor([&] { return (next = nextMorningReminder()).has_value(); }),
          u"a morning-adhkar reminder is planned ("_qs + lang + u')');
    if (!next) {
        ReminderScheduler* scheduler = reminders82Scheduler();
        QStringList kinds;
        if (scheduler)
            for (const PlannedReminder& reminder : scheduler->upcoming().value())
                kinds << reminder.key();
        flow::say(u"planned: "_qs + (scheduler ? kinds.join(u", "_qs) : u"no scheduler"_qs));
        return nullptr;
    }
    const qint64 ahead = flow::appClock().now().msecsTo(next->at);
    flow::appClock().advance(std::chrono::milliseconds(ahead) + 5s);
    const QString id = next->key();
    QWidget* card = nullptr;
    const bool shown = flow::waitFor([&] {
        auto* host = reminders82Host();
        if (!host)
            return false;
        // Spacing may move a reminder after it was read: follow it to its time.
        if (ReminderScheduler* scheduler = reminders82Scheduler())
            for (const PlannedReminder& reminder : scheduler->upcoming().value())
                if (reminder.key() == id && reminder.at > flow::appClock().now())
                    flow::appClock().advance(std::chrono::milliseconds(flow::appClock().now().msecsTo(reminder.at)) + 5s);
        for (const ReminderToast& toast : host->toasts().shown())
            if (toast.id == id)
                for (QWidget* candidate : host->layer()->findChildren<QWidget*>(u"reminderCard"_qs))
                    if (candidate->isVisible() && candidate->accessibleName() == toast.title)
                        card = candidate;
        return card != nullptr;
    });
    if (!shown) {
        QStringList ids;
        if (auto* host = reminders82Host())
            for (const ReminderToast& toast : host->toasts().shown())
                ids << toast.id;
        QStringList planned;
        if (ReminderScheduler* scheduler = reminders82Scheduler())
            for (const PlannedReminder& reminder : scheduler->upcoming().value())
                planned << reminder.key() + u'@' + reminder.at.toString(Qt::ISODate);
        flow::say(u"host "_qs + (reminders82Host() ? (reminders82Host()->isVisible() ? u"shown"_qs : u"hidden"_qs) : u"none"_qs) + u"; shown toasts: "_qs + ids.join(u", "_qs) + u"; waited for "_qs + id + u" at "_qs +
                  flow::appClock().now().toString(Qt::ISODate) + u"; planned "_qs + planned.join(u", "_qs));
    }
    check(shown, u"at its time the morning-adhkar reminder shows as a toast"_qs);
    flow::settle();
    return card;
}

void openedFromTheToast(QWidget* card)
{
    using flow::check;
    auto* open = card->findChild<QAbstractButton*>(u"reminderOpen"_qs);
    check(open != nullptr, u"the toast has an Open button"_qs);
    if (!open)
        return;
    flow::click(open, u"the toast's Open"_qs);
    AdhkarDeckScreen* deck = nullptr;
    check(flow::waitFor([&] {
              ZorvaNavigator* navigator = flow::homeNavigator();
              return (deck = navigator ? qobject_cast<AdhkarDeckScreen*>(navigator->top()) : nullptr) != nullptr;
          }),
          u"Open opens the adhkar deck"_qs);
    if (!deck)
        return;
    check(flow::waitFor([deck] { return deck->deck().loaded() && deck->deck().items().size() == 3; }),
          u"the deck shows the morning set"_qs);
    flow::settle();
    flow::picture(u"deck-from-reminder"_qs);
    flow::click(flow::shownButton(deck, u"pageBack"_qs), u"the deck's back button"_qs);
    check(flow::waitFor([] { return flow::homeNavigator()->depth() == 1; }), u"back on the home screen"_qs);
}

// A surah recited from the listening screen, which then goes; the recitation plays on.
bool reciteASurah()
{
    using flow::check;
    const QByteArray clip = flow::standInRecitationClip();
    check(!clip.isEmpty(), u"the stand-in clip is read"_qs);
    if (clip.isEmpty() || !flow::recitationOverLoopback(clip))
        return false;
    auto* screen = flow::openFromHome<ListeningScreen>(u"listening"_qs);
    check(screen != nullptr, u"Listen opens from home"_qs);
    if (!screen)
        return false;
    check(flow::waitFor([&] { return screen->view() == u"ready"; }), u"the listening screen is ready"_qs);
    if (!flow::tapSurahOf(*screen, mushafcore::ReadersConstants::activeSurah().at(0), 1))
        return false;
    const bool playing = flow::waitFor([] {
        return mushafcore::AudioCtrl::instance() && mushafcore::AudioCtrl::instance()->state().playing.get();
    });
    check(playing, u"surah 1 is recited"_qs);
    // Home again, as the title bar's back arrow takes the user; the recitation plays on.
    flow::homeNavigator()->popToHome();
    check(flow::waitFor([] { return flow::homeNavigator()->depth() == 1; }), u"back on the home screen"_qs);
    return playing;
}

void reminders82()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    flow::adhkar63::placeMorningSet(*root);

    // A city, as the city picker sets it: the adhkar reminders follow its prayer times.
    fireAndForget(PrayerSettings::instance().setPlace(PrayerPlace{.name = u"Makkah"_qs, .country = u"SA"_qs,
                                                                  .lat = 21.4225, .lng = 39.8262}),
                  u"flow place"_qs);
    check(flow::waitFor([] { return PrayerSettings::instance().place().has_value(); }), u"the city is set"_qs);

    // The reminders' sounds are noted, not played: this machine has no sound card.
    prayerSoundPlayerFactory() = [] { return std::make_unique<test::FakeSoundPlayer>(reminders82Sounds()); };
    fireAndForget(NotificationSettings::instance().setEnabled(true), u"flow reminders"_qs);
    check(flow::waitFor([] { return NotificationSettings::instance().fires(ReminderKind::morningAdhkar); }),
          u"the morning-adhkar reminder is on"_qs);
    check(NotificationSettings::instance().sound(), u"reminders sound"_qs);

    // The first morning, in Arabic: a chime, and Open opens the set.
    QWidget* card = bringMorningReminder(u"ar"_qs);
    if (!card)
        return flow::quitFromTheMenu();
    check(flow::waitFor([] { return reminders82Chimes() == 1; }), u"the reminder chimes: "_qs + reminders82Sounds().join(u", "_qs));
    flow::picture(u"toast-ar"_qs);
    openedFromTheToast(card);

    // The next morning, in English, while a surah is recited: the toast without its chime.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    if (!reciteASurah())
        return flow::quitFromTheMenu();
    const int chimesBefore = reminders82Chimes();
    card = bringMorningReminder(u"en"_qs);
    if (card) {
        check(mushafcore::AudioCtrl::instance()->state().playing.get(), u"the surah still plays"_qs);
        flow::settle(1000);
        check(reminders82Chimes() == chimesBefore,
              u"no chime while the recitation plays: "_qs + reminders82Sounds().join(u", "_qs));
        check(card->findChild<QAbstractButton*>(u"reminderOpen"_qs) != nullptr, u"the toast still offers Open"_qs);
        flow::picture(u"toast-reciting-en"_qs);
    }
    if (mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance()) {
        audio->state().playing.set(false);
        audio->player().stop();
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("reminders82", reminders82);

} // namespace reminders82_flow
