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

#include <gtest/gtest.h>

namespace zorva {
namespace {

// A catalogue over packaged content files that each test writes.
class CityCatalogTest : public ::testing::Test {
protected:
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    CityCatalog catalog;

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        dir.write(QStringLiteral("assets/assets/content/data/") + name, bytes);
    }
    void writeBase(const Json& base) { writeFile(QStringLiteral("cities.json.gz"), test::gzipBytes(jsonBytes(base))); }
    void writeLanguage(const QString& language, const Json& local)
    {
        writeFile(QStringLiteral("cities.") + language + QStringLiteral(".json.gz"), test::gzipBytes(jsonBytes(local)));
    }
    void load(const QString& language) { test::wait(catalog.load(root, language)); }

    QStringList names(const QString& query) const
    {
        QStringList out;
        for (const City& city : catalog.search(query))
            out.append(city.name);
        return out;
    }
};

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
    for (const QString& n : numbered(QStringLiteral("yypre"), 0, 90))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("xzed"), 0, 100))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("zed"), 0, 30))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    for (const QString& n : numbered(QStringLiteral("pre"), 0, 100))
        rows.push_back({toStd(n), 0, 1.0, 2.0});
    writeBase({{"c", rows}, {"cc", {"SA"}}});
    load(QStringLiteral("en"));
    ASSERT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));

    const QStringList first60 = numbered(QStringLiteral("yypre"), 0, 60);
    struct Case {
        const char* query;
        QStringList expected;
    };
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
    const Json fold = {{"ã", "a"}, {"Ã", "a"}, {"أ", "ا"}, {"ة", "ه"}, {"\u064E", ""}, {"\u0651", ""}};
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
    writeLanguage(QStringLiteral("ar"), {{"city", {{"0", "مكة"}, {"5", "تخطى"}}},
                                         {"key", {{"0", "مكه"}, {"7", "مفتاح"}}},
                                         {"country", {{"SA", "السعودية"}}}});
    load(QStringLiteral("ar"));

    const QList<City> all = catalog.search(QString());
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0], (City{"Mecca", "SA", 21.42664, 39.82563, QStringLiteral("مكة"), QStringLiteral("meccaمكه")}));
    EXPECT_EQ(all[1], (City{"New York City", "US", 40.71427, -74.00597, std::nullopt, "newyorkcity"}));
    EXPECT_EQ(all[2].searchKey, "saopaulo");
    EXPECT_EQ(all[3].name, "Truncated");
    EXPECT_EQ(all[3].countryCode, "SA");
    // No name in the language, but a key there.
    EXPECT_EQ(all[4], (City{"Keyed", "US", 5.0, 6.0, std::nullopt, QStringLiteral("keyedمفتاح")}));

    struct Case {
        const char* query;
        QStringList expected;
    };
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
    EXPECT_EQ(catalog.countryName(QStringLiteral("US")), QStringLiteral("US"));
    EXPECT_EQ(catalog.fold(QStringLiteral("New York, N.Y. 10")), QStringLiteral("newyorkny10"));
    EXPECT_EQ(catalog.fold(QStringLiteral("أمّة")), QStringLiteral("امه"));
    EXPECT_EQ(catalog.fold(QStringLiteral("ÉTÉ")), QStringLiteral("été")); // not in this fold map: lower-cased
}

TEST_F(CityCatalogTest, LoadJoinReleaseAndReload)
{
    writeBase({{"c", {{"Alpha", 0, 1.0, 2.0}}}, {"cc", {"SA"}}});
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("ar")));
    EXPECT_TRUE(catalog.search(QString()).isEmpty());

    // Two callers for one language share one load.
    QCoro::Task<> first = catalog.load(root, QStringLiteral("ar"));
    EXPECT_TRUE(catalog.isLoading());
    QCoro::Task<> second = catalog.load(root, QStringLiteral("ar"));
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
    EXPECT_EQ(catalog.language(), std::nullopt);

    // Every opening reads the content again.
    writeBase({{"c", {{"Alpha", 0, 1.0, 2.0}, {"Beta", 0, 3.0, 4.0}}}, {"cc", {"SA"}}});
    load(QStringLiteral("en"));
    EXPECT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));
    EXPECT_EQ(names(QString()), (QStringList{"Alpha", "Beta"}));

    // Released while its load is still running: the load ends without filling it.
    catalog.release();
    QCoro::Task<> pending = catalog.load(root, QStringLiteral("ar"));
    catalog.release();
    test::wait(std::move(pending));
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_EQ(catalog.cityCount(), 0);
    EXPECT_FALSE(catalog.isLoadedFor(QStringLiteral("ar")));
}

TEST_F(CityCatalogTest, UnreadableContentGivesAnEmptyLoadedCatalogue)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> base; // nothing: no file
        bool logged;
    };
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
        QFile::remove(dir.path(QStringLiteral("assets/assets/content/data/cities.json.gz")));
        if (c.base)
            writeFile(QStringLiteral("cities.json.gz"), *c.base);
        test::LogCapture log;
        catalog.release();
        load(QStringLiteral("en"));
        EXPECT_TRUE(catalog.isLoadedFor(QStringLiteral("en")));
        EXPECT_EQ(catalog.cityCount(), 0);
        EXPECT_TRUE(catalog.search(QStringLiteral("a")).isEmpty());
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("[cities] catalogue load failed: ")).size(), c.logged ? 1 : 0);
    }
}

// The catalogue set-up built for this build, checked against coordinates and
// names known independently of it.
TEST(CityCatalogData, GeneratedCatalogueFindsCitiesInBothLanguages)
{
    const QString assets = QString::fromUtf8(buildinfo::packagedAssetsDir());
    if (!QFileInfo::exists(assets + QStringLiteral("/assets/content/data/cities.json.gz")))
        GTEST_SKIP() << "set-up has not built the city catalogue";
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, assets};
    CityCatalog catalog;

    test::wait(catalog.load(root, QStringLiteral("ar")));
    EXPECT_GT(catalog.cityCount(), 130000);
    const QList<City> mecca = catalog.search(QStringLiteral("مكة"));
    ASSERT_FALSE(mecca.isEmpty());
    EXPECT_EQ(mecca[0].name, "Mecca");
    EXPECT_EQ(mecca[0].countryCode, "SA");
    EXPECT_NEAR(mecca[0].latitude, 21.4225, 0.05);
    EXPECT_NEAR(mecca[0].longitude, 39.8262, 0.05);
    EXPECT_EQ(mecca[0].localizedName, QStringLiteral("مكة"));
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
    EXPECT_EQ(saoPaulo[0].name, QStringLiteral("São Paulo"));
}

} // namespace
} // namespace zorva
