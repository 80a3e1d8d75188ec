// The imams' data files, built in the tests in the pack's own format: no such
// pack ships with the application.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "features/mushaf/waqf_pack_test.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// A small, valid file: 2:255 and 2:256 checked, two stops on 2:255 written out of order.
Json waqfFile(const char* imam, const char* grade = "taam")
{
    // Four rulings in three stops share one grade, so the caller can make the file valid for
    // either scheme. The odd spots are deliberate: word 9 comes before word 4, one note is the
    // number 5, two rulings have no note at all, and 2:256 is covered but has no stop.
    return Json::parse(std::string(R"({"format": 1, "imam": ")") + imam + R"(",
        "coverage": [[2, 255, 256], [112, 1, 4]],
        "stops": {
            "2:255:9": {"words": ["لَا", "نَوْمٌ"], "rulings": [{"grade": ")" + grade + R"(", "vol": 0, "page": 12}]},
            "2:255:4": {"words": ["ٱلْقَيُّومُ"], "rulings": [
                {"grade": ")" + grade + R"(", "vol": 1, "page": 37, "note": "وقف على ﴿ٱلْقَيُّومُ﴾"},
                {"grade": ")" + grade + R"(", "vol": 2, "page": 3, "note": 5}]},
            "112:1:4": {"words": ["أَحَدٌ"], "rulings": [{"grade": ")" + grade + R"(", "vol": 0, "page": 1}]}
        }})");
}

// Goes through bytes, so parse() meets real JSON text and not a ready-made value.
QString waqfText(const Json& json) { return QString::fromUtf8(jsonBytes(json)); }

// Follows one valid file through parse() and checks the index, the optional note and the edges of
// the coverage.
TEST(WaqfImamDataTest, IndexesStopsPerAyahInWordOrder)
{
    const WaqfImamData data = WaqfImamData::parse(waqfText(waqfFile("dani")));
    EXPECT_EQ(data.imam(), WaqfImam::second);
    EXPECT_EQ(data.coverage(), (QList<WaqfCoverage>{{2, 255, 256}, {112, 1, 4}}));

    // The fixture names word 9 first, so 4 followed by 9 shows that the group was put in order.
    const QList<WaqfStop> stops = data.stopsIn(2, 255);
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[0].word, 4);
    EXPECT_EQ(stops[1].word, 9);
    EXPECT_EQ(stops[1].words, (QStringList{QStringLiteral("لَا"), QStringLiteral("نَوْمٌ")}));
    ASSERT_EQ(stops[0].rulings.size(), 2);
    EXPECT_EQ(stops[0].rulings[0].note, QStringLiteral("وقف على ﴿ٱلْقَيُّومُ﴾"));
    EXPECT_EQ(stops[0].rulings[1].note, QString()); // a note that is not text counts as none
    EXPECT_EQ(stops[1].rulings[0].vol, 0);
    // The file gives no note for this ruling, yet toJson() writes an empty one, so the output has
    // one key more than the input.
    EXPECT_EQ(stops[1].rulings[0].toJson(),
              Json::parse(R"({"grade": "taam", "vol": 0, "page": 12, "note": ""})"));

    // 2:256 is covered without stops, 2:257 is one past the inclusive end, and 3:255 has a fitting
    // ayah number in a surah that is not covered. An empty stop list alone would not separate
    // these.
    EXPECT_TRUE(data.stopsIn(2, 256).isEmpty());
    EXPECT_TRUE(data.covers(2, 256));
    EXPECT_FALSE(data.covers(2, 257));
    EXPECT_FALSE(data.covers(3, 255));
    EXPECT_TRUE(data.stopsIn(112, 2).isEmpty());
    ASSERT_EQ(data.stopsIn(112, 1).size(), 1);
    EXPECT_EQ(data.stopsIn(112, 1)[0].words, QStringList{QStringLiteral("أَحَدٌ")});
}

