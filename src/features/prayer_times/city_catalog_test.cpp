/*
 * Exercises the city catalogue end to end: gzip-compressed JSON is stored as content files, load
 * reads and decodes it through a ContentRoot, and search, countryName and fold are then asked for
 * answers. One fixture writes small files into a temporary directory, so ranking, keys, regions,
 * shared or abandoned loads and broken input meet known data. The other reads the packaged
 * catalogue and compares it with tables of places, and is skipped where that file is absent. Files
 * must be written before load, and a language already loaded is read again only after release.
 */
#include "features/prayer_times/city_catalog.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/gzip_bytes.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "utils/json.h"

#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace zorva {
namespace {

// A catalogue over packaged content files that each test writes.
class CityCatalogTest : public ::testing::Test {
protected:
    // The order of these members matters: paths is built from dir, registry from paths, and root
    // from all three. The catalogue comes last, so it is destroyed before the root it loaded from.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    CityCatalog catalog;

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // The first "assets" is the directory handed to root; the rest is the place inside it
        // where the id "library/cities.json.gz" is looked up. A file written elsewhere would count
        // as absent, and the load would end with no cities.
        dir.write(QStringLiteral("assets/assets/content/data/") + name, bytes);
    }
    void writeBase(const Json& base) { writeFile(QStringLiteral("cities.json.gz"), test::gzipBytes(jsonBytes(base))); }
    void writeLanguage(const QString& language, const Json& local)
    {
        writeFile(QStringLiteral("cities.") + language + QStringLiteral(".json.gz"), test::gzipBytes(jsonBytes(local)));
    }
    // Waits until the coroutine has finished, so what follows a call sees the settled catalogue.
    // The result of the decoding arrives through the event loop, so a load cannot complete without
    // such a wait.
    void load(const QString& language) { test::wait(catalog.load(root, language)); }

    // The catalogue names in the order search returns them. They stay the base file's names
    // whatever language is loaded, so one expected list serves both interfaces, and comparing
    // lists checks ranking as well as membership.
    QStringList names(const QString& query) const
    {
        QStringList out;
        for (const City& city : catalog.search(query))
            out.append(city.name);
        return out;
    }
};

// Names with a three-digit number, the end excluded: numbered("zed", 20, 22) gives zed020 and
// zed021. The padding keeps a query such as "zed02" to the ten names 020 to 029.
QStringList numbered(const QString& stem, int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out.append(stem + QString::number(i).rightJustified(3, u'0'));
    return out;
}

