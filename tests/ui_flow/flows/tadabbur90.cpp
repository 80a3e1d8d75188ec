// Tadabbur reflections as a user meets them, against a loopback gateway that serves
// neutral placeholder cards: the home screen's tile, the sign-in card, the surah
// list with its counts, a surah's cards in their tabs, the heart on one card and
// that card found again in the favourites. In Arabic, then English.

#include "flows/flow_support.h"

#include "content/live/zorva_accounts.h"
#include "features/tadabbur/tadabbur_card.h"
#include "features/tadabbur/tadabbur_screens.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "profiles/profile_manager.h"
#include "support/live_gateway_server.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QTabBar>

namespace tadabbur90_flow {

using namespace zorva;

namespace {

// Used for the gateway account and for the browser that signs in, so that both mean the same user.
const QString kReaderUid = u"flow-tadabbur-reader"_qs;

// Neutral placeholder cards of surah 2, one of each kind and a second reflection.
const QString kPlaceholderCards = QStringLiteral(R"([
    {"i": 1, "k": 0, "f": 1, "t": 2, "x": "Placeholder reflection one.", "a": "Placeholder quoted text"},
    {"i": 2, "k": 0, "f": 3, "t": 3, "x": "Placeholder reflection two"},
    {"i": 3, "k": 1, "f": 4, "t": 5, "x": "Placeholder action"},
    {"i": 4, "k": 2, "f": 6, "t": 6, "x": "Placeholder guidance"},
    {"i": 5, "k": 3, "f": 7, "t": 7, "x": "word % placeholder meaning"}
])");

// Built on the first call and kept until exit. Both languages talk to this one server, which is
// why a heart set in the Arabic pass can be found again in the English one.
zorva::test::LiveGatewayServer* gatewayServer()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

// One pass from home through list, surah and favourites, and back home. The passes are not
// independent: the second one counts on the card marked by the first.
void readAndMark(ZorvaAccountSession& session, const QString& lang)
{
    auto* list = flow::openFromHome<TadabburScreen>(u"tadabbur"_qs);
    flow::check(list != nullptr, u"Tadabbur reflections open from home (%1)"_qs.arg(lang));
    if (!list)
        return;
    // Runs when a pass starts signed out. Once the Arabic pass has signed in, the English one
    // begins at the list.
    if (!session.signedIn()) {
        flow::check(flow::waitFor([&] { return list->body() == TadabburScreen::Body::signIn; }),
                    u"a signed-out user is asked to sign in"_qs);
        flow::settle();
        flow::picture(u"tadabbur-sign-in-"_qs + lang);
        flow::click(flow::shownButton(list, u"google"_qs), u"Continue with Google"_qs);
        flow::check(flow::waitFor([&] { return session.signedIn(); }), u"the profile is signed in"_qs);
    }
    flow::check(flow::waitFor([&] { return list->body() == TadabburScreen::Body::list; }),
                u"the surah list shows once signed in"_qs);
    // A wait of its own, since the list body may show before the fetched counts do.
    flow::check(flow::waitFor([&] { return list->findChild<QWidget*>(u"tadabburCount"_qs) != nullptr; }),
                u"the list shows the counts of the configuration it fetched"_qs);
    flow::settle();
    flow::picture(u"tadabbur-list-"_qs + lang);

    flow::click(flow::shownButton(list, u"tadabburSurah_2"_qs), u"al-Baqarah"_qs);
    auto* surah = flow::topPage<TadabburSurahScreen>();
    // The page is tested before the wait, because the lambda reads through the pointer. The same
    // two conditions are repeated below as a guard, since a failed check does not return.
    flow::check(surah && flow::waitFor([&] { return surah->body() == TadabburSurahScreen::Body::cards; }),
                u"al-Baqarah's cards load from the service"_qs);
    if (!surah || surah->body() != TadabburSurahScreen::Body::cards)
        return;
    // The placeholder cards have k values 0 to 3, which gives four tabs. Two of them have k 0, so
    // the first tab, shown on opening, must hold two cards.
    flow::check(surah->tabs()->count() == 4 && surah->currentList()->cards().size() == 2,
                u"four tabs, the reflections first with their two cards"_qs);
    flow::settle();
    flow::picture(u"tadabbur-surah-"_qs + lang);

    // Arabic marks the first reflection, English the action.
    const bool arabic = lang == u"ar";
    // The English pass marks a card in another tab, because the first reflection already has its
    // heart from the Arabic pass and a click there would not be a new mark.
    if (!arabic) {
        surah->tabs()->setCurrentIndex(1);
        flow::settle();
    }
    // value(0) returns null for an empty list, which the check and the guard below then handle.
    TadabburCard* card = surah->currentList()->cards().value(0);
    flow::check(card != nullptr, u"the card to mark is shown"_qs);
    if (!card)
        return;
    // Taken as a value now, because the card belongs to the surah page, which is popped before the
    // key is looked for in the favourites.
    const QString key = card->entry().key();
    flow::click(card->favoriteButton()->button(), u"the heart of card "_qs + key);
    // Checked with no wait on purpose: the heart has to change with the click itself, not after an
    // answer from the server.
    flow::check(card->favoriteButton()->selected(), u"the heart fills at once"_qs);
    flow::settle();
    flow::picture(u"tadabbur-marked-"_qs + lang);

    // Returns to the surah list, since the favourites button is looked up there.
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
    flow::click(flow::shownButton(list, u"tadabburOpenFavorites"_qs), u"the favourites button"_qs);
    auto* favorites = flow::topPage<TadabburFavoritesScreen>();
    flow::check(favorites && flow::waitFor([&] { return favorites->body() == TadabburFavoritesScreen::Body::cards; }),
                u"the favourites load"_qs);
    if (!favorites || !favorites->list())
        return;
    QStringList keys;
    for (TadabburCard* shown : favorites->list()->cards())
        keys.append(shown->entry().key());
    flow::check(keys.contains(key), u"the marked card %1 is in the favourites (%2)"_qs.arg(key, lang));
    // One card after the Arabic pass, two after the English one, as the earlier mark remains. An
    // exact number also catches a card that was never marked.
    flow::check(keys.size() == (arabic ? 1 : 2), u"and only the cards marked so far"_qs);
    flow::settle();
    flow::picture(u"tadabbur-favourites-"_qs + lang);
    flow::backToHome();
}

// The reader's ayah menu leads to the cards of that ayah's surah, narrowed to it.
void fromTheAyahMenu()
{
    if (!flow::openMushafFromHome())
        return flow::check(false, u"the mushaf opens from home"_qs);
    mushafcore::AyahMenuDialog* menu = flow::openAyahMenuOnShownPage(0.25);
    flow::check(menu != nullptr, u"the ayah menu opens on the shown page"_qs);
    if (!menu)
        return;
    // Taken in the language now in use, the one the menu was built in, because the row is found by
    // this text.
    const QString title = AppLocalizations::of().featTadabburTitle();
    QWidget* row = nullptr;
    flow::waitFor([&] {
        // Several rows share the name furtherRow, so the accessible name picks the right one. It
        // must equal the title exactly, so a row with anything added to its text does not match.
        // Hidden or disabled rows are passed over until a later poll.
        for (QWidget* candidate : menu->findChildren<QWidget*>(u"furtherRow"_qs))
            if (candidate->isVisible() && candidate->isEnabled() && candidate->accessibleName() == title)
                return (row = candidate) != nullptr;
        return false;
    });
    flow::check(row != nullptr, u"a surah never read shows the plain tadabbur row"_qs);
    flow::settle();
    flow::picture(u"tadabbur-ayah-menu"_qs);
    if (!row)
        return;
    flow::say(u"click: the tadabbur row"_qs);
    // The row is found as a plain QWidget and not a button, so the press is sent to it directly
    // and the step is logged by hand.
    QTest::mouseClick(row, Qt::LeftButton);
    auto* surah = flow::topPage<TadabburSurahScreen>();
    flow::check(surah && flow::waitFor([&] { return surah->body() == TadabburSurahScreen::Body::cards; }),
                u"the ayah's surah opens on its cards"_qs);
    // Tests that a filter is set, which separates this way in from the surah list, without
    // checking which ayah it holds.
    flow::check(surah && surah->ayahFilter().has_value(), u"narrowed to the ayah of the menu"_qs);
    flow::settle();
    flow::picture(u"tadabbur-from-reader"_qs);
    flow::backToHome();
}

void tadabbur90()
{
    flow::waitForHome();
    zorva::test::LiveGatewayServer& server = *gatewayServer();
    server.addAccount({kReaderUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    // The cards and the counts are given separately and have to be kept in step by hand: 2, 1, 1,
    // 1 are the numbers of cards with k 0, 1, 2 and 3. The list shows the counts, the surah page
    // the cards.
    server.tadabbur().items.insert(2, kPlaceholderCards);
    server.tadabbur().counts = parseJson(R"({"2": [2, 1, 1, 1]})");
    ZorvaAccountSession* session = flow::loopbackSession(server, flow::browserSigningIn(server, kReaderUid));
    if (!session)
        return flow::quitFromTheMenu();

    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        readAndMark(*session, lang);
    }
    // Runs after the loop, so the user is already signed in and the surah page can open on its
    // cards without a sign-in step. The app is still in English here.
    fromTheAyahMenu();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tadabbur90", tadabbur90);

} // namespace tadabbur90_flow
