/*
 * Drives the search page as a user would: text goes into its field, then the query, headings,
 * tiles and opened targets are compared with what is expected. show() builds a page over a given
 * service, with callbacks that write down a tool, an ayah or a hadith query instead of opening
 * anything, and waits until warming is over. The first three tests use it with a Quran source or a
 * counting source; the last runs the page in a navigator over installed packs, so that a hit opens
 * a real library screen. After a change of the text a test waits until query() has caught up,
 * because the search runs later on a timer.
 */
#include "base/async.h"
#include "features/library/akhlaq/akhlaq_screen.h"
#include "features/library/akhlaq/akhlaq_service.h"
#include "features/library/encyclopedia/encyclopedia_screen.h"
#include "features/library/fiqh/fiqh_screen.h"
#include "features/library/fiqh/fiqh_service.h"
#include "features/library/hadith/hadith_reader_screen.h"
#include "features/library/hadith/hadith_service.h"
#include "features/prophetic_medicine/prophetic_medicine_screen.h"
#include "features/search/library_search_sources.h"
#include "features/seerah/seerah_service.h"
#include "l10n/app_localizations.h"
#include "features/search/quran_search_source.h"
#include "features/search/search_screen.h"

#include "mushafcore/testing/quran_fixture.h"

#include "support/fake_tool_data.h"
#include "support/hadith_collections.h"
#include "support/pictures.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"

#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

// Answers every query with one hit and counts the searches that reached it.
class CountingSearchSource final : public SearchSource {
public:
    // The group writes into a list that belongs to its source: search() is const, so it can't
    // change a list of its own, but it may append through the pointer. The source must therefore
    // live as long as a group it has built.
    struct Group final : SearchGroup {
        QStringList* seen;
        void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
        {
            // The normalized text is recorded, not the typed one, so a test compares seen with the
            // form the service searches for.
            seen->append(query.normalized());
            // Buckets are indexed by category number. The hit has the query as its title, no
            // subtitle and ayah 1 on surah place 1 as its target, which is enough for one tile to
            // appear.
            into[size_t(SearchCategory::ayah)].append({SearchCategory::ayah, query.normalized(), {}, SearchAyahRef{1, 1}});
        }
    };
    QString logName() const override { return QStringLiteral("counting"); }
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString) override
    {
        // A new group is made at each build, but they share the one list, so the count goes on
        // across rebuilds.
        auto group = std::make_shared<Group>();
        group->seen = &seen;
        co_return group;
    }
    QStringList seen;
};

// The fields stand in the order in which the page hands them to openMushaf, page first; show()
// fills them by position, so swapping them would swap the numbers without an error.
struct OpenedAyah {
    int page = 0;
    int ayah = 0;
};

} // namespace

// googletest makes a new fixture for each test, so the three recording lists start empty. The
// callbacks hold a pointer to the fixture and append to these lists.
class SearchScreenTest : public zorva::test::WindowScreenTest {
protected:
    SearchScreen* show(GlobalSearchService& service, QList<SearchTool> tools = {})
    {
        SearchScreen::Services services;
        services.service = &service;
        services.tools = [tools] { return tools; };
        // The id is recorded during the call itself, before a task exists. The inner lambda
        // captures nothing, so its coroutine does not depend on a closure that is gone once the
        // call returns; the two callbacks below work the same way.
        services.openTool = [this](QWidget*, QString id) {
            openedTools.append(id);
            return []() -> QCoro::Task<> { co_return; }();
        };
        services.openMushaf = [this](QWidget*, int page, int ayah) {
            opened.append({page, ayah});
            return []() -> QCoro::Task<> { co_return; }();
        };
        services.openHadithCheck = [this](QWidget*, QString query) {
            checked.append(query);
            return []() -> QCoro::Task<> { co_return; }();
        };
        auto* screen = new SearchScreen(std::move(services));
        showInWindow(screen);
        // Warming runs on the event loop, which qWaitFor keeps turning for up to 30 seconds.
        // EXPECT is needed here because a fatal ASSERT can't be used in a function that returns a
        // value; on a timeout the test fails but still gets the screen.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->warming(); }, 30000));
        return screen;
    }