TEST_F(CityCatalogTest, SearchRanksPrefixBeforeContainsWithinTheCaps)
{
    // Rows in file order: 100 "inner" keys that contain "zed" after their first
    // letter, 30 keys that begin with it, 100 that begin with "pre", and 90
    // "yy" rows that contain "pre" and come first.
    Json rows = Json::array();
    // These rows come first for two reasons. An empty query must list the first rows of the file,
    // and "pre" must meet 90 inner matches before its first prefix match, which shows that inner
    // matches neither stop the search nor take a place from a better one.
    for (const QString& n : numbered(QStringLiteral("yypre"), 0, 90))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("xzed"), 0, 100))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("zed"), 0, 30))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("pre"), 0, 100))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    // Each row's index 0 picks the single code; an index past the list would drop the row. With no
    // "fold" member the map is empty, which is enough here because ASCII is folded without it.
    writeBase({{"c", rows}, {"cc", {"SA"}}});
    load(QStringLiteral("en"));
    // Says only that the load ended and was kept. An empty catalogue passes too, so the expected
    // lists below are what prove that the rows arrived.
    ASSERT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));

    // An empty folded query is answered with the first kBrowseCount rows, 60 of the 90 that lead
    // the file.
    const QStringList first60 = numbered(QStringLiteral("yypre"), 0, 60);
    struct Case {
        const char* query;
        QStringList expected;
    };
    // For "pre" the search stops at the hit in pre080, when pre000 to pre079 have filled the limit
    // of 80. For "zed" it first gathers 80 of the xzed rows as inner matches, then finds 30 prefix
    // matches, and the result takes those 30 and the first 50 inner ones.
    const Case cases[] = {
        {"", first60},
        {"   ", first60},
        {"-.,!", first60}, // folds to nothing
        // More than 80 prefix matches: the first 80 of them, no inner match.
        {"pre", numbered(QStringLiteral("pre"), 0, 80)},
        // 30 prefix matches, then inner matches up to 80 in all.
        {"zed", numbered(QStringLiteral("zed"), 0, 30) + numbered(QStringLiteral("xzed"), 0, 50)},
        {"ZED", numbered(QStringLiteral("zed"), 0, 30) + numbered(QStringLiteral("xzed"), 0, 50)},
        // Fewer than 80: every inner match.
        {"zed0", numbered(QStringLiteral("zed"), 0, 30) + numbered(QStringLiteral("xzed"), 0, 50)},
        {"zed02", numbered(QStringLiteral("zed"), 20, 30) + numbered(QStringLiteral("xzed"), 20, 30)},
        {"xzed099", {QStringLiteral("xzed099")}},
        {"zed099", {QStringLiteral("xzed099")}},
        {"nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(QString::fromUtf8(c.query)), c.expected) << c.query;
}

TEST_F(CityCatalogTest, RowsKeysAndLanguageNames)
{
    // The map is consulted before lower-casing, so "Ã" needs an entry of its own beside "ã". A
    // mark mapped to empty text disappears from the query, and a key of more than one code point
    // would be ignored.
    const Json fold = {{"ã", "a"}, {"Ã", "a"}, {"أ", "ا"}, {"ة", "ه"}, {"\u064E", ""}, {"\u0651", ""}};
    // The numbers beside the rows are their positions in the file, and skipped rows still count:
    // "Keyed" is the fifth city kept but is looked up in the language file as "7". A row without a
    // fifth element is searched by its lower-cased name, which is not folded, so "New York City"
    // needs the key "newyorkcity" for a query that has lost its spaces.
    writeBase({{"c",
                {
                    {"Mecca", 1, 21.42664, 39.82563},                      // 0
                    {"New York City", 2, 40.71427, -74.00597, "newyorkcity"}, // 1
                    {"São Paulo", 0, -23.5475, -46.63611, "saopaulo"},       // 2
                    {"Short", 0, 1.0},                                      // 3: too short
                    {"Below", -1, 1.0, 2.0},                                // 4: bad index
                    {"Past", 3, 1.0, 2.0},                                  // 5: one past the last code
                    {"Truncated", 1.9, 3.0, 4.0},                           // 6: index 1
                    {"Keyed", 2, 5.0, 6.0},                                 // 7
                }},
               {"cc", {"BR", "SA", "US"}},
               {"fold", fold}});
    // Row 0 has both a name and a key: the name is shown, the key is searched, and the key is
    // already in folded form. Row 5 has a name too, but its index 3 equals the number of codes, so
    // the row is dropped before the name matters.
    writeLanguage(QStringLiteral("ar"), {{"city", {{"0", "مكة"}, {"5", "تخطى"}}},
                                         {"key", {{"0", "مكه"}, {"7", "مفتاح"}}},
                                         {"country", {{"SA", "السعودية"}}}});
    load(QStringLiteral("ar"));

    // The empty query is used here to list the kept rows in file order: eight rows less the short
    // one and the two with an index out of range.
    const QList<City> all = catalog.search(QString());
    ASSERT_EQ(all.size(), 5);
    // Comparing whole City values also checks what is absent: no region, since neither file gives
    // one, and a search key holding exactly the two names with one separator.
    EXPECT_EQ(all[0], (City{"Mecca", "SA", 21.42664, 39.82563, QStringLiteral("مكة"), QStringLiteral(u"mecca\u0001مكه"), QString()}));
    EXPECT_EQ(all[1], (City{"New York City", "US", 40.71427, -74.00597, std::nullopt, "newyorkcity", QString()}));
    // No Arabic name or key exists for position 2, so nothing is appended, not even a separator.
    EXPECT_EQ(all[2].searchKey, "saopaulo");
    EXPECT_EQ(all[3].name, "Truncated");
    // The index 1.9 is truncated to 1, not rounded to 2, and so picks "SA" rather than "US".
    EXPECT_EQ(all[3].countryCode, "SA");
    // No name in the language, but a key there.
    EXPECT_EQ(all[4], (City{"Keyed", "US", 5.0, 6.0, std::nullopt, QStringLiteral(u"keyed\u0001مفتاح"), QString()}));

    struct Case {
        const char* query;
        QStringList expected;
    };
    // Queries are folded before matching: "SÃO pa" becomes "saopa", the start of "saopaulo", and
    // the vocalised Arabic spelling loses its two marks and has its last letter replaced, which
    // makes it equal to the stored key. The letter "e" occurs only inside names, so its four
    // cities come in file order.
    const Case cases[] = {
        {"New York", {"New York City"}},
        {"NEW-york", {"New York City"}},
        {"york", {"New York City"}},
        {"SÃO pa", {"São Paulo"}},
        {"são", {"São Paulo"}},
        {"مكة", {"Mecca"}},
        {"مَكّة", {"Mecca"}},
        {"مك", {"Mecca"}},
        {"مفتاح", {"Keyed"}},
        {"e", {"Mecca", "New York City", "Truncated", "Keyed"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(QString::fromUtf8(c.query)), c.expected) << c.query;

    EXPECT_EQ(catalog.countryName(QStringLiteral("SA")), QStringLiteral("السعودية"));
    // Only the loaded language's file names countries. It has no entry for this code, so the code
    // itself comes back.
    EXPECT_EQ(catalog.countryName(QStringLiteral("US")), QStringLiteral("US"));
    EXPECT_EQ(catalog.fold(QStringLiteral("New York, N.Y. 10")), QStringLiteral("newyorkny10"));
    EXPECT_EQ(catalog.fold(QStringLiteral("أمّة")), QStringLiteral("امه"));
    EXPECT_EQ(catalog.fold(QStringLiteral("ÉTÉ")), QStringLiteral("été")); // not in this fold map: lower-cased
}

TEST_F(CityCatalogTest, WholeNamesFirstThenNameStartsThenInnerAcrossEveryName)
{
    // Rows in catalogue (population) order. Keys hold the other spellings after
    // the separator; the Arabic file adds its names after another.
    const std::string sep = "\u0001";
    // Positions 5 and 6 have the same name and country and differ by region alone. "Jeddah Park"
    // has no key of its own, so its key keeps the space; the query "jeddah" therefore ends before
    // a space, not at a separator, and counts as the start of a name.
    writeBase({{"c",
                {
                    {"Oujda", 0, 34.7, -1.9},                                    // 0: Arabic name contains the query
                    {"Jeddah Park", 1, 21.0, 39.0},                              // 1: begins with "jeddah"
                    {"Mecca", 1, 21.4, 39.8, "mecca" + sep + "makkah" + sep + "makka"}, // 2
                    {"Jeddah", 1, 21.5, 39.2, "jeddah" + sep + "jiddah"},        // 3
                    {"Makkahville", 2, 1.0, 2.0},                                // 4: bigger than none, smaller than Mecca
                    {"Springfield", 2, 37.2, -93.3},                             // 5
                    {"Springfield", 2, 39.8, -89.6},                             // 6
                }},
               {"cc", {"MA", "SA", "US"}},
               {"fold", {{"ة", "ه"}}},
               {"region", {{"5", "Missouri"}, {"6", "Illinois"}}}});
    // The key of row 2 holds two Arabic names, the long one first, so a query for the short one
    // meets the beginning of the long name before it reaches the whole match.
    writeLanguage(QStringLiteral("ar"),
                  {{"city", {{"0", "وجدة"}, {"3", "جدة"}, {"2", "مكة المكرمة"}}},
                   {"key", {{"0", "وجده"}, {"3", "جده"}, {"2", "مكهالمكرمه" + sep + "مكه"}}},
                   {"region", {{"6", "إلينوي"}}}});
    load(QStringLiteral("ar"));

    struct Case {
        const char* query;
        QStringList expected;
    };
    // A city is ranked by its best hit. For "makka" the first hit in Mecca's key is the start of
    // "makkah", rank 1; the search goes on at the next name, finds "makka" whole and settles on
    // rank 0. In Oujda's key the query for Jeddah begins one letter into a name, so that larger
    // city falls into the last group.
    const Case cases[] = {
        // The whole name of the smaller city beats the larger that only contains it.
        {"جدة", {"Jeddah", "Oujda"}},
        {"jeddah", {"Jeddah", "Jeddah Park"}},
        // An alternate spelling is a name of its own: whole, or its beginning.
        {"jiddah", {"Jeddah"}},
        {"makkah", {"Mecca", "Makkahville"}},
        {"makk", {"Mecca", "Makkahville"}},
        {"makka", {"Mecca", "Makkahville"}},
        // A later Arabic name matched whole, and a match inside one.
        {"مكة", {"Mecca"}},
        {"المكرمة", {"Mecca"}},
        {"مكة المكرمة", {"Mecca"}},
        {"springfield", {"Springfield", "Springfield"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(QString::fromUtf8(c.query)), c.expected) << c.query;

    // The English interface finds the same cities by their Arabic names, ranked
    // alike, without taking those names as the ones it shows.
    catalog.release();
    // With no English file written, the Arabic one is now read as another language's: its keys
    // still join the search keys, but it supplies no shown names, regions or countries.
    load(QStringLiteral("en"));
    for (const Case& c : cases)
        EXPECT_EQ(names(QString::fromUtf8(c.query)), c.expected) << "en: " << c.query;
    // On an empty list value(0) would give a default City, which has no localized name either. The
    // loop above has already shown that this query finds Jeddah first.
    EXPECT_EQ(catalog.search(QStringLiteral("جدة")).value(0).localizedName, std::nullopt);
    catalog.release();
    load(QStringLiteral("ar"));

    // A region the language's file names is shown in that language, the others as the base file has them.
    const QList<City> springfields = catalog.search(QStringLiteral("springfield"));
    // Stops the test here if the count is wrong, because the next lines index the list.
    ASSERT_EQ(springfields.size(), 2);
    EXPECT_EQ(springfields[0].region, "Missouri");
    // Both files name region 6 and the loaded language's entry replaces the base one; region 5 is
    // only in the base file and stays in English.
    EXPECT_EQ(springfields[1].region, QStringLiteral("إلينوي"));
    EXPECT_EQ(catalog.search(QStringLiteral("oujda")).value(0).region, QString());
    catalog.release();
    // This file has countries but no regions, so the base file's names must show through even
    // though the interface language has a file.
    writeLanguage(QStringLiteral("en"), {{"country", {{"US", "United States"}}}});
    load(QStringLiteral("en"));
    const QList<City> english = catalog.search(QStringLiteral("springfield"));
    ASSERT_EQ(english.size(), 2);
    // The Arabic name seen for this row before the release must not linger: each load builds its
    // regions afresh.
    EXPECT_EQ(english[1].region, "Illinois");
}

TEST_F(CityCatalogTest, LoadJoinReleaseAndReload)
{
    writeBase({{"c", {{"Alpha", 0, 1.0, 2.0}}}, {"cc", {"SA"}}});
    // Before the first load there is no city list at all, which is distinct from an empty one: a
    // load that failed leaves an empty list and does count as loaded.
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("ar")));
    EXPECT_TRUE(catalog.search(QString()).isEmpty());

    // Two callers for one language share one load.
    QCoro::Task<> first = catalog.load(root, QStringLiteral("ar"));
    // The task runs as soon as it is called and marks itself pending before it first reads. Its
    // decoding is reported through the event loop, which has not run yet, so the load must still
    // be in flight here.
    EXPECT_TRUE(catalog.isLoading());
    // Finds a load pending for the same language and only awaits loadFinished, without starting a
    // new generation.
    QCoro::Task<> second = catalog.load(root, QStringLiteral("ar"));
    // The joining call is waited for first, to show that the signal alone completes it. The signal
    // is emitted after the contents are stored, so either caller finds the cities in place.
    test::wait(std::move(second));
    test::wait(std::move(first));
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_TRUE(catalog.isLoadedFor(QStringLiteral("ar")));
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("en")));
    EXPECT_EQ(catalog.cityCount(), 1);

    catalog.release();
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("ar")));
    EXPECT_EQ(catalog.cityCount(), 0);
    EXPECT_TRUE(catalog.search(QString()).isEmpty());
    // Clearing the language matters as much as dropping the cities: a later load must not take
    // itself for one that has already been done.
    EXPECT_EQ(catalog.language(), std::nullopt);

    // Every opening reads the content again.
    writeBase({{"c", {{"Alpha", 0, 1.0, 2.0}, {"Beta", 0, 3.0, 4.0}}}, {"cc", {"SA"}}});
    // Beta can appear only if the file is read again, since the earlier load saw a file with Alpha
    // alone.
    load(QStringLiteral("en"));
    EXPECT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));
    EXPECT_EQ(names(QString()), (QStringList{"Alpha", "Beta"}));

    // Released while its load is still running: the load ends without filling it.
    catalog.release();
    // This is generation 5 of the catalogue: the loads so far took 1 and 3, and the releases moved
    // the counter to 2 and 4. The release that follows moves it to 6, so when this load ends its
    // number is no longer current and its cities are dropped.
    QCoro::Task<> pending = catalog.load(root, QStringLiteral("ar"));
    catalog.release();
    test::wait(std::move(pending));
    // The pending mark is cleared by comparing it with the load's own generation, not the current
    // one; otherwise an abandoned load would leave the catalogue looking busy.
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_EQ(catalog.cityCount(), 0);
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("ar")));
}

