/*
 * Checks the global search in two parts: what a query returns over a generated Quran index, and
 * what warm-ups store, keep or drop. The query tests share one service that is warmed once and
 * then only read. The warm-up tests each build their own services, either over a source whose
 * builds wait at gates the test opens, or over small library packs installed for the case. Most
 * helpers reduce the returned sections to plain lists of titles, numbers or categories, so that
 * one comparison covers both content and order.
 */
#include "features/search/global_search_service.h"
#include "features/search/library_search_sources.h"
#include "features/search/quran_search_source.h"

#include "mushafcore/testing/quran_fixture.h"

#include "support/gate.h"
#include "support/log_capture.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <QCoroFuture>
#include <QCoroSignal>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

std::string gss(const QString& text) { return text.toStdString(); }

// The loader takes the place of the default one, so the suite runs on generated surahs. The lambda
// captures nothing, so its coroutine depends on no outside object.
QuranSearchSource::Loader generatedQuranLoader()
{
    return []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return mushafcore::test::generatedSurahs(); };
}

std::unique_ptr<GlobalSearchService> quranSearchService()
{
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<QuranSearchSource>(generatedQuranLoader()));
    return std::make_unique<GlobalSearchService>(std::move(sources));
}

// Returns only when the warm-up has ended. search() is synchronous and skips groups that are not
// built yet, so a query made earlier would just find less.
void warmSearch(GlobalSearchService& service, const QString& language)
{
    QFuture<void> warming = service.warmUp(language);
    zorva::test::wait([](QFuture<void> f) -> QCoro::Task<> { co_await f; }(warming));
}

// The result points into the given list, so callers keep that list in a local variable for as long
// as they use the section. Null means the category had no hit, since empty sections are not
// returned.
const SearchSection* sectionOf(const QList<SearchSection>& sections, SearchCategory category)
{
    for (const SearchSection& found : sections) {
        if (found.category == category)
            return &found;
    }
    return nullptr;
}

QList<SearchCategory> categoriesOf(const QList<SearchSection>& sections)
{
    QList<SearchCategory> out;
    for (const SearchSection& found : sections)
        out.append(found.category);
    return out;
}

// Works only for hits whose ref is a SearchAyahRef; for another type std::any_cast throws and the
// test fails.
QList<int> ayahNumbersOf(const SearchSection& found)
{
    QList<int> out;
    for (const SearchHit& hit : found.hits)
        out.append(std::any_cast<SearchAyahRef>(hit.ref).number);
    return out;
}

QStringList hitTitles(const SearchSection& found)
{
    QStringList out;
    for (const SearchHit& hit : found.hits)
        out.append(hit.title);
    return out;
}

} // namespace

// The index is built once for the whole suite. This holds as long as the tests only call search(),
// which is const; a test that released or warmed the service would change what the others see.
class GlobalSearchQuran : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This release() belongs to the unique_ptr and hands over ownership; it does not drop the
        // index. TearDownTestSuite() deletes the service.
        s_service = quranSearchService().release();
        warmSearch(*s_service, QStringLiteral("ar"));
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }
    static GlobalSearchService* s_service;
};
GlobalSearchService* GlobalSearchQuran::s_service = nullptr;

TEST_F(GlobalSearchQuran, TwentySixMatchingAyatShowTheFirstTwentyFiveInQuranOrder)
{
    // The 26 ayat whose plain text holds والنهار, listed with a separate script over the
    // packaged text; the last one, 6060, is past the cap.
    const QList<int> expected{171,  281,  483,  802,  1370, 1431, 1783, 1913, 2041, 2503, 2516, 2525, 2753,
                              2835, 2917, 3245, 3325, 3432, 3639, 4194, 4255, 4256, 4478, 5495, 6046};
    const QList<SearchSection> sections = s_service->search(QStringLiteral(u"والنهار"), {});
    const SearchSection* ayat = sectionOf(sections, SearchCategory::ayah);
    ASSERT_TRUE(ayat);
    // Comparing the whole list checks the cap and the order together: 25 numbers, ascending,
    // without the 26th match.
    EXPECT_EQ(ayahNumbersOf(*ayat), expected);

    const SearchHit& first = ayat->hits.front();
    EXPECT_TRUE(first.title.startsWith(QStringLiteral(u"إن في خلق السماوات والأرض"))) << gss(first.title);
    EXPECT_EQ(gss(first.subtitle), gss(QStringLiteral(u"سورة البقرة ١٦٤")));
    EXPECT_EQ(std::any_cast<SearchAyahRef>(first.ref).storedPage, 25);
}

