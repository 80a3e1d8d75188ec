// The global search as a user meets it: the search button on home, a word
// typed, the ayat that hold it listed, and one of them opened in the mushaf.

#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "app/home/home_shell.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/search/quran_search_source.h"
#include "features/search/search_screen.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/page_view_build.h"
#include "widgets/zorva_navigator.h"

#include <QLineEdit>

namespace search60_flow {

using namespace zorva;
using namespace flow;

namespace {

// A failed check() does not stop the flow, so each pointer used later has its own guard. Those
// early exits still leave through the menu, so the app closes in the usual way.
void search60()
{
    waitForHome();
    HomeShell* shell = home();
    check(shell && shell->cornerButton(QStringLiteral("search")), QStringLiteral("home shows the search button"));
    if (!shell || !shell->cornerButton(QStringLiteral("search")))
        return quitFromTheMenu();
    click(shell->cornerButton(QStringLiteral("search")), QStringLiteral("the search button"));
    auto* screen = awaitWidget<SearchScreen>();
    check(screen != nullptr, QStringLiteral("the search screen opens"));
    if (!screen)
        return quitFromTheMenu();
    // Indexing covers the whole Quran, hence the limit of 60 seconds. The word is entered only
    // once warming is over, so the wait for tiles measures the search alone.
    check(waitFor([&] { return !screen->warming(); }, 60000), QStringLiteral("the Quran is indexed"));

    screen->field()->setText(QStringLiteral(u"والنهار"));
    check(waitFor([&] { return !screen->tiles().isEmpty(); }), QStringLiteral("typing a word lists ayat"));
    check(!screen->results().isEmpty() && screen->results().front().category == SearchCategory::ayah,
          QStringLiteral("the ayat section comes first"));
    settle();
    picture(QStringLiteral("results"));

    SearchHitTile* first = screen->tiles().front();
    // any_cast throws if the hit holds another type, so this relies on the first tile being an
    // ayah, as the section check above expects. The number is read before the click leaves this
    // screen.
    const int ayah = std::any_cast<SearchAyahRef>(first->hit().ref).number;
    click(first, QStringLiteral("the first ayah"));
    MushafScreen* mushaf = nullptr;
    // The cast gives null until the top page is a mushaf, so the search screen still on top does
    // not end the wait.
    check(waitFor([&] {
              return (mushaf = homeNavigator() ? qobject_cast<MushafScreen*>(homeNavigator()->top()) : nullptr);
          }),
          QStringLiteral("the ayah opens the mushaf"));
    // Al-Baqarah 164 (the Quran's ayah 171) is on page 25 of the built-in print.
    check(ayah == 171, QStringLiteral("the first hit is the first ayah in Quran order"));
    // currentPage in this state counts from 1, unlike pageIndex() below, which counts from 0:
    // index 24 is page 25.
    check(waitFor([] { return mushafcore::QuranLibrary::quranCtrl().state().currentPage.get() == 25; }),
          QStringLiteral("the mushaf shows the ayah's page"));
    // The controller can name the page before it is drawn, and several page views may exist at
    // once. One view must therefore be visible, on page 25 and ready.
    check(waitFor([] {
              for (mushafcore::PageViewBuild* view : mainWindow()->findChildren<mushafcore::PageViewBuild*>())
                  if (view->isVisible() && view->pageIndex() + 1 == 25 && view->isReady())
                      return true;
              return false;
          }),
          QStringLiteral("the ayah's page is drawn"));
    settle(1500);
    picture(QStringLiteral("mushaf"));

    // Comparing with the pointer kept from the start shows that the same search screen was waiting
    // under the mushaf, not a new one. The second pop then leaves it for home.
    homeNavigator()->pop();
    check(waitFor([&] { return homeNavigator()->top() == screen; }), QStringLiteral("back returns to the results"));
    check(!screen->tiles().isEmpty(), QStringLiteral("the results are still there"));
    homeNavigator()->pop();
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("search60", search60);

} // namespace search60_flow