TEST_F(CityCatalogTest, UnreadableContentGivesAnEmptyLoadedCatalogue)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> base; // nothing: no file
        // Whether a failure line is expected. Bytes that cannot be turned into a JSON object are
        // treated like a missing file, without a line; a wrong type met while building the rows
        // throws, and decode catches and logs it.
        bool logged;
    };
    // One bad row empties the whole catalogue: "A" is well formed in the fifth case, yet no city
    // is kept. The shortened file loses six bytes of the eight-byte trailer that ends a gzip
    // stream, so it fails although its compressed data is whole.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"not gzip", QByteArray("{\"c\":[]}"), false},
        {"gzip cut short", test::gzipBytes(R"({"c":[["A",0,1,2]],"cc":["SA"]})").chopped(6), false},
        {"not an object", test::gzipBytes("[1,2]"), false},
        {"a row that is not a list", test::gzipBytes(R"({"c":[["A",0,1,2],"B"],"cc":["SA"]})"), true},
        {"a name that is not text", test::gzipBytes(R"({"c":[[7,0,1,2]],"cc":["SA"]})"), true},
        {"a latitude that is text", test::gzipBytes(R"({"c":[["A",0,"1",2]],"cc":["SA"]})"), true},
        {"cities not a list", test::gzipBytes(R"({"c":{"0":1},"cc":["SA"]})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case wrote; a case without a file would otherwise read that
        // one.
        QFile::remove(dir.path(QStringLiteral("assets/assets/content/data/cities.json.gz")));
        if (c.base)
            writeFile(QStringLiteral("cities.json.gz"), *c.base);
        // A new capture for each case, made before the load, so the count below covers this case
        // alone.
        test::LogCapture log;
        // An empty catalogue still counts as loaded for "en", so without this call the next load
        // would return at once and the case would test nothing.
        catalog.release();
        load(QStringLiteral("en"));
        EXPECT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));
        EXPECT_EQ(catalog.cityCount(), 0);
        EXPECT_TRUE(catalog.search(QStringLiteral("a")).isEmpty());
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("[cities] catalogue load failed: ")).size(), c.logged ? 1 : 0);
    }
}