TEST_F(GlobalSearchQuran, WholePhraseSurahsComeBeforeWordMatchesAmongTheFirstEight)
{
    // Al-An'am holds "al an" as a phrase; Ali 'Imran only has both words apart and
    // comes earlier in the Quran, so it moves behind every phrase match.
    const QList<SearchSection> sections = s_service->search(QStringLiteral("Al An"), {});
    const SearchSection* surahs = sectionOf(sections, SearchCategory::surah);
    ASSERT_TRUE(surahs);
    // The hit hitTitles follow the language of the last warmSearch-up: Arabic here.
    QList<int> firstAyat;
    for (const SearchHit& hit : surahs->hits)
        firstAyat.append(std::any_cast<SearchAyahRef>(hit.ref).number);
    // Al-An'am, Al-Anfal, Al-Anbya, Al-'Ankabut, then Ali 'Imran, Al-Furqan,
    // Al-Mumtahanah, Al-Insan, by the numbers of their first ayat.
    EXPECT_EQ(firstAyat, (QList<int>{790, 1161, 2484, 3341, 294, 2856, 5151, 5592}));
    EXPECT_EQ(gss(surahs->hits.front().title), gss(QStringLiteral(u"سورة الأنعام")));
}

TEST_F(GlobalSearchQuran, SectionsComeInCategoryOrderWithToolsRanked)
{
    // The input order differs from the expected ranking on purpose. "guide" comes first but
    // matches only through its subtitle, "plan" matches in its title, and "other" does not match
    // at all.
    const QList<SearchTool> tools{
        {QStringLiteral("guide"), QStringLiteral("Study guide"), QStringLiteral("Notes on al-Baqarah")},
        {QStringLiteral("plan"), QStringLiteral("Baqarah plan"), QStringLiteral("A daily plan")},
        {QStringLiteral("other"), QStringLiteral("Prayer times"), QStringLiteral("Where you are")},
    };
    const QList<SearchSection> sections = s_service->search(QStringLiteral("baqarah"), tools);
    EXPECT_EQ(categoriesOf(sections), (QList<SearchCategory>{SearchCategory::tool, SearchCategory::surah}));
    // A match in the title ranks before a match in the subtitle only.
    EXPECT_EQ(hitTitles(sections[0]), (QStringList{QStringLiteral("Baqarah plan"), QStringLiteral("Study guide")}));
    // A tool hit carries the tool's id as its ref, stored as a QString.
    EXPECT_EQ(std::any_cast<QString>(sections[0].hits.front().ref), QStringLiteral("plan"));

    // No tool text contains Arabic script, so the tool section is missing altogether and is not
    // returned empty.
    const QList<SearchSection> arabic = s_service->search(QStringLiteral(u"بقرة"), tools);
    EXPECT_EQ(categoriesOf(arabic), (QList<SearchCategory>{SearchCategory::surah, SearchCategory::ayah}));
}

TEST_F(GlobalSearchQuran, TextsThatDoNotParseFindNothing)
{
    // The tool's title is the same single letter as the third query. The result must still be
    // empty, which shows that the text is turned down before the tools are compared.
    const QList<SearchTool> tools{{QStringLiteral("t"), QStringLiteral("ب"), QString()}};
    // The four texts are an empty one, blanks only, a single letter, and two vowel marks with no
    // letter to carry them.
    for (const QString& raw : {QString(), QStringLiteral("  "), QStringLiteral(u"ب"), QStringLiteral(u"\u064E\u064F")})
        EXPECT_TRUE(s_service->search(raw, tools).isEmpty()) << gss(raw);
}

namespace {

// A group whose build waits until the test lets it end, and answers every query
// with one hit naming the language it was built for.
class GatedSearchSource final : public SearchSource {
public:
    // The query and the language passed at search time are ignored, so the hit's title tells which
    // build is stored and not which language is current.
    struct Group final : SearchGroup {
        QString builtFor;
        void search(const SearchQuery&, const QString&, SearchBuckets& into) const override
        {
            into[size_t(SearchCategory::arabicLanguage)].append({SearchCategory::arabicLanguage, builtFor, {}, {}});
        }
    };

