// Similar verses as a user meets them: the browse screen from home, by surah and
// by juz, a juz's list; then in the mushaf, an ayah's menu row that opens the
// list of its look-alikes and brings the reader to one of them.

#include "flows/flow_support.h"

#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mutashabihat/mutashabihat_catalog.h"
#include "features/mutashabihat/mutashabihat_screen.h"
#include "features/quiz/quiz_hub_screen.h"
#include "features/quiz/quiz_round_screen.h"
#include "features/quiz/quiz_store.h"
#include "profiles/profile_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/ui/ayah_menu_dialog.h"

#include <QAbstractButton>
#include <QTest>

namespace similar59_flow {

using namespace zorva;

namespace {

// Waits for the top page to be a T. The pointer is set again on each poll, so after a timeout it
// holds the last result, null when another page or no navigator was there.
template <typename T>
T* topOf()
{
    T* top = nullptr;
    flow::waitFor([&] { return (top = flow::homeNavigator() ? qobject_cast<T*>(flow::homeNavigator()->top()) : nullptr); });
    return top;
}

// Clicks the tile's tap area, the child that takes the press, and returns without waiting. The
// caller waits for the round with topOf<QuizRoundScreen>().
void fireAndForgetRound(QuizScreen* hub)
{
    auto* tile = hub->findChild<ZorvaActionTile*>(u"quizMode_2"_qs);
    flow::click(tile ? tile->tapArea() : nullptr, u"Which juz?"_qs);
}

// Waits for loading to end, not for ready to come. A page that finishes in some other body thus
// gives false at once instead of using up the 60 seconds.
bool ready(MutashabihatLoadingPage* page)
{
    return flow::waitFor([&] { return page->body() != MutashabihatLoadingPage::Body::loading; }, 60000)
           && page->body() == MutashabihatLoadingPage::Body::ready;
}

// Takes off one page and lets the one below settle, so callers use it once for each page they
// opened.
void back()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

void browseFromHome()
{
    auto* screen = flow::openFromHome<MutashabihatScreen>(u"quran_mutashabihat"_qs);
    flow::check(screen != nullptr, u"the similar verses open from home"_qs);
    if (!screen)
        return;
    flow::check(ready(screen), u"the links of the whole Quran are built"_qs);
    flow::settle();
    flow::picture(u"browse"_qs);
    auto* mode = screen->findChild<ZorvaSegmented*>(u"mutashabihatBrowseMode"_qs);
    flow::check(mode != nullptr, u"the browse screen offers surahs and juz'"_qs);
    // Segments count from 0, so segment 1 is the second choice, the juz'.
    if (mode)
        flow::click(mode->segment(1), u"Juz'"_qs);
    flow::check(flow::waitFor([&] { return screen->browse() == MutashabihatScreen::Browse::juz; }),
                u"the juz' are listed"_qs);
    flow::settle();
    flow::picture(u"juz"_qs);
    flow::click(flow::shownButton(screen, u"mutashabihatRow_1"_qs), u"juz 1"_qs);
    auto* list = topOf<MutashabihatListScreen>();
    flow::check(list != nullptr && ready(list), u"juz 1's similar verses are listed"_qs);
    flow::settle();
    flow::picture(u"juz_list"_qs);
    // Two steps back, first from juz 1's list to the browse screen, then to home, where
    // quizRound() needs to start.
    back();
    back();
}

void fromTheReader()
{
    MushafScreen* mushaf = flow::openMushafFromHome();
    if (!mushaf)
        return;
    mushafcore::QuranCtrl& quran = mushafcore::QuranLibrary::quranCtrl();
    mushafcore::AyahModel ayah;
    // Surahs are indexed from 0, so [1] is al-Baqarah. The ayah is matched by its number in the
    // surah, so nothing depends on where it sits in the list.
    for (const mushafcore::AyahModel& candidate : quran.surahs()[1].ayahs)
        if (candidate.numberInSurah == 48)
            ayah = candidate;
    mushafcore::QuranLibrary::jumpToPage(ayah.page());
    flow::settle(800);
    mushafcore::AyahMenuArgs args;
    // The menu is opened by a direct call and not a press on the page, so it needs a tap point
    // made up for it: the reader's centre, in global coordinates.
    args.ayah = ayah;
    args.tapPosition = mushaf->mapToGlobal(mushaf->rect().center());
    args.opener = mushaf;
    auto* menu = mushafcore::AyahMenuDialog::showAyahMenuDialog(quran, mushafcore::BookmarksCtrl::instance(), args);
    flow::check(menu != nullptr, u"the ayah menu of 2:48 opens"_qs);
    if (!menu)
        return;
    // The row shows its count once the links are built; it is the row to take.
    const mushafcore::AyahCountLabels labels = mushafcore::MutashabihatHost::labels(mushaf);
    // The count is not known beforehand, so each poll tries the labels for 1 to 40 until one
    // matches a row. Before the links are built none matches and the poll repeats. The first
    // success ends the wait, so the row is triggered once; a count above 40 would not be found.
    const bool triggered = flow::waitFor([&] {
        for (int n = 1; n <= 40; ++n)
            if (menu->trigger(labels.countLabel(n)))
                return true;
        return false;
    }, 60000);
    flow::check(triggered, u"the menu shows the count of 2:48's similar verses and opens them"_qs);
    // fromMushaf() tells this list from the one opened by the browse screen, and it is what should
    // make "open" return to the reader already there.
    auto* list = topOf<MutashabihatListScreen>();
    flow::check(list != nullptr && list->fromMushaf() && ready(list), u"the ayah's similar verses are listed"_qs);
    if (!list)
        return;
    flow::settle();
    flow::picture(u"ayah_list"_qs);
    flow::click(flow::shownButton(list, u"mutashabihatOpen_2_123"_qs), u"Open in the mushaf on 2:123"_qs);
    // The top page must be the reader again before its page number means anything.
    flow::check(flow::waitFor([] { return qobject_cast<MushafScreen*>(flow::homeNavigator()->top()) != nullptr; }),
                u"the list closes and the reader is back"_qs);
    // Page numbers count from 1 and currentPage() from 0, hence the + 1 in the check below. For a
    // target of 19, a currentPage() of 17, 18 or 19 passes.
    int target = 0;
    for (const mushafcore::AyahModel& candidate : quran.surahs()[1].ayahs)
        if (candidate.numberInSurah == 123)
            target = candidate.page();
    // In the open book the spread of two pages may start on the page before.
    flow::check(flow::waitFor([&] { return std::abs(quran.currentPage() + 1 - target) <= 1; }), u"the reader shows the page of 2:123"_qs);
    flow::settle(800);
    flow::picture(u"reader_at_2_123"_qs);
    back();
}

// A which-juz round: right, right, right, wrong, right earns 10 + 12 + 14 + 0 + 10.
void quizRound()
{
    auto* hub = flow::openFromHome<QuizScreen>(u"quran_quiz"_qs);
    flow::check(hub != nullptr, u"the quiz opens from home"_qs);
    if (!hub)
        return;
    flow::check(flow::waitFor([&] { return hub->body() == QuizScreen::Body::hub; }, 60000), u"the quiz is prepared"_qs);
    // The hub may already hold points, so the end of the round is compared with this value plus 46
    // and not with 46 alone.
    const int before = hub->points();
    flow::settle();
    flow::picture(u"quiz_hub"_qs);
    auto* tile = hub->findChild<QWidget*>(u"quizMode_2"_qs);
    flow::check(tile != nullptr, u"the which-juz tile"_qs);
    if (!tile)
        return;
    fireAndForgetRound(hub);
    auto* round = topOf<QuizRoundScreen>();
    flow::check(round != nullptr, u"a round starts"_qs);
    if (!round)
        return;
    // Three right answers in a row raise the award by 2 each time, the wrong one earns nothing and
    // breaks the run, and the last starts again at 10: 10 + 12 + 14 + 0 + 10 = 46.
    const bool script[] = {true, true, true, false, true};
    for (size_t i = 0; i < std::size(script); ++i) {
        const QuizQuestion& q = round->question();
        // A wrong pick is the option after the right one, wrapping at the end: with four options
        // and the right one at 3, it is 0. It differs from the right one whenever there are at
        // least two options.
        const int pick = script[i] ? q.correctIndex : (q.correctIndex + 1) % int(q.options.size());
        flow::click(flow::shownButton(round, QStringLiteral("quizChoice_%1").arg(pick)), u"an answer"_qs);
        flow::waitFor([&] { return round->chosen().has_value(); });
        if (i == 3)
            flow::picture(u"quiz_wrong_answer"_qs);
        // No Next after the fifth answer: the points are checked while that question is still up,
        // and the loop below starts by moving on from it.
        if (i + 1 < std::size(script))
            flow::click(flow::shownButton(round, u"quizNext"_qs), u"Next"_qs);
    }
    flow::check(round->points() == 46, QStringLiteral("the round earned 46 points (got %1)").arg(round->points()));
    // The rest of the round wrong; Next shows only once a question is answered, so
    // each Next waits for the round to move on rather than for a button not yet there.
    while (!round->finished()) {
        // Skipped on the first turn, where the fifth question is already answered. From then on
        // each answer is wrong and adds nothing, so the total stays at 46 to the end.
        if (!round->chosen())
            flow::click(flow::shownButton(round, QStringLiteral("quizChoice_%1").arg((round->question().correctIndex + 1) % int(round->question().options.size()))), u"a wrong answer"_qs);
        flow::waitFor([&] { return round->chosen().has_value(); });
        // Noted before the click, so that either a new index or the end of the round shows that
        // Next worked. The last question has no following index, hence finished().
        const int answered = round->index();
        flow::click(flow::shownButton(round, u"quizNext"_qs), u"Next"_qs);
        flow::check(flow::waitFor([&] { return round->finished() || round->index() != answered; }),
                    u"Next moves the round on"_qs);
    }
    flow::check(flow::waitFor([&] { return round->findChild<QWidget*>(u"quizVerdict"_qs) != nullptr; }),
                u"the round's result is shown"_qs);
    flow::settle();
    flow::picture(u"quiz_result"_qs);
    flow::click(flow::shownButton(round, u"quizDone"_qs), u"Done"_qs);
    // The hub stayed under the round the whole time, so its pointer is still good and its points
    // must have been refreshed by the finished round.
    flow::check(flow::waitFor([&] { return hub->points() == before + 46; }), u"the hub shows the 46 new points"_qs);
    flow::picture(u"quiz_hub_after"_qs);
    back();
}

// Each part starts from home and returns there, so their order can change, as long as
// waitForHome() stays first and the menu exit last.
void similar59()
{
    flow::waitForHome();
    browseFromHome();
    quizRound();
    fromTheReader();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("similar59", similar59);

} // namespace similar59_flow