// The catalogue set-up built for this build, read through a content root over
// the packaged assets; skipped where set-up has not built it.
class CityCatalogData : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running. The members below already exist by then, so
    // assets can be used, and root has been built whether or not the file is there.
    void SetUp() override
    {
        if (!QFileInfo::exists(assets + QStringLiteral("/assets/content/data/cities.json.gz")))
            GTEST_SKIP() << "set-up has not built the city catalogue";
    }

    const QString assets = QString::fromUtf8(buildinfo::packagedAssetsDir());
    test::TempDir dir;
    // The user and machine directories lie in a fresh temporary directory, which keeps content
    // installed on the computer running the test out of the result.
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, assets};
    CityCatalog catalog;
};

// Checked against coordinates and names known independently of the catalogue.
TEST_F(CityCatalogData, GeneratedCatalogueFindsCitiesInBothLanguages)
{
    test::wait(catalog.load(root, QStringLiteral("ar")));
    // A floor rather than the exact count, so that the data can change a little while a catalogue
    // cut short still fails.
    EXPECT_GT(catalog.cityCount(), 130000);
    const QList<City> mecca = catalog.search(QStringLiteral("مكة"));
    ASSERT_FALSE(mecca.isEmpty());
    EXPECT_EQ(mecca[0].name, "Mecca");
    EXPECT_EQ(mecca[0].countryCode, "SA");
    // A twentieth of a degree of latitude is about 5.5 km, enough for two sources to differ on
    // where a city's centre lies.
    EXPECT_NEAR(mecca[0].latitude, 21.4225, 0.05);
    EXPECT_NEAR(mecca[0].longitude, 39.8262, 0.05);
    // The name shown is the longer one although the query was the short form: search keys may hold
    // several spellings, but the shown name comes from the language's list of city names.
    EXPECT_EQ(mecca[0].localizedName, QStringLiteral("مكة المكرمة"));
    EXPECT_EQ(catalog.countryName(QStringLiteral("SA")), QStringLiteral("السعودية"));
    EXPECT_EQ(catalog.countryName(QStringLiteral("EG")), QStringLiteral("مصر"));
    catalog.release();

    test::wait(catalog.load(root, QStringLiteral("en")));
    const QList<City> cairo = catalog.search(QStringLiteral("cairo"));
    ASSERT_FALSE(cairo.isEmpty());
    EXPECT_EQ(cairo[0].countryCode, "EG");
    EXPECT_NEAR(cairo[0].latitude, 30.044, 0.05);
    EXPECT_NEAR(cairo[0].longitude, 31.236, 0.05);
    EXPECT_EQ(catalog.countryName(QStringLiteral("EG")), QStringLiteral("Egypt"));
    const QList<City> saoPaulo = catalog.search(QStringLiteral("Sao Paulo"));
    ASSERT_FALSE(saoPaulo.isEmpty());
    // The unaccented query reaches the city through its search key, and the result keeps the
    // accent of the catalogue name.
    EXPECT_EQ(saoPaulo[0].name, QStringLiteral("São Paulo"));
}

