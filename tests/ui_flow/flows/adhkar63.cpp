// The morning adhkar as a user meets them: the set from home, its first dhikr
// counted through, the deck left halfway, and five minutes later on the
// application's clock the reminder to finish it. Then the set finished, which
// lets the same nudge come again, and all of it once more in English.

#include "flows/flow_support.h"
#include "flows/adhkar63_fixture.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_journal.h"
#include "features/adhkar/adhkar_screen.h"
#include "features/adhkar/adhkar_widgets.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_notice_host.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_times/prayer_settings.h"
#include "flow_clock.h"
#include "base/async.h"
#include "services/app_settings.h"
#include "support/placed_pack.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

namespace adhkar63_flow {

using namespace zorva;
using namespace std::chrono_literals;

namespace {

// This id opens the set from home, must match the pending record's setId, and looks up the title
// that the nudge has to carry.
const QString kMorning = QStringLiteral("morning_prayers");

// The toast of the nudge planned for `at`, when it is on screen; an earlier round's may still be.
std::optional<ReminderToast> adhkarNudge(const QDateTime& at)
{
    // Both the kind at the front of the id and the due time in milliseconds at its end must match.
    // The bar before the number keeps a longer number with the same tail from matching. Without a
    // host on screen the answer is empty, the same as for no toast.
    if (auto* host = flow::visibleWidget<ReminderNoticeHost>())
        for (const ReminderToast& toast : host->toasts().shown())
            if (toast.id.startsWith(u"unfinishedAdhkar|") && toast.id.endsWith(u'|' + QString::number(at.toMSecsSinceEpoch())))
                return toast;
    return std::nullopt;
}

// Null means the deck did not open, so callers test for it before going on. The language only goes
// into the message.
AdhkarDeckScreen* openMorning(const QString& lang)
{
    auto* deck = flow::openFromHome<AdhkarDeckScreen>(kMorning);
    flow::check(deck != nullptr, u"the morning adhkar open from home ("_qs + lang + u')');
    if (!deck)
        return nullptr;
    // Three is the number of items in the fixture. The total, the digits looked for in the nudge
    // and the two presses of Next further down rest on it too.
    flow::check(flow::waitFor([deck] { return deck->deck().loaded() && deck->deck().items().size() == 3; }),
                u"the deck shows the placed set's three dhikrs"_qs);
    flow::settle();
    return deck;
}

// Depth 1 means that only home is left on the navigator. After this the round takes a new pointer
// from openMorning instead of using the old deck.
void leave(AdhkarDeckScreen* deck)
{
    flow::click(flow::shownButton(deck, u"pageBack"_qs), u"the deck's back button"_qs);
    flow::check(flow::waitFor([] { return flow::homeNavigator() && flow::homeNavigator()->depth() == 1; }),
                u"back on the home screen"_qs);
}

// The current dhikr saved to the journal; the notice's "Open journal" opens it over the deck.
void saveToJournal(AdhkarDeckScreen* deck, const QString& lang)
{
    using flow::check;
    DhikrJournal* journal = handedDown<DhikrJournal*>(deck).value_or(nullptr);
    check(journal != nullptr, u"the deck has a journal"_qs);
    if (!journal || deck->cards().isEmpty())
        return;
    // The key is read once, before any press, so that both presses and both waits are about the
    // same dhikr.
    const QString key = deck->cards().first()->props().dhikr.audioKey();
    // The branch below rests on isSaved, so the saved entries have to be loaded before it is
    // asked.
    check(flow::waitFor([journal] { return journal->loaded(); }), u"the journal has loaded"_qs);
    QAbstractButton* toggle = flow::shownButton(deck, u"adhkarJournal"_qs);
    if (journal->isSaved(key)) {
        // Saved in the round before: the first press takes it out.
        flow::click(toggle, u"the journal toggle (remove)"_qs);
        check(flow::waitFor([&] { return !journal->isSaved(key); }), u"the dhikr leaves the journal"_qs);
        toggle = flow::shownButton(deck, u"adhkarJournal"_qs);
    }
    flow::click(toggle, u"the journal toggle (save)"_qs);
    check(flow::waitFor([&] { return journal->isSaved(key); }), u"the dhikr is saved to the journal"_qs);
    // A notice bar whose button is hidden is passed over, so the wait ends only on a notice that
    // offers an action.
    NoticeBar* bar = flow::awaitWidget<NoticeBar>([](NoticeBar* b) { return b->actionButton()->isVisible(); });
    check(bar != nullptr, u"the saved notice offers a button"_qs);
    if (!bar)
        return;
    check(bar->actionButton()->text() == AppLocalizations::of().adhkarOpenJournal(),
          u"the button opens the journal: "_qs + bar->actionButton()->text());
    flow::settle();
    flow::picture(u"saved-"_qs + lang);
    flow::click(bar->actionButton(), u"Open journal"_qs);
    // The wait assigns this on every try; the cast gives null until the journal is the top screen,
    // and it stays null if that never happens.
    PersonalDuaJournalScreen* screen = nullptr;
    check(flow::waitFor([&] {
              return (screen = qobject_cast<PersonalDuaJournalScreen*>(flow::homeNavigator()->top())) != nullptr;
          }),
          u"the journal opens on top of the deck"_qs);
    if (!screen)
        return;
    check(screen->tab() == PersonalJournalTab::duas, u"on its duas tab"_qs);
    flow::checkSoon([screen] { return screen->findChild<QWidget*>(u"journalDuaLine"_qs) != nullptr; },
                    [] { return u"the saved dhikr is listed among the duas"_qs; });
    flow::settle();
    flow::picture(u"journal-"_qs + lang);
    flow::click(flow::shownButton(screen, u"pageBack"_qs), u"the journal's back button"_qs);
    // The same deck object must be on top again, because the round goes on to press that deck's
    // own back button.
    check(flow::waitFor([deck] { return flow::homeNavigator()->top() == deck; }), u"back at the deck"_qs);
}

void morningRound(const QString& lang)
{
    using flow::check;
    const bool arabic = lang == u"ar";
    AdhkarDeckScreen* deck = openMorning(lang);
    if (!deck)
        return;
    flow::picture(u"deck-"_qs + lang);

    // The first dhikr is said three times; Space counts it where the deck has the keyboard.
    check(flow::waitFor([deck] { return deck->focusArea()->hasFocus(); }), u"the deck has the keyboard"_qs);
    // Three presses match the "repeat" of 3 that the fixture gives its first item.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(deck->focusArea(), Qt::Key_Space);
    // This is checked with no wait, so the count has to be up to date as soon as the key presses
    // return.
    check(deck->deck().countOf(0) == 3, u"three presses count the first dhikr through"_qs);
    // Positions count from 0, so 1 is the second dhikr. The turn must also be over before the
    // picture and the journal press.
    check(flow::waitFor([deck] { return deck->deck().current() == 1 && !deck->deck().turning(); }),
          u"a counted dhikr moves on to the second by itself"_qs);
    flow::settle();
    flow::picture(u"halfway-"_qs + lang);
    const auto& pending = UnfinishedAdhkar::instance().pending();
    check(pending && pending->setId == kMorning && pending->index == 1 && pending->total == 3,
          u"the deck reports the second of three dhikrs"_qs);

    saveToJournal(deck, lang);

    // Read before the back button is pressed, so the time spent leaving counts towards the delay;
    // the five seconds either way below leave room for it.
    const QDateTime leftAt = flow::appClock().now();
    leave(deck);
    // A copy, because its due time is still needed to find the toast once the reminder has fired.
    const std::optional<PlannedReminder> planned = UnfinishedAdhkar::instance().planned();
    check(planned.has_value(), u"leaving halfway plans the nudge"_qs);
    if (!planned)
        return;
    // On the application's clock, which runs ahead of the wall clock after the first round.
    const qint64 delay = leftAt.secsTo(planned->at);
    check(delay >= UnfinishedAdhkar::kDelaySecs - 5 && delay <= UnfinishedAdhkar::kDelaySecs + 5,
          u"the nudge is due five minutes after leaving, not "_qs + QString::number(delay) + u" s"_qs);
    // An early nudge gets time to appear first; looking for it at once could pass merely because
    // it had not been drawn yet.
    flow::settle(1500);
    check(!adhkarNudge(planned->at), u"no nudge before its time"_qs);

    // The ten seconds go past the five allowed above: a nudge planned at leaving + delay + 5 is
    // due by now, as the clock reads at least leaving + delay + 10.
    flow::appClock().advance(std::chrono::seconds(UnfinishedAdhkar::kDelaySecs) + 10s);
    std::optional<ReminderToast> nudge;
    check(flow::waitFor([&] { return (nudge = adhkarNudge(planned->at)).has_value(); }),
          u"five minutes on, the unfinished-adhkar nudge shows"_qs);
    if (nudge) {
        const ReminderToast& toast = *nudge;
        check(toast.title.contains(AdhkarDeckSpec::forSet(kMorning).title),
              u"the nudge names the set: "_qs + toast.title);
        // The pending index 1 is shown to the user as 2, of 3, in the digits of the interface's
        // language.
        check(toast.body.contains(arabicDigits(2, arabic)) && toast.body.contains(arabicDigits(3, arabic)),
              u"the nudge says where the user stopped: "_qs + toast.body);
    }
    flow::settle();
    flow::picture(u"nudge-"_qs + lang);

    // Coming back and reaching the last dhikr finishes the set, so it may be nudged again.
    deck = openMorning(lang);
    if (!deck)
        return;
    // The reopened deck is expected to start at the first dhikr again, not where it was left: step
    // 0 leads to position 1 and step 1 to position 2, the last of three.
    for (int step = 0; step < 2; ++step) {
        QAbstractButton* next = flow::shownButton(deck, u"adhkarNext"_qs);
        flow::click(next, u"Next"_qs);
        check(flow::waitFor([deck, step] { return deck->deck().current() == step + 1 && !deck->deck().turning(); }),
              u"Next turns to the following dhikr"_qs);
    }
    // The second round depends on this, since it expects a nudge for the same set.
    check(flow::waitFor([] {
              return !NotificationSettings::instance().storage().readString(NotificationSettings::kAdhkarRemindedKey).has_value();
          }),
          u"reaching the last dhikr clears the record of the nudged set"_qs);
    check(!UnfinishedAdhkar::instance().planned(), u"nothing is left planned"_qs);
    flow::picture(u"last-"_qs + lang);
    leave(deck);
    // The counterpart of leaving halfway, where the same back button had to plan a nudge.
    check(!UnfinishedAdhkar::instance().planned(), u"leaving a finished set plans nothing"_qs);
}

void adhkar63()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    flow::adhkar63::placeMorningSet(*root);

    // The user's reminders on, as the notification centre's main switch puts them.
    fireAndForget(NotificationSettings::instance().setEnabled(true), u"flow reminders"_qs);
    // setEnabled is started without being waited for, so the round may begin only once the
    // reminder is seen to be on.
    check(flow::waitFor([] { return NotificationSettings::instance().fires(ReminderKind::unfinishedAdhkar); }),
          u"the unfinished-adhkar reminder is on"_qs);

    // No locale is set before this round, so it relies on the application starting in Arabic.
    morningRound(u"ar"_qs);

    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    // This round inherits the first one's state: the dhikr may already be in the journal, the
    // clock is ahead, and the earlier toast may still be up.
    morningRound(u"en"_qs);
    // Reached even when a round returns early, so the application is still closed through its
    // menu.
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("adhkar63", adhkar63);

} // namespace adhkar63_flow