// Checks the grade table row by row against a second, independent listing, so a flag or a row
// changed by accident shows up here.
TEST(WaqfImamDataTest, GradesFollowTheirSchemes)
{
    struct Case {
        const char* name;
        bool stops;
        bool eight;
        bool six;
    };
    const Case cases[] = {
        {"taam", true, true, false},     {"kaafi", true, true, false},   {"hasan", true, true, false},
        {"saalih", true, true, false},   {"mafhoom", true, true, false}, {"jaaiz", true, true, true},
        {"bayan", true, true, false},    {"qabeeh", false, true, false}, {"laazim", true, false, true},
        {"mutlaq", true, false, true},   {"mujawwaz", true, false, true}, {"murakhkhas", true, false, true},
        {"la", false, false, true},
    };
    // Has to be an ASSERT: the loop below uses the same index for both lists and would run past
    // the end of cases if they differed in length.
    ASSERT_EQ(allWaqfGrades().size(), std::size(cases));
    for (qsizetype i = 0; i < allWaqfGrades().size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::optional<WaqfGrade> grade = waqfGradeByName(QString::fromLatin1(c.name));
        ASSERT_TRUE(grade);
        // Comparing by position, not just by name, pins the order of the table to the order of the
        // listing.
        EXPECT_EQ(*grade, allWaqfGrades()[i]);
        EXPECT_EQ(waqfGradeAllowsStop(*grade), c.stops);
        EXPECT_EQ(waqfGradeFits(*grade, WaqfImam::first), c.eight);
        // The first and the fifth imam stand for the eight-grade side, the third for the six-grade
        // side.
        EXPECT_EQ(waqfGradeFits(*grade, WaqfImam::fifth), c.eight);
        EXPECT_EQ(waqfGradeFits(*grade, WaqfImam::third), c.six);
    }
    EXPECT_EQ(waqfGradeLabel(WaqfGrade::la, false), QStringLiteral("لا وقف (لا)"));
    EXPECT_EQ(waqfGradeLabel(WaqfGrade::murakhkhas, true), QStringLiteral("Allowed when needed (murakhkhaṣ)"));
    // Names and ids are case-sensitive, so a capital letter is enough to miss.
    EXPECT_FALSE(waqfGradeByName(QStringLiteral("Taam")));
    EXPECT_FALSE(waqfImamById(QStringLiteral("Dani")));
    // The round trip would fail if two imams shared an id.
    for (WaqfImam imam : allWaqfImams())
        EXPECT_EQ(waqfImamById(waqfImamId(imam)), imam);
}