// Queries a user types, each with the city it must list first, written from public
// facts (capitals, holy cities, the largest cities of the Arabic-speaking
// countries, and the largest of well-known namesakes) with their coordinates as
// atlases give them; an empty country stands for a city whose country atlases
// disagree on.
struct CityQuery {
    // UTF-8 text as a user would type it, unfolded, so that each row goes through the same folding
    // as real input.
    const char* query;
    const char* country;
    // Degrees, negative to the south and to the west: Jakarta is -6.21, Casablanca has longitude
    // -7.59.
    double latitude;
    double longitude;
};

// Some places appear twice in spellings that differ by a hamza or a doubling mark, such as
// Alexandria and Amman; both rows carry the same coordinates, so both spellings must lead to one
// city.
const CityQuery kArabicQueries[] = {
        {"مكة", "SA", 21.42, 39.83},
        {"مكة المكرمة", "SA", 21.42, 39.83},
        {"المدينة المنورة", "SA", 24.47, 39.61},
        {"جدة", "SA", 21.54, 39.17},
        {"الرياض", "SA", 24.69, 46.72},
        {"الدمام", "SA", 26.43, 50.10},
        {"الطائف", "SA", 21.27, 40.42},
        {"تبوك", "SA", 28.38, 36.57},
        {"بريدة", "SA", 26.33, 43.97},
        {"القدس", "", 31.77, 35.21},
        {"بغداد", "IQ", 33.31, 44.37},
        {"البصرة", "IQ", 30.51, 47.81},
        {"الموصل", "IQ", 36.34, 43.13},
        {"أربيل", "IQ", 36.19, 44.01},
        {"النجف", "IQ", 32.03, 44.34},
        {"كربلاء", "IQ", 32.62, 44.02},
        {"القاهرة", "EG", 30.04, 31.24},
        {"الإسكندرية", "EG", 31.20, 29.92},
        {"الاسكندرية", "EG", 31.20, 29.92},
        {"الجيزة", "EG", 30.01, 31.21},
        {"أسوان", "EG", 24.09, 32.90},
        {"الأقصر", "EG", 25.69, 32.64},
        {"المنصورة", "EG", 31.04, 31.38},
        {"الدار البيضاء", "MA", 33.57, -7.59},
        {"الرباط", "MA", 34.02, -6.83},
        {"فاس", "MA", 34.03, -5.00},
        {"مراكش", "MA", 31.63, -7.99},
        {"طنجة", "MA", 35.76, -5.83},
        {"وجدة", "MA", 34.68, -1.91},
        {"الجزائر", "DZ", 36.75, 3.06},
        {"وهران", "DZ", 35.70, -0.63},
        {"قسنطينة", "DZ", 36.37, 6.61},
        {"تونس", "TN", 36.81, 10.18},
        {"صفاقس", "TN", 34.74, 10.76},
        {"طرابلس", "LY", 32.89, 13.19},
        {"بنغازي", "LY", 32.12, 20.07},
        {"الخرطوم", "SD", 15.50, 32.56},
        {"أم درمان", "SD", 15.64, 32.48},
        {"دمشق", "SY", 33.51, 36.29},
        {"حلب", "SY", 36.20, 37.16},
        {"حمص", "SY", 34.73, 36.71},
        {"بيروت", "LB", 33.89, 35.50},
        {"صيدا", "LB", 33.56, 35.37},
        {"عمان", "JO", 31.95, 35.93},
        {"عمّان", "JO", 31.95, 35.93},
        {"الزرقاء", "JO", 32.07, 36.09},
        {"الكويت", "KW", 29.37, 47.98},
        {"الدوحة", "QA", 25.29, 51.53},
        {"المنامة", "BH", 26.23, 50.59},
        {"مسقط", "OM", 23.59, 58.41},
        {"دبي", "AE", 25.20, 55.27},
        {"أبوظبي", "AE", 24.45, 54.38},
        {"الشارقة", "AE", 25.35, 55.42},
        {"صنعاء", "YE", 15.35, 44.21},
        {"عدن", "YE", 12.79, 45.03},
        {"غزة", "PS", 31.50, 34.47},
        {"الخليل", "PS", 31.53, 35.10},
        {"نابلس", "PS", 32.22, 35.26},
        {"نواكشوط", "MR", 18.08, -15.98},
        {"مقديشو", "SO", 2.04, 45.34},
        {"جيبوتي", "DJ", 11.59, 43.15},
        {"إسطنبول", "TR", 41.01, 28.98},
        {"طهران", "IR", 35.69, 51.39},
        {"كراتشي", "PK", 24.86, 67.01},
        {"جاكرتا", "ID", -6.21, 106.85},
        {"لندن", "GB", 51.51, -0.13},
        {"باريس", "FR", 48.86, 2.35},
        {"موسكو", "RU", 55.76, 37.62},
};