    QString logName() const override { return QStringLiteral("gated"); }
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString languageCode) override
    {
        // The gate is shared between the waiting coroutine and the list, so it stays alive for
        // both. One gate is added per build, which makes gates.size() the number of builds started
        // so far.
        auto gate = std::make_shared<zorva::test::Gate>();
        gates.append(gate);
        co_await qCoro(gate.get(), &zorva::test::Gate::opened);
        // Read only after the gate has opened, so a test can still choose failure for a build that
        // is already waiting.
        if (failWith)
            throw std::runtime_error(failWith->toStdString());
        auto group = std::make_shared<Group>();
        group->builtFor = languageCode;
        co_return group;
    }

    QList<std::shared_ptr<zorva::test::Gate>> gates;
    std::optional<QString> failWith;
};

// An empty list means that no index is stored. The query text itself does not matter, as the gated
// group answers every query that parses.
QStringList gatedHitTitles(const GlobalSearchService& service)
{
    const QList<SearchSection> sections = service.search(QStringLiteral("any"), {});
    const SearchSection* found = sectionOf(sections, SearchCategory::arabicLanguage);
    return found ? hitTitles(*found) : QStringList{};
}

} // namespace

TEST(GlobalSearchWarmUp, AStaleBuildStoresNothing)
{
    auto owned = std::make_unique<GatedSearchSource>();
    // The service takes ownership of the source, so this plain pointer is kept to reach the gates.
    // It stays valid while the service holds the source.
    GatedSearchSource* source = owned.get();
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::move(owned));
    GlobalSearchService service(std::move(sources));
    int indexedSignals = 0;
    QObject::connect(&service, &GlobalSearchService::indexed, [&] { ++indexedSignals; });

    // Before any warmSearch-up only tools are found.
    EXPECT_TRUE(gatedHitTitles(service).isEmpty());

    QFuture<void> arabic = service.warmUp(QStringLiteral("ar"));
    service.warmUp(QStringLiteral("ar")); // joins the running one
    // Still one gate after two calls: the second warm-up for the same language returned the
    // running one and started no build.
    ASSERT_EQ(source->gates.size(), 1);

    // Another language is not joined. It raises the generation, so the Arabic build waiting at
    // gates[0] is stale from here on.
    QFuture<void> english = service.warmUp(QStringLiteral("en"));
    ASSERT_EQ(source->gates.size(), 2);
    source->gates[0]->open();
    zorva::test::settle();
    // The future of the overtaken warm-up still finishes, so nobody waiting on it hangs. The
    // signal is sent as well; only storing the group is skipped.
    EXPECT_TRUE(arabic.isFinished());
    EXPECT_EQ(indexedSignals, 1);
    EXPECT_TRUE(gatedHitTitles(service).isEmpty()) << "the Arabic build ended after the change to English";

    source->gates[1]->open();
    zorva::test::settle();
    EXPECT_TRUE(english.isFinished());
    EXPECT_EQ(gatedHitTitles(service), QStringList{QStringLiteral("en")});
    // Both ended builds count, the dropped Arabic one and the stored English one.
    EXPECT_EQ(service.indexedCount(), 2);

    // A release drops the index, and a build running across it stores nothing.
    service.warmUp(QStringLiteral("en")); // finished: joined, nothing rebuilt
    // No third gate, so a finished warm-up is joined just like a running one.
    EXPECT_EQ(source->gates.size(), 2);
    service.release();
    EXPECT_TRUE(gatedHitTitles(service).isEmpty());
    service.warmUp(QStringLiteral("en"));
    // The language is the same as before, yet a new build starts, because release() also forgot
    // the finished warm-up.
    ASSERT_EQ(source->gates.size(), 3);
    // Raises the generation while the third build is waiting. When its gate opens, its generation
    // no longer matches and the group is thrown away.
    service.release();
    source->gates[2]->open();
    zorva::test::settle();
    EXPECT_TRUE(gatedHitTitles(service).isEmpty());
    // One signal for each of the three builds: the Arabic one, the stored English one and the one
    // released while running.
    EXPECT_EQ(indexedSignals, 3);
}

