// Tadabbur reflections reached from the reader by a user who has not signed in:
// the ayah menu's tadabbur row opens the surah on the sign-in card with its
// methods, and signing in there brings the cards. Against a loopback gateway
// that serves neutral placeholder cards.

#include "flows/flow_support.h"

#include "content/live/zorva_accounts.h"
#include "features/account/zorva_sign_in.h"
#include "features/tadabbur/tadabbur_screens.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "support/live_gateway_server.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>

namespace tadabburreader_flow {

using namespace zorva;

namespace {

// Given both to addAccount and to browserSigningIn, so the sign-in ends on an account the server
// already knows.
const QString kReaderUid = u"flow-tadabbur-signed-out"_qs;

// One JSON array of two cards, used unchanged for every surah.
const QString kPlaceholderCards = QStringLiteral(R"([
    {"i": 1, "k": 0, "f": 1, "t": 7, "x": "Placeholder reflection."},
    {"i": 2, "k": 1, "f": 1, "t": 7, "x": "Placeholder action"}
])");

// The static is built on the first call and lives until the process exits, so the server outlives
// tadabburreader(), whose session is handed a reference to it.
zorva::test::LiveGatewayServer* gatewayServer()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

void tadabburreader()
{
    flow::waitForHome();
    zorva::test::LiveGatewayServer& server = *gatewayServer();
    server.addAccount({kReaderUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    // Surahs 1 to 114 all get cards, so the flow need not know which surah the ayah under its tap
    // belongs to.
    for (int surah = 1; surah <= 114; ++surah)
        server.tadabbur().items.insert(surah, kPlaceholderCards);
    ZorvaAccountSession* session = flow::loopbackSession(server, flow::browserSigningIn(server, kReaderUid));
    // Early exits leave through quitFromTheMenu(), as the normal end does.
    if (!session)
        return flow::quitFromTheMenu();
    // The rest depends on this starting state: with an account already signed in, the later
    // signedIn() check would pass without the button having done anything.
    flow::check(!session->signedIn(), u"the profile has not signed in"_qs);

    if (!flow::openMushafFromHome()) {
        flow::check(false, u"the mushaf opens from home"_qs);
        return flow::quitFromTheMenu();
    }
    mushafcore::AyahMenuDialog* menu = flow::openAyahMenuOnShownPage(0.25);
    flow::check(menu != nullptr, u"the ayah menu opens on the shown page"_qs);
    if (!menu)
        return flow::quitFromTheMenu();
    const QString title = AppLocalizations::of().featTadabburTitle();
    QWidget* row = nullptr;
    // The menu's rows share one object name, so the accessible name tells them apart. It is
    // compared with the localized title, which keeps the search independent of the language. A
    // match is stored in row and ends the wait; hidden or disabled rows are passed over.
    flow::waitFor([&] {
        for (QWidget* candidate : menu->findChildren<QWidget*>(u"furtherRow"_qs))
            if (candidate->isVisible() && candidate->isEnabled() && candidate->accessibleName() == title)
                return (row = candidate) != nullptr;
        return false;
    });
    flow::check(row != nullptr, u"the menu shows the tadabbur row"_qs);
    if (!row)
        return flow::quitFromTheMenu();
    flow::say(u"click: the tadabbur row"_qs);
    QTest::mouseClick(row, Qt::LeftButton);
    auto* surah = flow::topPage<TadabburSurahScreen>();
    // Body::failed is the expected outcome here: the request for an account is shown through the
    // failure view.
    flow::check(surah && flow::waitFor([&] { return surah->body() == TadabburSurahScreen::Body::failed; }),
                u"the surah asks for an account first"_qs);
    auto* view = surah ? surah->findChild<TadabburFailureView*>() : nullptr;
    // The failed body alone does not give the reason, so the view is asked which form it shows.
    // The message prints -1 when there is no view.
    flow::check(view && view->shows() == TadabburFailureView::Shows::signIn,
                u"it offers to sign in (shows %1)"_qs.arg(view ? int(view->shows()) : -1));
    auto* card = surah ? surah->findChild<ZorvaSignInCard*>() : nullptr;
    flow::check(card && flow::waitFor([&] { return card->showing() == ZorvaSignInCard::Showing::Choices; }),
                u"the sign-in card offers the methods"_qs);
    flow::settle();
    flow::picture(u"tadabbur-reader-sign-in"_qs);
    // A card can only have been found through a surah screen, so surah is not null in this block.
    if (card && card->showing() == ZorvaSignInCard::Showing::Choices) {
        flow::click(flow::shownButton(card, u"google"_qs), u"Continue with Google"_qs);
        flow::check(flow::waitFor([&] { return session->signedIn(); }), u"the profile is signed in"_qs);
        // Nothing is reopened or retried: the same screen has to go from failed to cards once the
        // session is signed in.
        flow::check(flow::waitFor([&] { return surah->body() == TadabburSurahScreen::Body::cards; }),
                    u"the surah's cards load once signed in"_qs);
        flow::settle();
        flow::picture(u"tadabbur-reader-signed-in"_qs);
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tadabburreader", tadabburreader);

} // namespace tadabburreader_flow