// Where several cities share a whole name they rank alike and catalogue order decides, larger
// first: "Tripoli" must give the Libyan city and "Springfield" the one in Missouri. "Al-Quds" also
// relies on folding, which drops its hyphen.
const CityQuery kLatinQueries[] = {
        {"Makkah", "SA", 21.42, 39.83},
        {"Mecca", "SA", 21.42, 39.83},
        {"Madinah", "SA", 24.47, 39.61},
        {"Medina", "SA", 24.47, 39.61},
        {"Jeddah", "SA", 21.54, 39.17},
        {"Riyadh", "SA", 24.69, 46.72},
        {"Al-Quds", "", 31.77, 35.21},
        {"Jerusalem", "", 31.77, 35.21},
        {"Baghdad", "IQ", 33.31, 44.37},
        {"Basra", "IQ", 30.51, 47.81},
        {"Cairo", "EG", 30.04, 31.24},
        {"Alexandria", "EG", 31.20, 29.92},
        {"Casablanca", "MA", 33.57, -7.59},
        {"Rabat", "MA", 34.02, -6.83},
        {"Marrakech", "MA", 31.63, -7.99},
        {"Fez", "MA", 34.03, -5.00},
        {"Algiers", "DZ", 36.75, 3.06},
        {"Tunis", "TN", 36.81, 10.18},
        {"Tripoli", "LY", 32.89, 13.19},
        {"Khartoum", "SD", 15.50, 32.56},
        {"Damascus", "SY", 33.51, 36.29},
        {"Aleppo", "SY", 36.20, 37.16},
        {"Beirut", "LB", 33.89, 35.50},
        {"Amman", "JO", 31.95, 35.93},
        {"Kuwait", "KW", 29.37, 47.98},
        {"Doha", "QA", 25.29, 51.53},
        {"Manama", "BH", 26.23, 50.59},
        {"Muscat", "OM", 23.59, 58.41},
        {"Dubai", "AE", 25.20, 55.27},
        {"Abu Dhabi", "AE", 24.45, 54.38},
        {"Sanaa", "YE", 15.35, 44.21},
        {"Aden", "YE", 12.79, 45.03},
        {"Gaza", "PS", 31.50, 34.47},
        {"Nouakchott", "MR", 18.08, -15.98},
        {"Mogadishu", "SO", 2.04, 45.34},
        {"Istanbul", "TR", 41.01, 28.98},
        {"Ankara", "TR", 39.93, 32.86},
        {"Tehran", "IR", 35.69, 51.39},
        {"Karachi", "PK", 24.86, 67.01},
        {"Lahore", "PK", 31.55, 74.34},
        {"Islamabad", "PK", 33.69, 73.05},
        {"Dhaka", "BD", 23.81, 90.41},
        {"Jakarta", "ID", -6.21, 106.85},
        {"Kuala Lumpur", "MY", 3.14, 101.69},
        {"London", "GB", 51.51, -0.13},
        {"Birmingham", "GB", 52.49, -1.89},
        {"Paris", "FR", 48.86, 2.35},
        {"Berlin", "DE", 52.52, 13.40},
        {"Madrid", "ES", 40.42, -3.70},
        {"Moscow", "RU", 55.76, 37.62},
        {"New York", "US", 40.71, -74.01},
        {"Toronto", "CA", 43.65, -79.38},
        {"Sydney", "AU", -33.87, 151.21},
        {"Lagos", "NG", 6.52, 3.38},
        {"Tokyo", "JP", 35.68, 139.69},
        {"Springfield", "US", 37.21, -93.29},
};