TEST(GlobalSearchWarmUp, AFailedGroupIsLoggedCountedAndKeepsItsEarlierIndex)
{
    auto owned = std::make_unique<GatedSearchSource>();
    GatedSearchSource* source = owned.get();
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::move(owned));
    GlobalSearchService service(std::move(sources));
    zorva::test::LogCapture log;

    service.warmUp(QStringLiteral("ar"));
    source->gates[0]->open();
    zorva::test::settle();
    ASSERT_EQ(gatedHitTitles(service), QStringList{QStringLiteral("ar")});
    // Only the start of the line is compared, as the measured milliseconds differ from run to run.
    ASSERT_EQ(log.linesStartingWith(QStringLiteral("search: gated indexed in ")).size(), 1) << gss(log.lines().join('\n'));

    // Set after the Arabic build has ended, so only the English build fails.
    source->failWith = QStringLiteral("content unreadable");
    QFuture<void> english = service.warmUp(QStringLiteral("en"));
    source->gates[1]->open();
    zorva::test::settle();
    EXPECT_TRUE(english.isFinished());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("search: gated not indexed — content unreadable")).size(), 1)
        << gss(log.lines().join('\n'));
    // The failed build stores nothing and does not clear the slot either. The Arabic group
    // therefore still answers, although the service's language is now English.
    EXPECT_EQ(gatedHitTitles(service), QStringList{QStringLiteral("ar")});
    // The failed build raises the count just as the successful one did.
    EXPECT_EQ(service.indexedCount(), 2);
}

namespace {

// The encyclopedia titles the search finds for "mark", in index order.
QStringList figureTitles(GlobalSearchService& service)
{
    const QList<SearchSection> sections = service.search(QStringLiteral("mark"), {});
    const SearchSection* found = sectionOf(sections, SearchCategory::encyclopedia);
    return found ? hitTitles(*found) : QStringList{};
}

} // namespace

TEST(GlobalSearchWarmUp, AnEncyclopediaOfAnotherShapeEndsTheGroupWhichKeepsItsEarlierIndex)
{
    // Declared before the service, and so destroyed after it, because the search source holds a
    // pointer to this root.
    zorva::test::SignedPackRoot packs;
    // Removes the pack before installing it again, so each call replaces both files. The result is
    // that of the installation, for the caller to assert.
    const auto installFiles = [&packs](const QByteArray& prophets, const QByteArray& angels) {
        packs.uninstall(QStringLiteral("library.enc"));
        return packs.install(QStringLiteral("library.enc"), {QStringLiteral("library")},
                             {{QStringLiteral("library/prophets.json"), prophets},
                              {QStringLiteral("library/angels.json"), angels}});
    };
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<EncyclopediaSearchSource>(&packs.root()));
    GlobalSearchService service(std::move(sources));
    zorva::test::LogCapture log;

    ASSERT_TRUE(installFiles(R"([{"n": 1, "name": "Placeholder mark one"}])",
                             R"([{"n": 1, "name": "Placeholder mark two"}])"));
    warmSearch(service, QStringLiteral("ar"));
    // This order, prophets before angels, is what the later comparisons rely on.
    ASSERT_EQ(figureTitles(service), (QStringList{QStringLiteral("Placeholder mark one"), QStringLiteral("Placeholder mark two")}));

    // This prophets file is valid in every case, so its title works as a marker. If it shows up, a
    // new group was stored; if the two older titles remain, the whole build was given up.
    const QByteArray newer = R"([{"n": 1, "name": "Placeholder mark newer"}])";
    // Each case varies only the angels file. "titles" is what the search finds after the second
    // warm-up, and "ended" says whether the group's build failed as a whole and was logged as not
    // indexed.
    const struct {
        const char* angels;
        QStringList titles;
        bool ended;
    } cases[] = {
        // Of another shape: the whole group ends and keeps what it had indexed.
        {R"({"n": 1, "name": "Placeholder mark two"})", {QStringLiteral("Placeholder mark one"), QStringLiteral("Placeholder mark two")}, true},
        {R"([1, 2])", {QStringLiteral("Placeholder mark one"), QStringLiteral("Placeholder mark two")}, true},
        {R"([{"n": 1, "name": 5}])", {QStringLiteral("Placeholder mark one"), QStringLiteral("Placeholder mark two")}, true},
        // Undecodable: only that encyclopedia is left out.
        {R"([{"n": 1, "name": "Placeholder mark two"})", {QStringLiteral("Placeholder mark newer")}, false},
        {"[{\"n\": 1, \"name\": \"\xff\"}]", {QStringLiteral("Placeholder mark newer")}, false},
    };
    QString language = QStringLiteral("ar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angels);
        // Back to the first files, then a warm-up over the case's.
        ASSERT_TRUE(installFiles(R"([{"n": 1, "name": "Placeholder mark one"}])",
                                 R"([{"n": 1, "name": "Placeholder mark two"}])"));
        // At this point "language" is the one warmed last, so without the release the warm-up
        // would join the finished one and the restored files would not be read.
        service.release();
        warmSearch(service, language);
        // Makes sure an earlier index exists, since the cases that end the group are about keeping
        // it.
        ASSERT_EQ(figureTitles(service).size(), 2);
        ASSERT_TRUE(installFiles(newer, c.angels));
        // Switching the language forces a rebuild without a release, which would drop the very
        // index that must survive. The first case goes from "ar" to "en", the second starts at
        // "en" and goes to "ar", and so on.
        language = language == QStringLiteral("ar") ? QStringLiteral("en") : QStringLiteral("ar");
        // Leaves only the lines of the warm-up under test, so the count below is exactly 0 or 1.
        log.clear();
        warmSearch(service, language);
        EXPECT_EQ(figureTitles(service), c.titles);
        // The line has to name the file at fault. For an undecodable file none is expected,
        // because the group is still indexed from the other encyclopedia.
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("search: encyclopedias not indexed — library/angels.json: ")).size(),
                  c.ended ? 1 : 0)
            << gss(log.lines().join(u'\n'));
    }
}

