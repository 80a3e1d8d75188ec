// The invitation pages as a user meets them, over a pack of placeholder pages that
// an earlier download left in this user's pack folder: the languages from the home
// screen, a right-to-left page (Urdu) and a left-to-right one (English), each with
// its topics and the testimony topic's article, in Arabic and then in English.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_root.h"
#include "features/dawah/dawah_content.h"
#include "features/dawah/dawah_fixture.h"
#include "features/dawah/dawah_screens.h"
#include "support/placed_pack.h"
#include "widgets/zorva_navigator.h"

namespace dawah96_flow {

using namespace zorva;

namespace {

// Returns whether the pack was written; a missing content root also gives false. The registry's
// scan is started without waiting, so its result is awaited through the prefix given to the pack,
// "library". A registry that does not find it in time counts as a failed check, but the function
// still returns true and the rounds run.
bool dawah96PlacePack()
{
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return false;
    QList<test::TestPackFile> files;
    // Each page goes to the path its own language entry gives, so the pack follows along if a path
    // changes there.
    for (const QString& code : {u"ur"_qs, u"en"_qs})
        files.append({dawahLanguage(code)->path(), test::dawahPlaceholderPage(code)});
    const bool placed = test::placeInstalledPack(*root, u"dawah.placeholder"_qs, {u"library"_qs}, files);
    flow::check(placed, u"the pack of invitation pages is in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(flow::waitFor([root] { return root->providesPrefix(u"library"_qs); }),
                u"the registry finds the pack"_qs);
    flow::settle();
    return placed;
}

// Expects the languages screen on top. A full run opens the topics and the article and pops both,
// so the next code's tile can be clicked on the same screen.
void dawah96Page(DawahCommunitiesScreen* languages, const QString& code, const QString& lang)
{
    int index = -1;
    // Tiles are taken by position, so their order must be that of dawahLanguages(). An unknown
    // code leaves index at -1, value() turns that into null, and the check below reports it.
    for (int i = 0; i < int(dawahLanguages().size()); ++i)
        if (dawahLanguages()[i].codeText() == code)
            index = i;
    QAbstractButton* tile = languages->tiles().value(index);
    flow::check(tile != nullptr, u"the tile of "_qs + code);
    if (!tile)
        return;
    flow::click(tile, u"the tile of "_qs + code);
    auto* topics = flow::topPage<DawahTopicsScreen>();
    flow::check(topics && flow::waitFor([&] { return topics->isLoaded(); }) && topics->content(),
                u"the topics of "_qs + code + u" are shown"_qs);
    if (!topics || !topics->content())
        return;
    flow::check(topics->rows().size() == 3, u"three usable topics are listed"_qs);
    flow::settle();
    flow::picture(u"topics-"_qs + code + u'-' + lang);
    flow::click(topics->rows().value(0), u"the testimony topic"_qs);
    auto* article = flow::topPage<DawahArticleScreen>();
    flow::check(article && article->findChild<QWidget*>(u"dawahShahadaCard"_qs), u"its article shows the testimony card"_qs);
    flow::settle();
    flow::picture(u"article-"_qs + code + u'-' + lang);
    // The first pop leaves the article, the second the topics.
    flow::homeNavigator()->pop();
    flow::settle(300);
    flow::homeNavigator()->pop();
    flow::settle(300);
}

void dawah96Round(const QString& lang)
{
    flow::useLanguage(lang);
    auto* languages = flow::openFromHome<DawahCommunitiesScreen>(u"dawah_communities"_qs);
    flow::check(languages != nullptr, u"the invitation pages open from home ("_qs + lang + u')');
    if (!languages)
        return;
    flow::check(languages->tiles().size() == 23, u"23 languages are offered"_qs);
    flow::settle();
    flow::picture(u"languages-"_qs + lang);
    dawah96Page(languages, u"ur"_qs, lang);
    dawah96Page(languages, u"en"_qs, lang);
    // Goes all the way home rather than one page back, since dawah96Page may have returned early
    // with its topics page still open.
    flow::homeNavigator()->popToHome();
    flow::settle(300);
}

void dawah96()
{
    flow::waitForHome();
    // Without the pack there is nothing to walk through, but the flow must still end by quitting.
    if (!dawah96PlacePack())
        return flow::quitFromTheMenu();
    dawah96Round(u"ar"_qs);
    dawah96Round(u"en"_qs);
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("dawah96", dawah96);

} // namespace dawah96_flow