TEST_F(CityCatalogData, EachQueryListsItsCityFirst)
{
    // A failed ASSERT leaves only this lambda, so the remaining queries are still checked. It
    // guards the call to front(), which needs a list that is not empty.
    const auto check = [&](const CityQuery& q) {
        const QList<City> found = catalog.search(QString::fromUtf8(q.query));
        ASSERT_FALSE(found.isEmpty()) << q.query;
        const City& first = found.front();
        if (*q.country) {
            EXPECT_EQ(first.countryCode, QLatin1String(q.country)) << q.query << " gave " << first.name.toStdString();
        }
        // A city's centre differs between atlases by a few kilometres, a namesake by far more.
        EXPECT_NEAR(first.latitude, q.latitude, 0.2) << q.query << " gave " << first.name.toStdString();
        // A degree of longitude narrows away from the equator, so the same tolerance is stricter
        // in the north: 0.2 is about 22 km at the equator and about 12.5 km at Moscow.
        EXPECT_NEAR(first.longitude, q.longitude, 0.2) << q.query << " gave " << first.name.toStdString();
    };
    // The Arabic interface searches both scripts; the English one has no Arabic names.
    test::wait(catalog.load(root, QStringLiteral("ar")));
    for (const CityQuery& q : kArabicQueries)
        check(q);
    // Latin queries work under the Arabic interface because each search key begins with the
    // catalogue's own name or key, whatever language is loaded.
    for (const CityQuery& q : kLatinQueries)
        check(q);
    catalog.release();
    // The order of names inside the keys changes with the interface language, since its own names
    // go before the other language's. Ranking looks at how well a name matches, not at its place
    // in the key, so the same cities must still come first.
    test::wait(catalog.load(root, QStringLiteral("en")));
    for (const CityQuery& q : kLatinQueries)
        check(q);
}