    // Hidden headings are passed over, so labels that are still children of the page but no longer
    // shown don't count. The order is that of the child widgets, not one sorted by position on the
    // screen.
    static QStringList headings(const SearchScreen& screen)
    {
        QStringList out;
        for (ZorvaText* heading : screen.findChildren<ZorvaText*>(QStringLiteral("searchSection")))
            if (heading->isVisible())
                out.append(heading->text());
        return out;
    }

    // The label must exist, since its pointer is used at once. Its text is read even if it is
    // hidden, so this says what the label holds and not that the user sees it.
    static QString message(const SearchScreen& screen)
    {
        return screen.findChild<ZorvaText*>(QStringLiteral("searchMessage"))->text();
    }

    QList<OpenedAyah> opened;
    QStringList openedTools;
    QStringList checked;
};

TEST_P(SearchScreenTest, TypingShowsSectionsInCategoryOrderAndAnAyahOpensTheMushaf)
{
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<QuranSearchSource>(
        []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return mushafcore::test::generatedSurahs(); }));
    GlobalSearchService service(std::move(sources));
    // The tool's title holds the same word as a surah name, so one query gives a hit in two
    // categories and the order of the sections can be checked.
    SearchScreen* screen = show(service, {{QStringLiteral("plan"), QStringLiteral("Baqarah plan"), QString()}});
    EXPECT_FALSE(screen->findChild<QProgressBar*>(QStringLiteral("searchWarming"))->isVisible());
    EXPECT_EQ(message(*screen), en("Type to search the Qur'an, hadith, and library", "اكتب للبحث في القرآن والحديث والمكتبة"));

    screen->field()->setText(QStringLiteral("baqarah"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->query().isEmpty(); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(headings(*screen), (QStringList{en("Tools", "الأدوات"), en("Surahs", "السور")}));
    QList<SearchHitTile*> tiles = screen->tiles();
    // One tool and one surah make 2. The size is asserted fatally because front() on an empty list
    // is undefined; the tool's tile comes first, as its section does.
    ASSERT_EQ(tiles.size(), 2);
    tiles.front()->click();
    EXPECT_EQ(openedTools, QStringList{QStringLiteral("plan")});

    screen->field()->setText(QStringLiteral(u"والنهار"));
    // The wait is for the exact text: query() still holds "baqarah" from before, so waiting for
    // any text that is not empty would end at once with the old results.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"والنهار"); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(headings(*screen), QStringList{en("Ayat", "الآيات")});
    shootBothThemes(QStringLiteral("search_ayat"));
    // The tiles are asked for again after the pictures, because a change of theme lays the list
    // out anew and pointers taken earlier may be gone.
    tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 25);
    tiles.front()->click();
    // Al-Baqarah 164, the ayah numbered 171 of the Quran, stands on page 25.
    ASSERT_EQ(opened.size(), 1);
    // The unique number counts through the whole Quran: the 7 ayat of Al-Fatihah and then 164 of
    // Al-Baqarah give 171.
    EXPECT_EQ(opened.front().ayah, 171);
    EXPECT_EQ(opened.front().page, 25);
    EXPECT_TRUE(::test::showsContent(window->grab().toImage()));
}

