// The worship tracker and the personal challenges as a user meets them: the
// tracker from home, the five prayers ticked with the celebration that follows,
// an own worship added, a challenge started, and a Shar'i excuse that holds back
// the reminder after an adhan.

#include "flows/flow_support.h"

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "features/challenges/challenges_screen.h"
#include "features/worship_tracker/worship_customize.h"
#include "features/worship_tracker/worship_excuse.h"
#include "features/worship_tracker/worship_tracker_screen.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "base/async.h"
#include "widgets/handed_down.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "utils/clock.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace tracker61_flow {

using namespace zorva;

namespace {

// Polls the top-level and child widgets of the whole application, because the bar need not be a
// child of the screen that raised it. The text has to match exactly, so a caller passes the
// localized sentence with its placeholders already filled. A notice that has not appeared when the
// wait runs out gives false.
bool noticeSays(const QString& text)
{
    return flow::waitFor([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* bar = dynamic_cast<NoticeBar*>(w); bar && bar->currentText() == text)
                return true;
        return false;
    });
}

// Pops one page only, so it must be called with the page to leave on top of the home navigator.
// Without a navigator it just settles.
void backHome()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// The steps build on each other: the ticks must be in the record before the adhkar can finish a
// section, and the profile must be female before the tracker is opened the second time. A screen
// that fails to open ends the flow through the menu, except the challenges, which are skipped so
// that the excuse is still tried.
void tracker61()
{
    flow::waitForHome();
    auto* screen = flow::openFromHome<WorshipTrackerScreen>(u"worship_tracker"_qs);
    flow::check(screen != nullptr, u"the worship tracker opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([&] { return screen->store().loaded(); }), u"the tracker loads the profile's record"_qs);
    flow::picture(u"tracker"_qs);

    // Read from the store's own clock, so the day asked about is the day the store logs under. The
    // same date is used again for the dhuhr alert below.
    const QDate today = screen->store().clock().now().date();
    for (const char* prayer : {"fajr", "dhuhr", "asr", "maghrib", "isha"}) {
        QAbstractButton* tile = flow::shownButton(screen, u"prayer-"_qs + QLatin1String(prayer));
        flow::click(tile, u"the prayer "_qs + QLatin1String(prayer));
        // Each tick has to reach the record before the next tile is clicked. The result is not
        // checked here, since the count after the loop fails if one is missing.
        flow::waitFor([&] { return screen->store().loggedOn(today).count(QLatin1String(prayer)) > 0; });
    }
    // An exact count, so the profile must start the day with nothing logged; a sixth entry would
    // fail it as surely as a missing prayer.
    flow::check(screen->store().record().loggedOn(today).size() == 5, u"the five prayers are logged today"_qs);
    // The prayers alone finish no section while their sunnah and adhkar wait; the
    // adhkar after asr finishes asr's, and that is celebrated.
    flow::click(flow::shownButton(screen, u"chip-adhkar_asr"_qs), u"the adhkar after asr"_qs);
    const AppLocalizations& texts = AppLocalizations::of();
    // The expected sentence is built from the localized template with asr's name put in for
    // {title}, so the comparison holds in whichever language the interface runs.
    flow::check(noticeSays(texts.worshipSectionDone().replace(u"{title}"_qs, texts.prayerName(u"asr"))),
                u"the completed asr section is celebrated"_qs);
    flow::picture(u"prayers_ticked"_qs);

    flow::click(flow::shownButton(screen, u"addWorship"_qs), u"Add worship"_qs);
    auto* editor = flow::waitShown<CustomWorshipEditor>(u"the custom worship editor"_qs);
    if (editor) {
        editor->nameField()->setText(u"Flow worship"_qs);
        editor->timesField()->setText(u"3"_qs);
        flow::picture(u"editor"_qs);
        flow::click(editor->findChild<QAbstractButton*>(u"editorSave"_qs), u"Save"_qs);
        // Any own worship satisfies this, so it proves the save only because the record starts
        // without one.
        flow::check(flow::waitFor([&] { return !screen->store().record().customs.empty(); }),
                    u"the own worship is saved"_qs);
        flow::check(flow::shownButton(screen, u"mineEdit"_qs) != nullptr, u"the own worship shows as a counter"_qs);
    }
    backHome();

    auto* challenges = flow::openFromHome<ChallengesScreen>(u"challenges"_qs);
    flow::check(challenges != nullptr, u"the challenges open from home"_qs);
    if (challenges) {
        flow::check(flow::waitFor([&] { return challenges->store().loaded(); }), u"the challenges load"_qs);
        flow::picture(u"challenges"_qs);
        QWidget* fajrCard = nullptr;
        // Several widgets can carry this object name, so the first visible one is taken. The
        // assignment inside the return keeps the card for the steps below; it stays null if the
        // wait runs out.
        flow::waitFor([&] {
            for (QWidget* w : challenges->findChildren<QWidget*>(u"challenge-seed_fajr"_qs))
                if (w->isVisible())
                    return (fajrCard = w) != nullptr;
            return false;
        });
        flow::check(fajrCard != nullptr, u"the Fajr challenge is listed"_qs);
        if (fajrCard) {
            flow::click(flow::shownButton(fajrCard, u"challengeAction"_qs), u"Start"_qs);
            flow::check(flow::waitFor([&] { return challenges->store().record().progressOf(u"seed_fajr"_qs).s; }),
                        u"the Fajr challenge is started"_qs);
            // This compares the total, not the gain: a profile starting at 0 reaches 5 with this
            // one check-in, while earlier points would fail it.
            flow::check(challenges->store().record().points == 5, u"the check-in earns five points"_qs);
            flow::picture(u"challenge_started"_qs);
        }
        backHome();
    }

    // The excuse switch is offered to women: the flow's profile becomes one.
    ProfileManager& profiles = ProfileManager::instance();
    if (const std::optional<ProfileModel> profile = profiles.activeProfile()) {
        // The change is asynchronous, so the wait below reads the active profile anew until it
        // reports the new gender. Opening the tracker earlier could show it without the excuse
        // switch.
        fireAndForget(profiles.setGender(profile->id, ProfileGender::Female), u"flow gender"_qs);
        flow::waitFor([&] {
            const std::optional<ProfileModel> now = profiles.activeProfile();
            return now && now->gender == ProfileGender::Female;
        });
    }
    // The first tracker page was popped by backHome, so its pointer must not be used again; this
    // takes the newly opened one.
    screen = flow::openFromHome<WorshipTrackerScreen>(u"worship_tracker"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    flow::waitFor([&] { return screen->store().loaded(); });
    flow::click(flow::shownButton(screen, u"excuseToggle"_qs), u"the Shar'i excuse toggle"_qs);
    flow::check(flow::waitFor([&] { return screen->store().settings().excuse.isOpen(); }), u"the excuse runs"_qs);
    WorshipExcuseWatch* watch = handedDown<WorshipExcuseWatch*>(flow::home()).value_or(nullptr);
    flow::check(watch != nullptr, u"the root hands the excuse watch down"_qs);
    if (watch) {
        PrayerAlert after;
        after.kind = PrayerAlertKind::postAdhan;
        after.event = PrayerEvent::dhuhr;
        after.n = 10;
        after.time = QDateTime(today, QTime(12, 40));
        PrayerAlert adhan = after;
        adhan.kind = PrayerAlertKind::adhan;
        adhan.n = 0;
        // Polled, because the watch may learn of the excuse later than the store does.
        flow::check(flow::waitFor([&] { return watch->holdsBack(after); }),
                    u"a reminder after today's dhuhr adhan is held back"_qs);
        // Asked once and only after the reminder was held back. By then the watch knows of the
        // excuse, so a false here means that the adhan is exempt and not that the excuse is still
        // unknown.
        flow::check(!watch->holdsBack(adhan), u"the adhan itself is not held back"_qs);
    }
    flow::picture(u"excuse"_qs);
    // The same button ends the excuse, so the flow does not leave one open in the profile.
    flow::click(flow::shownButton(screen, u"excuseToggle"_qs), u"the Shar'i excuse toggle again"_qs);
    flow::check(flow::waitFor([&] { return !screen->store().settings().excuse.isOpen(); }), u"the excuse ends"_qs);
    backHome();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tracker61", tracker61);

} // namespace tracker61_flow