// Each case takes a fresh valid file, makes one edit and expects the exact message, so the message
// can be put down to that edit.
TEST(WaqfImamDataTest, BrokenFilesFailWithTheirMessage)
{
    using Edit = std::function<void(Json&)>;
    // Adds the stop, or replaces it if the key is already there. The lambda keeps just the two
    // pointers, which works because the callers pass string literals.
    auto setStop = [](const char* key, const char* json) {
        return [key, json](Json& file) { file["stops"][key] = Json::parse(json); };
    };
    // Replaces the first ruling of 2:255:4 and leaves the second one as the fixture made it.
    auto ruling = [](const char* json) {
        return [json](Json& file) { file["stops"]["2:255:4"]["rulings"][0] = Json::parse(json); };
    };
    // The imam decides the scheme of the base file, the edit breaks it, and the message is
    // compared as a whole, including the key.
    struct Case {
        const char* imam;
        Edit edit;
        const char* message;
    };
    // Some entries hold two defects and so fix the order of the checks. The key 2:255:4:1 also has
    // no rulings, but the key is reported. The words ["a", 2] come with empty rulings, but the
    // wrong type is reported, since words are read before the stop is tested for completeness.
    const Case cases[] = {
        {"dani", [](Json& f) { f = Json::array(); }, "waqf: not an object"},
        {"dani", [](Json& f) { f.erase("format"); }, "waqf: unknown format"},
        {"dani", [](Json& f) { f["format"] = 2; }, "waqf: unknown format"},
        {"dani", [](Json& f) { f["format"] = "1"; }, "waqf: unknown format"},
        {"dani", [](Json& f) { f.erase("imam"); }, "waqf: expected a string"},
        {"dani", [](Json& f) { f["imam"] = 3; }, "waqf: expected a string"},
        {"dani", [](Json& f) { f["imam"] = "Dani"; }, "waqf: unknown imam"},
        {"dani", [](Json& f) { f.erase("coverage"); }, "waqf: expected a list"},
        {"dani", [](Json& f) { f["coverage"] = Json::object(); }, "waqf: expected a list"},
        {"dani", [](Json& f) { f["coverage"][1] = 112; }, "waqf: expected a list"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[2, 255]"); }, "waqf: bad coverage"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[2, 255, 256, 1]"); }, "waqf: bad coverage"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[2, 255.5, 256]"); }, "waqf: expected a number"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[0, 255, 256]"); }, "waqf: bad coverage"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[2, 0, 256]"); }, "waqf: bad coverage"},
        {"dani", [](Json& f) { f["coverage"][0] = Json::parse("[2, 256, 255]"); }, "waqf: bad coverage"},
        {"dani", [](Json& f) { f.erase("stops"); }, "waqf: no stops"},
        {"dani", [](Json& f) { f["stops"] = Json::array(); }, "waqf: no stops"},
        {"dani", setStop("2:255", R"({"words": ["a"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: bad key 2:255"},
        {"dani", setStop("2:0:3", R"({"words": ["a"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: bad key 2:0:3"},
        {"dani", setStop("2:x:3", R"({"words": ["a"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: bad key 2:x:3"},
        {"dani", setStop("2:255:4:1", R"({"words": ["a"], "rulings": []})"), "waqf: bad key 2:255:4:1"},
        {"dani", setStop("2:256:1", R"(["a"])"), "waqf: bad stop 2:256:1"},
        {"dani", setStop("2:256:1", R"({"rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: expected a list"},
        {"dani", setStop("2:256:1", R"({"words": ["a", 2], "rulings": []})"), "waqf: expected a string"},
        {"dani", setStop("2:256:1", R"({"words": ["a"], "rulings": {}})"), "waqf: expected a list"},
        {"dani", setStop("2:256:1", R"({"words": [], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: incomplete stop 2:256:1"},
        {"dani", setStop("2:256:1", R"({"words": ["a", ""], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: incomplete stop 2:256:1"},
        {"dani", setStop("2:256:1", R"({"words": ["a"], "rulings": []})"), "waqf: incomplete stop 2:256:1"},
        {"dani", setStop("2:257:1", R"({"words": ["a"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: 2:257:1 lies outside the coverage"},
        {"dani", setStop("3:255:1", R"({"words": ["a"], "rulings": [{"grade": "taam", "vol": 0, "page": 1}]})"),
         "waqf: 3:255:1 lies outside the coverage"},
        {"dani", ruling(R"("taam")"), "waqf: bad ruling at 2:255:4"},
        {"dani", ruling(R"({"vol": 0, "page": 1})"), "waqf: expected a string"},
        {"dani", ruling(R"({"grade": "great", "vol": 0, "page": 1})"), "waqf: bad grade at 2:255:4"},
        {"dani", ruling(R"({"grade": "mutlaq", "vol": 0, "page": 1})"), "waqf: bad grade at 2:255:4"},
        {"sajawandi", ruling(R"({"grade": "taam", "vol": 0, "page": 1})"), "waqf: bad grade at 2:255:4"},
        {"dani", ruling(R"({"grade": "taam", "page": 1})"), "waqf: expected a number"},
        {"dani", ruling(R"({"grade": "taam", "vol": "1", "page": 1})"), "waqf: expected a number"},
        {"dani", ruling(R"({"grade": "taam", "vol": 0, "page": 1.5})"), "waqf: expected a number"},
        {"dani", ruling(R"({"grade": "taam", "vol": 0, "page": 0})"), "waqf: no page at 2:255:4"},
        {"dani", ruling(R"({"grade": "taam", "vol": -1, "page": 3})"), "waqf: no page at 2:255:4"},
        // the grade is checked before the page
        {"dani", ruling(R"({"grade": "la", "vol": 0, "page": 0})"), "waqf: bad grade at 2:255:4"},
    };
    for (const Case& c : cases) {
        // sajawandi needs a six-grade name in the base file. With taam throughout, the file would
        // be refused even without the edit, and the case would prove nothing.
        Json file = waqfFile(c.imam, std::string(c.imam) == "sajawandi" ? "laazim" : "taam");
        c.edit(file);
        // Set after the edit, so a failure shows the start of the broken file and not of the valid
        // one.
        SCOPED_TRACE(jsonBytes(file).left(160).toStdString());
        // Just WaqfFormatError is caught. Any other exception leaves the test body and counts as a
        // failure.
        try {
            WaqfImamData::parse(waqfText(file));
            ADD_FAILURE() << "parsed; expected " << c.message;
        } catch (const WaqfFormatError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.message));
        }
    }
    // The grades both schemes share pass in either; a six-grade file is fine as a whole.
    EXPECT_NO_THROW(WaqfImamData::parse(waqfText(waqfFile("sajawandi", "jaaiz"))));
    // la belongs to the six-grade scheme alone, while jaaiz above belongs to both.
    EXPECT_NO_THROW(WaqfImamData::parse(waqfText(waqfFile("sajawandi", "la"))));
    // Text cut off in the middle is a JSON error, not a format error: it comes from the parser,
    // before parse() looks at any field.
    EXPECT_THROW(WaqfImamData::parse(QStringLiteral("{\"format\": 1,")), JsonDecodeError);
}

// A content root over a signed "waqf.imams" pack holding the given files.
class WaqfPackTest : public ::testing::Test {
protected:
    // The id decides the file name and the bytes are taken as they are, so a test can place one
    // imam's data under another's name.
    void install(const QList<QPair<QString, QByteArray>>& imamFiles)
    {
        QList<test::TestPackFile> files;
        for (const auto& [id, bytes] : imamFiles)
            files.append({QStringLiteral("waqf/imams/") + id + QStringLiteral(".json"), bytes});
        test::installWaqfPack(dir, key, root, files);
    }
    // Changes a file in the installed pack behind the catalogue's back.
    void rewrite(const QString& id, const QByteArray& bytes) { test::rewriteWaqfFile(registry, id, bytes); }
    // Runs the task to its end and returns the message of what it threw. An empty string means
    // that it did not throw.
    static QString errorOf(QCoro::Task<WaqfImamsMap> task)
    {
        try {
            test::wait(std::move(task));
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    // The order of these members matters: paths needs dir, registry needs paths, and root needs
    // the key and both of them. Destruction runs the other way, so the catalogue goes before the
    // root it points to.
    test::TempDir dir;
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets")};
    // A separate object for each test instead of instance(), so no cache or generation carries
    // over from one test to the next.
    WaqfImamsCatalog catalog;

    void SetUp() override { test::wait(registry.scan()); }
};

// The same lack is an error for load() but a plain "no value" for countFor(), which asks
// installed() before it loads anything.
TEST_F(WaqfPackTest, WithoutThePackNothingIsCountedAndLoadingSaysWhy)
{
    EXPECT_EQ(errorOf(catalog.load()), QStringLiteral("waqf imams: no content root"));
    EXPECT_FALSE(test::wait(catalog.countFor(2, 255)).has_value());
    // With a root but no pack, the message changes while the count stays without a value.
    catalog.setContentRoot(&root);
    EXPECT_FALSE(catalog.installed());
    EXPECT_FALSE(test::wait(catalog.countFor(2, 255)).has_value());
    EXPECT_EQ(errorOf(catalog.load()), QStringLiteral("waqf imams: the pack is not installed"));
}

TEST_F(WaqfPackTest, APackWithSomeImamsLoadsThoseAndCountsTheirStops)
{
    // Dropping word 9 leaves ansari one stop on 2:255 against dani's two, so a wrong sum cannot
    // hide behind equal numbers.
    Json fourth = waqfFile("ansari");
    fourth["stops"].erase("2:255:9");
    install({{QStringLiteral("dani"), jsonBytes(waqfFile("dani"))}, {QStringLiteral("ansari"), jsonBytes(fourth)}});
    catalog.setContentRoot(&root);
    ASSERT_TRUE(catalog.installed());

    const WaqfImamsMap imams = test::wait(catalog.load());
    ASSERT_EQ(imams.size(), 2u);
    // The map is ordered by the enum, so dani (second) comes before ansari (fourth) whatever the
    // order of the files.
    EXPECT_EQ(imams.begin()->first, WaqfImam::second);
    EXPECT_EQ(std::next(imams.begin())->first, WaqfImam::fourth);
    // 2 stops from dani and 1 from ansari. Counting rulings instead would give 3 + 2 = 5.
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(3));
    EXPECT_EQ(imams.at(WaqfImam::fourth).stopsIn(112, 1).size(), 1);
    // 0 means loaded but no stops here, which differs from the missing value given without a pack.
    EXPECT_EQ(test::wait(catalog.countFor(2, 256)), std::optional<int>(0));
    EXPECT_EQ(test::wait(catalog.countFor(112, 1)), std::optional<int>(2));

    // Cached: a changed file is not read again until released.
    rewrite(QStringLiteral("ansari"), jsonBytes(waqfFile("ansari")));
    // The file on disk now holds both stops again, but the cached map still answers 3.
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(3));
    catalog.release();
    // After release() both files are read anew: 2 + 2 = 4.
    EXPECT_EQ(test::wait(catalog.countFor(2, 255)), std::optional<int>(4));
}

TEST_F(WaqfPackTest, ABrokenFileFailsTheWholeLoadAndIsReadAgainNextTime)
{
    // nahhas.json is good and comes earlier in catalogue order, yet it does not rescue the load.
    install({{QStringLiteral("dani"), jsonBytes(waqfFile("ansari"))}, {QStringLiteral("nahhas"), jsonBytes(waqfFile("nahhas"))}});
    catalog.setContentRoot(&root);
    EXPECT_EQ(errorOf(catalog.load()), QStringLiteral("waqf: dani.json holds ansari"));
    // countFor() passes the failure on instead of counting the imams that did parse.
    try {
        test::wait(catalog.countFor(2, 255));
        ADD_FAILURE() << "a failed load was counted";
    } catch (const WaqfFormatError&) {
    }

    // The byte 0xff cannot occur in UTF-8. The check sits in read(), ahead of the parser, so the
    // missing coverage and stops are never reached.
    rewrite(QStringLiteral("dani"), QByteArray("{\"format\": 1, \"imam\": \"dani\xff\"}"));
    EXPECT_EQ(errorOf(catalog.load()), QStringLiteral("waqf: dani.json is not UTF-8"));

    // No release() is called before this load. That it succeeds shows that the earlier failures
    // left nothing behind.
    rewrite(QStringLiteral("dani"), jsonBytes(waqfFile("dani")));
    EXPECT_EQ(test::wait(catalog.load()).size(), 2u);
}

// Release, rewrite and a second load all happen while the first load is still running.
TEST_F(WaqfPackTest, AReleaseDuringALoadKeepsItsResultOutOfTheCache)
{
    install({{QStringLiteral("dani"), jsonBytes(waqfFile("dani"))}});
    catalog.setContentRoot(&root);

    // QCoro tasks start when they are called, so the load is already under way when the next line
    // runs.
    QCoro::Task<WaqfImamsMap> first = catalog.load();
    // Raises the generation from 0 to 1, so the running read no longer matches when it ends.
    catalog.release();
    Json fewer = waqfFile("dani");
    fewer["stops"].erase("2:255:9");
    rewrite(QStringLiteral("dani"), jsonBytes(fewer));
    // Started before the running load ends: it shares that load.
    QCoro::Task<WaqfImamsMap> second = catalog.load();

    // Two stops for both callers: the shared load holds the file as it was before the rewrite.
    EXPECT_EQ(test::wait(std::move(first)).at(WaqfImam::second).stopsIn(2, 255).size(), 2);
    EXPECT_EQ(test::wait(std::move(second)).at(WaqfImam::second).stopsIn(2, 255).size(), 2);
    // One stop means a fresh read of the rewritten file. Had the shared load filled the cache,
    // this would be 2 as well.
    EXPECT_EQ(test::wait(catalog.load()).at(WaqfImam::second).stopsIn(2, 255).size(), 1);
}

} // namespace
} // namespace zorva