TEST_P(SearchScreenTest, TypingQuicklySearchesOnceWithTheLastText)
{
    auto owned = std::make_unique<CountingSearchSource>();
    // The raw pointer is taken before the source is moved away. Moving a unique_ptr leaves the
    // object where it is, so the pointer stays good while the service owns the source.
    CountingSearchSource* source = owned.get();
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::move(owned));
    GlobalSearchService service(std::move(sources));
    SearchScreen* screen = show(service);

    // The three changes follow each other without the event loop running in between, so the timer
    // can't fire for "ab" or "abc".
    screen->field()->setText(QStringLiteral("ab"));
    screen->field()->setText(QStringLiteral("abc"));
    screen->field()->setText(QStringLiteral("abcd"));
    // Half of the delay is 100 ms, too short for the timer of 200 ms, so nothing may have reached
    // the source yet.
    QTest::qWait(SearchScreen::kDebounceMs / 2);
    EXPECT_TRUE(source->seen.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->query().isEmpty(); }, 5000));
    // Another full delay is waited out after the first search, so that a second, late one would
    // show up in the list and fail the comparison below.
    QTest::qWait(SearchScreen::kDebounceMs);
    EXPECT_EQ(source->seen, QStringList{QStringLiteral("abcd")});
    shootBothThemes(QStringLiteral("search_results"));

    // One character finds nothing; spaces only are an empty text.
    screen->field()->setText(QStringLiteral(u"ب"));
    // The counting source answers any query with a hit, so an empty result here comes from the
    // handling of a single character and not from a source that found nothing.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"ب"); }, 5000));
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_EQ(message(*screen), en("No results", "لا توجد نتائج"));
    shootBothThemes(QStringLiteral("search_none"));

    screen->field()->setText(QStringLiteral("   "));
    // Three spaces trim to nothing, so query() becomes empty and the opening hint returns in place
    // of "No results".
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query().isEmpty(); }, 5000));
    EXPECT_EQ(message(*screen), en("Type to search the Qur'an, hadith, and library", "اكتب للبحث في القرآن والحديث والمكتبة"));

    // The clear button empties the field and the results at once.
    screen->field()->setText(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->results().isEmpty(); }, 5000));
    // trigger() runs its slots before it returns, and the checks below follow with no wait:
    // clearing must not go through the delay, or the old results would still be there.
    screen->findChild<QAction*>(QStringLiteral("searchClear"))->trigger();
    EXPECT_TRUE(screen->field()->text().isEmpty());
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_TRUE(screen->query().isEmpty());
}

TEST_P(SearchScreenTest, FromThreeCharactersATileOffersToVerifyTheQueryAsAHadith)
{
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<QuranSearchSource>(
        []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return mushafcore::test::generatedSurahs(); }));
    GlobalSearchService service(std::move(sources));
    SearchScreen* screen = show(service);

    // Two characters (after trimming) are not enough.
    screen->field()->setText(QStringLiteral("  zq  "));
    // Six characters are typed but two are left after trimming, one below kVerifyFrom. The query
    // is compared in its trimmed form.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral("zq"); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(screen->verifyTile(), nullptr);
    EXPECT_EQ(message(*screen), en("No results", "لا توجد نتائج"));

    // Three, with no hit: the tile, then "No results" under it.
    screen->field()->setText(QStringLiteral(u"زقظ"));
    // Three letters are exactly kVerifyFrom, so this is the shortest query that brings the tile.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"زقظ"); }, 5000));
    zorva::test::settle();
    EXPECT_TRUE(screen->results().isEmpty());
    ZorvaActionTile* tile = screen->verifyTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->titleText()->text(), en("Verify a hadith", "تحقّق من صحة الحديث"));
    EXPECT_EQ(tile->subtitleText()->text(),
              rtl() ? QStringLiteral(u"ابحث عن «زقظ» في الدرر السنية")
                    : QStringLiteral(u"Search “زقظ” on al-Durar al-Saniyyah"));
    // This label is not the one message() reads. With the tile on show the note stands in the list
    // below it, while the shorter query above had its "No results" in the message label.
    auto* none = screen->findChild<ZorvaText*>(QStringLiteral("searchNoResults"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    // Both positions are mapped to the page, since y() alone is relative to a widget's own parent
    // and the two may have different ones. A larger y is further down.
    EXPECT_GT(none->mapTo(screen, QPoint()).y(), tile->mapTo(screen, QPoint()).y());
    shootBothThemes(QStringLiteral("search_verify_none"));

    // Over the hits, first; a click opens the verifier with the query.
    screen->field()->setText(QStringLiteral("baqarah"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral("baqarah"); }, 5000));
    zorva::test::settle();
    ASSERT_FALSE(screen->results().isEmpty());
    tile = screen->verifyTile();
    ASSERT_NE(tile, nullptr);
    ASSERT_FALSE(screen->tiles().isEmpty());
    EXPECT_LT(tile->mapTo(screen, QPoint()).y(), screen->tiles().front()->mapTo(screen, QPoint()).y());
    // A change of theme lays the list out again: the tile is found anew after it.
    shootBothThemes(QStringLiteral("search_verify"));
    zorva::test::settle();
    tile = screen->verifyTile();
    ASSERT_NE(tile, nullptr);
    // A real mouse press and release is sent to the tile's tap area, so the test also covers the
    // way from the mouse to the callback.
    QTest::mouseClick(tile->tapArea(), Qt::LeftButton);
    zorva::test::settle();
    EXPECT_EQ(checked, QStringList{QStringLiteral("baqarah")});
}

