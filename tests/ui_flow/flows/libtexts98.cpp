// The library of texts as a user meets it, over a pack of placeholder files that an
// earlier download left in this user's pack folder: every home tile of the traits,
// the encyclopedias, the fiqh guides and the teaching collections opens its screen;
// a trait is searched and copied with its reference; a fiqh topic is read with its
// sources; a prophet's story is opened from the prophets encyclopedia, read by its
// chapters, made larger, followed to the next story, and its quoted ayah opens the
// mushaf. In Arabic, then in English; after a restart the story keeps its text size.

#include "flows/flow_support.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/library/akhlaq/akhlaq_screen.h"
#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/encyclopedia/encyclopedia_screen.h"
#include "features/library/fiqh/fiqh_screen.h"
#include "features/library/prophet_stories/prophet_story_screen.h"
#include "features/library/prophet_stories/story_blocks.h"
#include "features/library/teaching_content_catalog.h"
#include "features/library/teaching_content_screen.h"
#include "features/mushaf/mushaf_screen.h"
#include "services/app_settings.h"
#include "support/placed_pack.h"
#include "utils/json.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace libtexts98_flow {

using namespace zorva;

namespace {

// Placeholder files in each format; letters without meaning where Arabic is needed.
QList<test::TestPackFile> libtexts98Files()
{
    // Each entry pairs a path inside the pack with its bytes. The counts written here are the ones
    // the checks further down expect, so a change to either side needs the same change to the
    // other.
    QList<test::TestPackFile> files;
    const auto add = [&](const QString& id, const Json& json) { files.append({id, jsonBytes(json)}); };
    for (const char* set : {"akhlaq", "khalq"}) {
        Json traits = Json::array();
        // Six traits, t1 to t6, named with a shared word and their number. As the numbers stay
        // below ten, a search for the word and 3 can match one name only, which the trait search
        // relies on.
        for (int i = 1; i <= 6; ++i)
            traits.push_back({{"id", "t" + std::to_string(i)},
                              {"name", "سبب " + std::to_string(i)},
                              {"definition", {{"lang", "Placeholder lang text"}, {"istilah", "Placeholder istilah text"}}},
                              {"daleel_ayat", {{{"text", "Placeholder wording ﴿ببب تتت﴾"}, {"ref", "Placeholder ref"},
                                                {"narrator", "Placeholder narrator"}, {"tr", "Placeholder translation"}}}},
                              {"seerah", {{{"text", "Placeholder episode"}, {"points", {"Placeholder point"}}}}},
                              {"aqwal", {{{"text", "Placeholder saying"}, {"source", "Placeholder source"}}}},
                              {"fawaid", {"Placeholder benefit one", "Placeholder benefit two"}}});
        add(QStringLiteral("library/") + QLatin1String(set) + QStringLiteral(".json"), traits);
        // The English file is an object keyed by trait id and names t1 alone. Trait 3 has no
        // English name in the pack, so the English round can search for it with the same Arabic
        // text.
        add(QStringLiteral("library/") + QLatin1String(set) + QStringLiteral(".en.json"),
            Json{{"t1", {{"name", std::string("Placeholder ") + set + " one"}}}});
    }
    // Every row of the catalog gets its own file of five entries under the row's contentId, so an
    // encyclopedia added to the catalog is covered without a change here.
    for (const EncyclopediaRow& row : encyclopediaCatalog()) {
        Json entries = Json::array();
        for (int n = 1; n <= 5; ++n)
            entries.push_back({{"n", n}, {"name", "ثثث " + std::to_string(n)}, {"sub", "Placeholder sub"},
                               {"body", "Placeholder body ﴿ببب﴾ text"}, {"tags", {"tag"}}});
        add(row.contentId, entries);
    }
    // Only numbers 1 and 2 get a full story, out of five entries. That is enough for one story to
    // have a next one, and it is the two that the story names are counted against.
    for (const int n : {1, 2}) {
        // The order of these blocks matters. Counting from 0 they are heading, paragraph, ayah,
        // ayah, quoted text, heading, so the second chapter begins at block 5, the number the
        // story check compares with. One ayah block names a single ayah, 255, and leaves out "to";
        // the other runs from 1 to 5.
        Json blocks = Json::array({{{"type", "heading"}, {"text", "Placeholder chapter one"}},
                                   {{"type", "para"}, {"text", "Placeholder paragraph with ﴿ببب تتت﴾ in it."}},
                                   {{"type", "ayah"}, {"surah", 2}, {"from", 255}},
                                   {{"type", "ayah"}, {"surah", 1}, {"from", 1}, {"to", 5}},
                                   {{"type", "hadith"}, {"text", "Placeholder quoted text"}, {"source", "Placeholder source"},
                                    {"grade", "Placeholder grade"}},
                                   {{"type", "heading"}, {"text", "Placeholder chapter two"}}});
        // Forty paragraphs below the second heading give the page a length to scroll through. They
        // come after block 5, so their number can change without moving either chapter.
        for (int i = 0; i < 40; ++i)
            blocks.push_back({{"type", "para"}, {"text", "Placeholder paragraph that fills the page, line after line."}});
        blocks.push_back({{"type", "lessons"}, {"items", {"Placeholder lesson", "Placeholder lesson", "Placeholder lesson"}}});
        blocks.push_back({{"type", "sources"}, {"items", {"Placeholder reference"}}});
        // Stories are written under the ar folder only, and the English round opens these same
        // two.
        add(QStringLiteral("library/prophets_full/ar/%1.json").arg(n),
            Json{{"n", n}, {"name", "ثثث " + std::to_string(n)}, {"sub", "Placeholder sub"}, {"blocks", blocks}});
    }
    for (const char* guide : {"mens_fiqh", "womens_fiqh"})
        for (const char* lang : {"ar", "en"}) {
            // The items form one flat object, and the nesting lives in the keys:
            // purification_section_0_point_1 is the second point of the first section of
            // purification.
            Json items = Json::object();
            // The comparison goes through std::string because guide is a char pointer, and == on
            // two pointers would compare addresses instead of letters. One topic in each guide
            // gets text, although the guides are expected to show 9 and 10 topics.
            const std::string first = std::string(guide) == "mens_fiqh" ? "purification" : "menstruation";
            items[first] = {{"summary", std::string("Placeholder summary ") + lang}};
            for (int s = 0; s < 3; ++s) {
                items[first + "_section_" + std::to_string(s)] = {{"title", "Placeholder section " + std::to_string(s + 1)}};
                for (int p = 0; p < 2; ++p)
                    items[first + "_section_" + std::to_string(s) + "_point_" + std::to_string(p)] =
                        {{"text", "Placeholder point ﴿ببب﴾ " + std::to_string(p + 1)}};
            }
            // Exactly one source, numbered from 0; the topic screen is checked for a single source
            // row.
            items[first + "_source_0"] = {{"title", "Placeholder source — placeholder place"}};
            add(QStringLiteral("library/content/") + QLatin1String(guide) + u'.' + QLatin1String(lang) + QStringLiteral(".json"),
                Json{{"items", items}});
        }
    for (const TeachingContentSpec& spec : teachingContentCatalog()) {
        Json sections = Json::array({{{"id", "s1"}, {"order", 1}, {"titleAr", "ببب"}, {"titleEn", "Placeholder section"},
                                      {"items", {{{"textAr", "تتت ثثث"}, {"source", "Placeholder source"}}}}}});
        // The hajj collection alone gets a second section, marked with the umrah track, so its
        // picture has both kinds of section to show.
        if (spec.collection == u"hajj_rituals")
            sections.push_back({{"id", "u1"}, {"order", 2}, {"track", "umrah"}, {"titleEn", "Placeholder umrah"},
                                {"items", {{{"textAr", "تتت"}}}}});
        add(QStringLiteral("library/") + spec.collection + QStringLiteral("_seed.json"), Json{{"sections", sections}});
    }
    return files;
}

// Puts the files in place, then has the registry look for them. The result tells only whether the
// files were placed; a registry that does not find them shows up as a failed check, not as false.
bool libtexts98PlacePack()
{
    ContentRoot* root = flow::contentRoot();
    flow::check(root != nullptr, u"the content root is there"_qs);
    if (!root)
        return false;
    const bool placed = test::placeInstalledPack(*root, u"library.placeholder"_qs, {u"library"_qs}, libtexts98Files());
    flow::check(placed, u"the library pack is in place"_qs);
    // The scan must start after the files are on the disk. It is not waited for here, so the next
    // check polls until the root provides the library prefix.
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(flow::waitFor([root] { return root->providesPrefix(u"library"_qs); }),
                u"the registry finds the library pack"_qs);
    flow::settle();
    return placed;
}

// Pops everything above home at once, because a caller may be several screens deep: the story part
// ends on the mushaf, opened from a story, opened from an encyclopedia. Screen pointers taken
// before this call are not used after it.
void libtexts98Back()
{
    flow::homeNavigator()->popToHome();
    flow::settle(300);
}

// Every tile of these features opens its screen from home.
void libtexts98Tiles(const QString& lang)
{
    for (const char* id : {"prophet_akhlaq", "prophet_khalq"}) {
        auto* hub = flow::openFromHome<AkhlaqHubScreen>(QLatin1String(id));
        // The hub is tested for null before the wait, as the lambda reads through it. Readiness
        // and the count are polled together, so traits that arrive a little late still pass.
        flow::check(hub && flow::waitFor([&] { return hub->isReady() && hub->shown().size() == 6; }),
                    QLatin1String(id) + u" opens its hub with its six traits"_qs);
        libtexts98Back();
    }
    for (const EncyclopediaRow& row : encyclopediaCatalog()) {
        auto* screen = flow::openFromHome<EncyclopediaScreen>(row.id);
        flow::check(screen && flow::waitFor([&] { return screen->isReady() && screen->entries().size() == 5; }),
                    row.id + u" opens its encyclopedia with its five entries"_qs);
        if (row.id == u"companions_encyclopedia") {
            flow::settle();
            flow::picture(u"encyclopedia-"_qs + lang);
        }
        libtexts98Back();
    }
    // The expected numbers of topics are written out here and do not follow from the placeholder
    // files, so a topic added to a guide needs its number raised.
    for (const auto& [id, count] : std::vector<std::pair<const char*, int>>{{"mens_fiqh", 9}, {"womens_fiqh", 10}}) {
        auto* guide = flow::openFromHome<FiqhScreen>(QLatin1String(id));
        flow::check(guide && flow::waitFor([&] { return guide->isReady(); }) && guide->shownTopics().size() == count,
                    QLatin1String(id) + u" opens its guide with "_qs + QString::number(count) + u" topics"_qs);
        libtexts98Back();
    }
    for (const TeachingContentSpec& spec : teachingContentCatalog()) {
        auto* screen = flow::openFromHome<TeachingContentScreen>(spec.collection);
        // Three states have to be clear at once. A collection that failed to load never meets the
        // condition, so the check fails when the wait gives up.
        flow::check(screen && flow::waitFor([&] { return !screen->running() && !screen->failed() && !screen->isLoading(); }),
                    spec.collection + u" opens its collection"_qs);
        if (spec.collection == u"hajj_rituals") {
            flow::settle();
            flow::picture(u"teaching-hajj-"_qs + lang);
        }
        libtexts98Back();
    }
}

// Searches, opens a trait and copies its definition. A hub that does not open ends this part
// without a check of its own, since the tiles part has already checked the same hub in this round.
void libtexts98Traits(const QString& lang)
{
    auto* hub = flow::openFromHome<AkhlaqHubScreen>(u"prophet_akhlaq"_qs);
    if (!hub || !flow::waitFor([&] { return hub->isReady(); }))
        return;
    flow::settle();
    flow::picture(u"akhlaq-hub-"_qs + lang);
    hub->searchField()->setText(u"سبب 3"_qs);
    flow::check(flow::waitFor([&] { return hub->shown().size() == 1; }), u"the search finds trait 3"_qs);
    flow::settle();
    flow::picture(u"akhlaq-search-"_qs + lang);
    QWidget* tile = nullptr;
    // The hub may hold tiles that the search has hidden, so only a visible one counts. The loop
    // keeps the last visible tile, which is the sole match once the list is down to one.
    flow::waitFor([&] {
        for (QWidget* t : hub->findChildren<QWidget*>(u"akhlaqTile"_qs))
            if (t->isVisible())
                tile = t;
        return tile != nullptr;
    });
    if (!tile)
        return;
    QTest::mouseClick(tile, Qt::LeftButton);
    auto* trait = flow::awaitWidget<AkhlaqTraitScreen>();
    flow::check(trait != nullptr, u"the tile opens its trait"_qs);
    if (!trait)
        return;
    flow::settle();
    flow::picture(u"akhlaq-trait-"_qs + lang);
    auto* copy = qobject_cast<QToolButton*>(flow::shownButton(trait, u"akhlaqCardCopy"_qs));
    flow::click(copy, u"the Definition card's copy button"_qs);
    // The clipboard is compared with the text the screen itself builds for copying, and the next
    // check makes sure that this text ends with the reference line.
    flow::check(flow::waitFor([&] { return QApplication::clipboard()->text() == trait->definitionCopy(); }),
                u"the definition is on the clipboard"_qs);
    flow::check(QApplication::clipboard()->text().endsWith(trait->referenceLine()), u"with its reference"_qs);
    flow::settle();
    flow::picture(u"akhlaq-copied-"_qs + lang);
    libtexts98Back();
}

void libtexts98Fiqh(const QString& lang)
{
    auto* guide = flow::openFromHome<FiqhScreen>(u"womens_fiqh"_qs);
    if (!guide || !flow::waitFor([&] { return guide->isReady(); }))
        return;
    flow::settle();
    flow::picture(u"fiqh-guide-"_qs + lang);
    // value(0) gives null for an empty list, where first() or an index would be out of range.
    QWidget* first = guide->findChildren<QWidget*>(u"fiqhTopicTile"_qs).value(0);
    if (!first)
        return;
    QTest::mouseClick(first, Qt::LeftButton);
    auto* topic = flow::awaitWidget<FiqhTopicScreen>();
    flow::check(topic != nullptr, u"the first tile opens its topic"_qs);
    if (!topic)
        return;
    // This holds only if the guide's first tile is the topic that was given text, menstruation;
    // another topic first in the guide would list no placeholder source.
    flow::check(topic->findChildren<QWidget*>(u"fiqhSource"_qs).size() == 1, u"the topic lists its source"_qs);
    flow::settle();
    flow::picture(u"fiqh-topic-"_qs + lang);
    libtexts98Back();
}

// Follows one path through encyclopedia, entry window, story, chapters, larger text, next story
// and mushaf. Each step needs the widget found by the one before, so a missing one ends the path
// there.
void libtexts98Story(const QString& lang)
{
    auto* encyclopedia = flow::openFromHome<EncyclopediaScreen>(u"prophets_encyclopedia"_qs);
    if (!encyclopedia || !flow::waitFor([&] { return encyclopedia->isReady(); }))
        return;
    flow::check(encyclopedia->storyNames().size() == 2, u"two prophets have a story"_qs);
    QWidget* tile = encyclopedia->findChildren<QWidget*>(u"encTile"_qs).value(0);
    if (!tile)
        return;
    QTest::mouseClick(tile, Qt::LeftButton);
    ZorvaDialog* detail = nullptr;
    // The assignment inside the condition is intended: each poll asks again for the top dialog and
    // keeps the answer for use after the wait.
    flow::waitFor([&] { return (detail = flow::topDialog()) != nullptr; });
    flow::check(detail != nullptr, u"the entry opens in its window"_qs);
    if (!detail)
        return;
    flow::settle();
    flow::picture(u"encyclopedia-entry-"_qs + lang);
    flow::click(flow::shownButton(detail->content(), u"encFullStory"_qs), u"His full story"_qs);
    auto* story = flow::awaitWidget<ProphetStoryScreen>();
    // The screen appears before its text is read, so story() is an optional that stays empty for a
    // while; the wait is for the text.
    flow::check(story && flow::waitFor([&] { return story->story().has_value(); }), u"the story opens"_qs);
    if (!story)
        return;
    flow::check(flow::homeNavigator()->routeNames().last() == u"prophet_story", u"on the route prophet_story"_qs);
    flow::settle(600);
    flow::picture(u"story-"_qs + lang);

    // Chapters: the second one.
    flow::click(qobject_cast<QAbstractButton*>(flow::shownButton(story, u"storyChaptersButton"_qs)), u"Chapters"_qs);
    ZorvaDialog* chapters = nullptr;
    flow::waitFor([&] { return (chapters = flow::topDialog()) != nullptr; });
    if (!chapters)
        return;
    flow::settle();
    flow::picture(u"story-chapters-"_qs + lang);
    QList<QAbstractButton*> rows;
    // The search stays inside the chapters window because the page's own storyChaptersButton
    // starts with the same prefix and would be counted as a row.
    for (QAbstractButton* row : chapters->content()->findChildren<QAbstractButton*>())
        if (row->objectName().startsWith(u"storyChapter"))
            rows.append(row);
    flow::check(rows.size() == 2, u"the window lists both chapters"_qs);
    if (rows.size() == 2)
        flow::click(rows[1], u"the second chapter"_qs);
    flow::settle(800);
    // The 5 is the position of the second heading among the story's blocks, not a chapter number.
    flow::check(story->currentChapter() == 5, u"the reading is in the second chapter"_qs);

    // Larger text, twice.
    const double before = story->scale();
    for (int i = 0; i < 2; ++i)
        flow::click(qobject_cast<QAbstractButton*>(flow::shownButton(story, u"storyLarger"_qs)), u"Larger text"_qs);
    // Each click adds 0.1 and the size stops at 1.6: from 1.0 two clicks give 1.2, from 1.5 they
    // give 1.6. The small tolerance is there because steps of 0.1 do not add up exactly in a
    // double. The Arabic round takes its two steps back, so the English round also ends on 1.2 and
    // not 1.4.
    flow::check(flow::waitFor([&] { return std::abs(story->scale() - std::min(1.6, before + 0.2)) < 1e-6; }),
                u"the text is larger"_qs);
    flow::settle(600);
    flow::picture(u"story-larger-"_qs + lang);
    // The English round leaves the text larger, for the restart to find it so.
    if (lang == u"ar")
        for (int i = 0; i < 2; ++i)
            story->resize(-0.1);

    // Next, which replaces the page.
    flow::click(flow::shownButton(story, u"storyNextButton"_qs), u"Next"_qs);
    ProphetStoryScreen* next = nullptr;
    // The old page can still be on top for a moment, so the wait wants a different story screen
    // with its text read. From here on the old pointer is only compared, never read through, since
    // its page is being replaced.
    flow::waitFor([&] {
        next = qobject_cast<ProphetStoryScreen*>(flow::homeNavigator()->top());
        return next && next != story && next->story().has_value();
    });
    flow::check(next && next->story()->n == 2, u"the next story is prophet 2's"_qs);
    if (!next)
        return;
    flow::settle(600);
    flow::picture(u"story-next-"_qs + lang);

    // The quoted ayah opens the mushaf at its page.
    StoryAyahView* ayah = nullptr;
    // Both ayah blocks may qualify and the last visible one that opens is kept, which is why the
    // check of the ending accepts the number 5 as well as 255.
    flow::waitFor([&] {
        for (StoryAyahView* view : next->findChildren<StoryAyahView*>())
            if (view->isVisible() && view->opens())
                ayah = view;
        return ayah != nullptr;
    });
    flow::check(ayah != nullptr, u"the story quotes its ayah"_qs);
    if (!ayah)
        return;
    flow::check(ayah->shown().quotation.endsWith(u"﴿٥﴾") || ayah->shown().quotation.endsWith(u"﴿٢٥٥﴾"),
                u"the quotation ends with its number"_qs);
    // isVisible() is also true of a widget scrolled out of view, so the page is scrolled to the
    // ayah before the click.
    next->scrollArea()->ensureWidgetVisible(ayah);
    flow::settle();
    QTest::mouseClick(ayah, Qt::LeftButton);
    auto* mushaf = flow::awaitWidget<MushafScreen>();
    flow::check(mushaf != nullptr, u"the ayah opens the mushaf"_qs);
    flow::settle(1200);
    flow::picture(u"story-mushaf-"_qs + lang);
    libtexts98Back();
}

// The language is set first because every text and picture after it depends on it. Each part
// starts from home and returns there when it runs to its end.
void libtexts98Round(const QString& lang)
{
    flow::useLanguage(lang);
    libtexts98Tiles(lang);
    libtexts98Traits(lang);
    libtexts98Fiqh(lang);
    libtexts98Story(lang);
}

void libtexts98()
{
    flow::waitForHome();
    // Without the pack no later part could pass, so the flow leaves through the menu as it would
    // at its normal end.
    if (!libtexts98PlacePack())
        return flow::quitFromTheMenu();
    // English has to be the last round: it is the one that leaves the story text at 1.2 for the
    // restart flow.
    libtexts98Round(u"ar"_qs);
    libtexts98Round(u"en"_qs);
    flow::quitFromTheMenu();
}

// After a restart: the story opens at the text size the last round left, 1.2.
void libtexts98Restart()
{
    // Nothing is placed here: the pack and the text size are those the first flow left for this
    // user, so this flow passes only after that one.
    flow::waitForHome();
    flow::useLanguage(u"en"_qs);
    auto* encyclopedia = flow::openFromHome<EncyclopediaScreen>(u"prophets_encyclopedia"_qs);
    if (encyclopedia && flow::waitFor([&] { return encyclopedia->isReady() && !encyclopedia->storyNames().empty(); })) {
        // The entry is opened by a direct call instead of a click, since the tile was already
        // clicked in the first flow. Waiting for a story name first makes sure that there is a
        // story to offer.
        encyclopedia->openDetail(encyclopedia->entries().first());
        ZorvaDialog* detail = nullptr;
        flow::waitFor([&] { return (detail = flow::topDialog()) != nullptr; });
        if (detail)
            flow::click(flow::shownButton(detail->content(), u"encFullStory"_qs), u"His full story"_qs);
        auto* story = flow::awaitWidget<ProphetStoryScreen>();
        flow::check(story && flow::waitFor([&] { return story->story().has_value(); }), u"the story opens again"_qs);
        if (story) {
            flow::check(std::abs(story->scale() - 1.2) < 1e-6, u"at the text size kept from before the restart"_qs);
            flow::settle(600);
            flow::picture(u"story-after-restart-en"_qs);
        }
    }
    libtexts98Back();
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

// The two parts have separate names so that the application can end and start again between them,
// which is what puts the kept text size to the test.
ZORVA_UI_FLOW("libtexts98", libtexts98);
ZORVA_UI_FLOW("libtexts98-restart", libtexts98Restart);

} // namespace libtexts98_flow