namespace {

// The prophet's name under each chapter hit for "chapter", in index order.
QStringList storyNames(GlobalSearchService& service)
{
    const QList<SearchSection> sections = service.search(QStringLiteral("chapter"), {});
    const SearchSection* found = sectionOf(sections, SearchCategory::prophetStory);
    QStringList names;
    if (found)
        for (const SearchHit& hit : found->hits)
            names << hit.subtitle;
    return names;
}

} // namespace

// The prophet stories are named from what the encyclopedias group indexed. An
// encyclopedia file of another shape ends that group at the first warm-up, and
// the stories then show their own names, though the prophets encyclopedia
// itself could be read.
TEST(GlobalSearchWarmUp, ProphetStoriesTakeTheirNamesFromTheIndexedEncyclopedias)
{
    // The query "chapter" is meant for the heading in this story. The name given here differs from
    // the one in the prophets file, so the result shows which of the two was used.
    const QByteArray story = R"({"n": 1, "name": "Placeholder own name", "blocks": [
        {"type": "heading", "text": "Placeholder chapter one"}, {"type": "para", "text": "Placeholder text"}]})";
    // The angels file alone decides the outcome. As a list it lets the encyclopedias group finish
    // and the story gets the encyclopedia's name; as a single object it ends the group and the
    // story falls back to its own.
    const struct {
        const char* angels;
        const char* named;
    } cases[] = {
        {R"([{"n": 1, "name": "Placeholder figure"}])", "Placeholder prophet"},
        {R"({"n": 1, "name": "Placeholder figure"})", "Placeholder own name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angels);
        // A new pack root, story service, index and search service for each case, so no name
        // indexed in the first can reach the second.
        zorva::test::SignedPackRoot packs;
        ASSERT_TRUE(packs.install(QStringLiteral("library.enc"), {QStringLiteral("library")},
                                  {{QStringLiteral("library/prophets.json"), R"([{"n": 1, "name": "Placeholder prophet"}])"},
                                   {QStringLiteral("library/angels.json"), c.angels},
                                   {ProphetStoryService::storyId(1, QStringLiteral("ar")), story}}));
        // Like the pack root, it is declared before the service because a source keeps a pointer
        // to it.
        ProphetStoryService stories;
        // As the application's search registers them: one index shared, the encyclopedias first.
        auto encyclopedias = std::make_shared<SearchEncyclopediaIndex>();
        std::vector<std::unique_ptr<SearchSource>> sources;
        // The service starts its builds in the order of this list, so the encyclopedias build
        // begins before the stories build that uses its names.
        sources.push_back(std::make_unique<EncyclopediaSearchSource>(&packs.root(), nullptr, encyclopedias));
        sources.push_back(std::make_unique<ProphetStorySearchSource>(&packs.root(), &stories, encyclopedias));
        GlobalSearchService service(std::move(sources));
        zorva::test::LogCapture log;
        // The language has to be the one the story was installed for, as its id is made from the
        // number and the language.
        warmSearch(service, QStringLiteral("ar"));
        // The story has one heading, so exactly one chapter hit is expected, and with it one name.
        EXPECT_EQ(storyNames(service), QStringList{QString::fromUtf8(c.named)});
    }
}