namespace {

// Every library the search indexes, each with one placeholder item that holds
// the word "mark3" (the hadith collections hold it in entry 3 of each).
void installSearchLibraries(zorva::test::SignedPackRoot& packs)
{
    QList<zorva::test::TestPackFile> hadithFiles;
    // The test looks up entry 3 and entry 12 in both books, so a collection made here has to hold
    // both numbers.
    for (const QString& book : {QStringLiteral("velkor"), QStringLiteral("muslim")})
        hadithFiles.append({zorva::test::hadithFileId(book), zorva::test::placeholderCollection({book, 12, 4, 0})});
    ASSERT_TRUE(packs.install(QStringLiteral("hadith.fixture"), {QStringLiteral("hadith")}, hadithFiles));
    // The same summary goes into the Arabic and the English file, so the topic is found in either
    // language the suite runs in.
    const QByteArray summary = R"({"items": {"purification": {"summary": "Placeholder summary mark3"}}})";
    // In most of these files one entry holds the word and another does not, so a hit on the wrong
    // entry shows in its title. The word sits in different places: in a name, in a definition, in
    // a body. The prophet's story has it twice, before the first heading and in the lessons below
    // chapter two, and its own name differs from the one in the prophets file.
    ASSERT_TRUE(packs.install(
        QStringLiteral("library.fixture"), {QStringLiteral("library")},
        {
            {QStringLiteral("library/angels.json"),
             R"([{"n": 1, "name": "Placeholder figure", "sub": "Placeholder sub", "body": "Placeholder body"},
                 {"n": 2, "name": "Placeholder mark3 figure", "sub": "Placeholder figure sub", "body": "Placeholder body"}])"},
            {QStringLiteral("library/prophets.json"),
             R"([{"n": 1, "name": "Placeholder prophet", "sub": "Placeholder sub", "body": "Placeholder body"}])"},
            {ProphetStoryService::storyId(1, QStringLiteral("ar")),
             R"({"n": 1, "name": "Placeholder own name", "blocks": [
                   {"type": "para", "text": "Placeholder mark3 before any chapter"},
                   {"type": "heading", "text": "Placeholder chapter one"}, {"type": "para", "text": "Placeholder text"},
                   {"type": "heading", "text": "Placeholder chapter two"}, {"type": "para", "text": "Placeholder text"},
                   {"type": "lessons", "items": ["Placeholder lesson", "Placeholder mark3 lesson"]}]})"},
            {QStringLiteral("library/daily_fawaid_seed.json"),
             R"({"sections": [{"id": "s1", "order": 1, "titleAr": "Placeholder section", "items": [
                   {"textAr": "Placeholder item"}, {"textAr": "Placeholder mark3 item", "translation": "Placeholder mark3 item"}]}]})"},
            {QStringLiteral("library/akhlaq.json"),
             R"([{"id": "a1", "name": "Placeholder trait", "definition": {"lang": "Placeholder mark3"}},
                 {"id": "a2", "name": "Other trait"}])"},
            {QStringLiteral("library/khalq.json"), R"([{"id": "k1", "name": "Placeholder mark3 look", "fawaid": ["x"]}])"},
            {QStringLiteral("library/prophetic_medicine.json"),
             R"({"entries": [{"id": "m0", "section": "intro", "name": "First card", "body": "Placeholder body"},
                             {"id": "m1", "section": "hearts", "name": "Placeholder card", "sub": "Placeholder sub",
                              "body": "Placeholder body mark3"}]})"},
            {QStringLiteral("library/seerah_events.json"),
             R"({"lineage": "Placeholder lineage", "birth": "Placeholder birth", "death": "Placeholder death",
                 "compiler": "Placeholder compiler", "eras": [{"id": "e1", "years": [{"id": "y1", "label": "Year 1", "events": [
                   {"t": "Placeholder event"}, {"t": "Placeholder mark3 event", "n": "Placeholder note"}]}]}],
                 "tables": [{"id": "battles", "rows": [{"name": "Placeholder battle", "cells": ["1"]},
                                                      {"name": "Placeholder mark3 battle", "cells": ["2"]}]}]})"},
            {QStringLiteral("library/seerah_battles.json"),
             R"({"source": {"book": "Placeholder book", "author": "Placeholder author"},
                 "battles": [{"row": 1, "heading": "Placeholder heading", "paragraphs": [{"t": "Placeholder quote", "p": "3"}]}]})"},
            {QStringLiteral("library/content/mens_fiqh.ar.json"), summary},
            {QStringLiteral("library/content/mens_fiqh.en.json"), summary},
        }));
}

} // namespace