// Namesakes in one country are told apart by their region: the states of the US,
// whose GeoNames codes are ISO's, and regions of countries whose codes are not (the
// German, French, Italian, Spanish, Brazilian, Mexican, Philippine and Turkish ones).
// Each city is placed and named as an atlas gives it.
TEST_F(CityCatalogData, NamesakesShowTheirRegion)
{
    // The coordinates choose which of several equal names is meant; the region is what is being
    // tested.
    struct Namesake {
        const char* name;
        const char* country;
        double latitude;
        double longitude;
        const char* region; // a word of the region's name
    };
    // A region is given by a part of its name, compared with case and accents intact, so
    // "Westphalia" fits a longer official name but "Para" would not fit "Pará".
    const std::vector<Namesake> namesakes = {
        {"Springfield", "US", 39.80, -89.65, "Illinois"},
        {"Springfield", "US", 37.21, -93.29, "Missouri"},
        {"Springfield", "US", 42.10, -72.59, "Massachusetts"},
        {"Essen", "DE", 51.46, 7.01, "Westphalia"},
        {"Münster", "DE", 51.96, 7.63, "Westphalia"},
        {"Freiburg", "DE", 48.00, 7.85, "Baden"},
        {"Halle", "DE", 52.06, 8.36, "Westphalia"},
        {"Montreuil", "FR", 48.86, 2.44, "Île-de-France"},
        {"Valence", "FR", 44.93, 4.89, "Auvergne"},
        {"Prato", "IT", 43.88, 11.10, "Tuscany"},
        {"Salamanca", "ES", 40.97, -5.66, "León"},
        {"Campinas", "BR", -22.91, -47.06, "São Paulo"},
        {"Campo Grande", "BR", -20.44, -54.65, "Mato Grosso do Sul"},
        {"Belém", "BR", -1.46, -48.49, "Pará"},
        {"Mérida", "MX", 20.97, -89.62, "Yucatán"},
        {"San Fernando", "PH", 15.03, 120.69, "Central Luzon"},
        {"Ereğli", "TR", 37.51, 34.05, "Konya"},
        {"Ereğli", "TR", 41.28, 31.42, "Zonguldak"},
    };
    test::wait(catalog.load(root, QStringLiteral("en")));
    for (const Namesake& n : namesakes) {
        // The name alone would not identify a failing row, as Springfield and Ereğli occur more
        // than once.
        SCOPED_TRACE(std::string(n.name) + " near " + std::to_string(n.latitude) + ", " + std::to_string(n.longitude));
        const QString name = QString::fromUtf8(n.name);
        int namesakesInCountry = 0;
        std::optional<City> found;
        // At most 80 cities come back, whole names ahead of longer ones, so a namesake is seen
        // only if the search reaches it before that limit.
        for (const City& city : catalog.search(name)) {
            // The search also returns longer names, other spellings and other countries; only the
            // same catalogue name in the same country makes a namesake.
            if (city.name != name || city.countryCode != QLatin1String(n.country))
                continue;
            // Counted before the position is compared, so that it covers the namesakes elsewhere
            // in the country as well as the one wanted.
            ++namesakesInCountry;
            if (std::abs(city.latitude - n.latitude) < 0.1 && std::abs(city.longitude - n.longitude) < 0.1)
                found = city;
        }
        // A region is given only to a city that shares its name within its country, so a row with
        // fewer than two would not test that rule.
        EXPECT_GE(namesakesInCountry, 2);
        // Ends the test before an empty optional would be dereferenced.
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(found->region.contains(QString::fromUtf8(n.region))) << found->region.toStdString();
    }
    // A city whose name is its own carries no region.
    EXPECT_EQ(catalog.search(QStringLiteral("Casablanca")).value(0).region, QString());

    // The Arabic interface names the states in Arabic, as Arabic atlases spell them.
    catalog.release();
    test::wait(catalog.load(root, QStringLiteral("ar")));
    // Keyed by the coordinates, because name and country are the same for each entry. One decimal
    // each, written together: 39.80 and -89.64 give "39.8-89.6", the minus sign parting the two.
    QHash<QString, QString> arabic;
    for (const City& city : catalog.search(QStringLiteral("Springfield"))) {
        // The catalogue name stays in Latin letters under the Arabic interface, so this comparison
        // still holds there.
        if (city.name == QLatin1String("Springfield") && city.countryCode == QLatin1String("US"))
            arabic.insert(QString::number(city.latitude, 'f', 1) + QString::number(city.longitude, 'f', 1), city.region);
    }
    // A missing key yields an empty string, so these checks fail both when a Springfield is not
    // found and when its region has another name.
    EXPECT_EQ(arabic.value(QStringLiteral("39.8-89.6")), QStringLiteral("إلينوي"));
    EXPECT_EQ(arabic.value(QStringLiteral("37.2-93.3")), QStringLiteral("ميزوري"));
    EXPECT_EQ(arabic.value(QStringLiteral("42.1-72.6")), QStringLiteral("ماساتشوستس"));
}

} // namespace
} // namespace zorva