TEST_P(SearchScreenTest, EveryLibraryGroupFollowsInCategoryOrderAndEachHitOpensItsScreen)
{
    zorva::test::SignedPackRoot packs;
    installSearchLibraries(packs);
    // A fatal assertion in the helper leaves only the helper. Without this check the test would go
    // on with libraries that were not installed.
    if (HasFatalFailure())
        return;
    zorva::test::FakeToolData profiles;
    // These services are declared before the sources that keep pointers to them. Locals are
    // destroyed in reverse order, so the search service and its sources go first.
    HadithService hadith;
    ProphetStoryService stories;
    TeachingContentService teaching;
    AkhlaqService traits;
    FiqhService fiqh;
    SeerahService seerah;
    // This library is reached through a static call and not through a local object that ends with
    // the test, so forget() is called here and again at the end. A fatal assertion in between
    // skips the later call.
    PropheticMedicine::forget();

    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<HadithSearchSource>(&packs.root(), &hadith));
    sources.push_back(std::make_unique<EncyclopediaSearchSource>(&packs.root()));
    sources.push_back(std::make_unique<ProphetStorySearchSource>(&packs.root(), &stories));
    sources.push_back(std::make_unique<TeachingContentSearchSource>(&packs.root(), &teaching));
    sources.push_back(std::make_unique<ProphetTraitsSearchSource>(&packs.root(), &traits));
    sources.push_back(std::make_unique<SeerahSearchSource>(&packs.root(), &seerah));
    sources.push_back(std::make_unique<FiqhSearchSource>(&packs.root(), &fiqh));
    sources.push_back(std::make_unique<PropheticMedicineSearchSource>(&packs.root()));
    GlobalSearchService service(std::move(sources));
    ZorvaNavigator* navigator = showNavigator(&packs.root());
    new HandedDown<ProfileToolData*>(&profiles, window.get());
    // The window hands down the same SeerahService that the search source was given, for screens
    // opened below it to find.
    new HandedDown<SeerahService*>(&seerah, window.get());
    // The three functions that open things stay empty: this test clicks no tool hit and no verify
    // tile, and no source here gives an ayah.
    SearchScreen::Services services;
    services.service = &service;
    services.tools = [] { return QList<SearchTool>{{QStringLiteral("notes"), QStringLiteral("mark3 notes"), QString()}}; };
    // The task is not awaited, so the test can go on and watch the navigator's routes until the
    // page is on top.
    fireAndForget(openSearch(navigator->top(), std::move(services)), QStringLiteral("test: search"));
    ASSERT_TRUE(QTest::qWaitFor([navigator] { return navigator->routeNames().endsWith(QStringLiteral("search")); }, 5000));
    auto* screen = dynamic_cast<SearchScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->warming(); }, 30000));
    const bool arabic = service.languageCode() == QStringLiteral("ar");
    // The expected subtitle is made by Hadith itself from a book and a number, in the service's
    // language, so the test does not repeat the format of a reference.
    const auto hadithReference = [arabic](HadithBook book, qint64 number) {
        Hadith hadith;
        hadith.book = book;
        hadith.idInBook = number;
        return hadith.reference(arabic);
    };

    screen->field()->setText(QStringLiteral("mark3"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral("mark3"); }, 5000));
    zorva::test::settle();
    // Eight sources give nine sections, because the one for the prophet's traits fills both the
    // akhlaq and the khalq category; with the tools that makes ten headings.
    EXPECT_EQ(headings(*screen),
              (QStringList{en("Tools", "الأدوات"), en("Hadith", "الأحاديث النبوية"),
                           en("Islamic Figures Encyclopedias", "موسوعات أعلام الإسلام"),
                           en("The prophets' full stories", "قصص الأنبياء كاملة"),
                           en("Teaching Content", "المحتوى التعليمي"), en("Character & Manners", "الأخلاق"),
                           en("Physical Description", "الصفات الخَلْقية"),
                           en("Events of the Sīrah", "وقائع سيرة النبي ﷺ"), en("Fiqh", "الفقه"),
                           en("Prophetic Medicine", "الطب النبوي")}));
    QStringList titles;
    QStringList subtitles;
    for (SearchHitTile* tile : screen->tiles()) {
        // The subtitle must be the name from the prophets file, "Placeholder prophet", and not
        // "Placeholder own name" from the story file.
        if (tile->hit().category == SearchCategory::prophetStory) {
            EXPECT_EQ(tile->hit().subtitle, QStringLiteral("Placeholder prophet"));
        }
        if (tile->hit().category != SearchCategory::tool && tile->hit().category != SearchCategory::hadith)
            titles.append(tile->hit().title);
        if (tile->hit().category == SearchCategory::hadith)
            subtitles.append(tile->hit().subtitle);
    }
    // Only the fiqh topic whose summary holds the word; its title is the program's own.
    // The sirah's battles come ahead of its events.
    // A chapter is found by a word in its blocks and is named by the prophets encyclopedia.
    ASSERT_EQ(titles.size(), 9);
    // The nine titles are figure, chapter, item, trait, look, battle, event, fiqh topic and card.
    // Positions 0 to 6 are compared here and 8 below; 7, the fiqh topic, is left out. "Placeholder
    // chapter two" being the only story title shows that the paragraph before the first heading
    // gives no hit of its own.
    EXPECT_EQ(titles.mid(0, 7), (QStringList{QStringLiteral("Placeholder mark3 figure"), QStringLiteral("Placeholder chapter two"), QStringLiteral("Placeholder mark3 item"), QStringLiteral("Placeholder trait"), QStringLiteral("Placeholder mark3 look"),
                                             QStringLiteral("Placeholder mark3 battle"), QStringLiteral("Placeholder mark3 event")}));
    EXPECT_EQ(titles[8], QStringLiteral("Placeholder card"));
    // One text hit per collection, in the collections' order.
    EXPECT_EQ(subtitles, (QStringList{hadithReference(HadithBook::velkor, 3),
                                      hadithReference(HadithBook::muslim, 3)}));

    // Each hit opens its library's screen over the search, which keeps its results.
    const auto opensOver = [&](SearchCategory category, const std::function<bool(QWidget*)>& isExpected, int nth = 0) {
        SCOPED_TRACE(int(category));
        SearchHitTile* chosen = nullptr;
        // The order of the three conditions matters: nth is counted down only for a tile of the
        // wanted category, and no more once one is chosen. With nth 1 and the sirah, the battle
        // sees 1 and lowers it to 0, then the event sees 0 and is taken. The tiles are read anew
        // at each call.
        for (SearchHitTile* tile : screen->tiles())
            if (!chosen && tile->hit().category == category && nth-- == 0)
                chosen = tile;
        // A fatal assertion in this lambda ends only the lambda, so the test goes on with the next
        // category; the trace above tells which one failed.
        ASSERT_NE(chosen, nullptr);
        chosen->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->top() != screen; }, 5000));
        EXPECT_TRUE(isExpected(navigator->top()));
        navigator->pop();
        // Going back must bring up the very same page object, not a new one, and its query must
        // still be there for the next call to find its tiles.
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->top() == screen; }, 5000));
        zorva::test::settle();
        EXPECT_EQ(screen->query(), QStringLiteral("mark3"));
    };
    // The returned check keeps its own copy of the route, because the reference it was made from
    // may name a temporary that is gone when the check runs.
    const auto routed = [navigator](const QString& route) {
        return [navigator, route](QWidget* top) { return navigator->routeName(top) == route; };
    };
    opensOver(SearchCategory::hadith, [](QWidget* top) { return dynamic_cast<HadithReaderScreen*>(top) != nullptr; });
    opensOver(SearchCategory::encyclopedia, [](QWidget* top) { return dynamic_cast<EncyclopediaScreen*>(top) != nullptr; });
    opensOver(SearchCategory::prophetStory, routed(QStringLiteral("prophet_story")));
    opensOver(SearchCategory::teachingContent, routed(QStringLiteral("library/daily_fawaid")));
    // Both trait categories open the same class of screen, so the type alone would not tell them
    // apart; the trait's id and the title that begins its reference line do.
    opensOver(SearchCategory::akhlaq, [](QWidget* top) {
        auto* trait = dynamic_cast<AkhlaqTraitScreen*>(top);
        return trait && trait->trait().id == QStringLiteral("a1") &&
               trait->referenceLine().startsWith(ProphetTraitSetChrome::title(ProphetTraitSet::akhlaq, AppLocalizations::of()));
    });
    opensOver(SearchCategory::khalq, [](QWidget* top) {
        auto* trait = dynamic_cast<AkhlaqTraitScreen*>(top);
        return trait && trait->trait().id == QStringLiteral("k1") &&
               trait->referenceLine().startsWith(ProphetTraitSetChrome::title(ProphetTraitSet::khalq, AppLocalizations::of()));
    });
    opensOver(SearchCategory::seerah, routed(QStringLiteral("seerah_battle")));
    // The sirah's first hit is a battle with a screen of its own; the second, at nth 1, is an
    // event and opens the route of the sirah itself.
    opensOver(SearchCategory::seerah, routed(QStringLiteral("seerah")), 1);
    opensOver(SearchCategory::fiqh, [](QWidget* top) { return dynamic_cast<FiqhTopicScreen*>(top) != nullptr; });
    opensOver(SearchCategory::medicine, [navigator](QWidget* top) {
        return dynamic_cast<PropheticMedicinePartScreen*>(top) != nullptr &&
               navigator->routeName(top) == QStringLiteral("prophetic_medicine_part");
    });

    // Digits alone list every hadith of that number, not the texts that hold them.
    screen->field()->setText(QStringLiteral(u"١٢"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"١٢"); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(headings(*screen), QStringList{en("Hadith", "الأحاديث النبوية")});
    // Entry 12 of each of the two collections makes two tiles.
    ASSERT_EQ(screen->tiles().size(), 2);
    EXPECT_EQ(screen->tiles().front()->hit().subtitle, hadithReference(HadithBook::velkor, 12));
    // Compared with a bool, this checks both ways: the Arabic reference must show the number in
    // Arabic-Indic digits, and the English one must not.
    EXPECT_EQ(screen->tiles().front()->hit().subtitle.contains(QStringLiteral(u"١٢")), arabic);
    // The page is closed while the service and the sources it uses still live. The screen pointer
    // must not be used after this.
    navigator->pop();
    zorva::test::settle();
    PropheticMedicine::forget();
}

// A TEST_P suite runs nothing until it is instantiated, so the tests above depend on this line.
ZORVA_IN_BOTH_DIRECTIONS(SearchScreenTest);
