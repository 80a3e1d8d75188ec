// The lessons document, the once-only service and the best scores in a real profile store.
#include "features/tajweed/tajweed_lessons.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace tajweed_lessons_test {

// Builds the expected texts from UTF-8 literals, code first and text second.
TajweedText textOf(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    TajweedText text;
    for (const auto& [code, value] : entries)
        text.texts[QString::fromUtf8(code)] = QString::fromUtf8(value);
    return text;
}

QByteArray bytesOf(const Json& document)
{
    return QByteArray::fromStdString(document.dump());
}

// The default prompt is a valid one, so a case can break the choices or the answer alone and show
// which rule dropped the question.
Json question(Json choices, Json answer, Json prompt = Json{{"en", "Q"}})
{
    return Json{{"prompt", prompt}, {"choices", choices}, {"answer", answer}};
}

// The smallest list of choices a question may have; answers 0 and 1 are in range for it.
const Json kTwoChoices = Json::array({Json{{"en", "A"}}, Json{{"en", "B"}}});

TEST(TajweedLessonsParseTest, RuleIndexesIdsExamplesAndQuestionsFollowTheirRules)
{
    // The expected rule index is compared only for lessons that are kept.
    struct Case {
        const char* what;
        Json lesson;
        bool kept;
        int ruleIndex = 0;
    };
    // The numbers go through the lenient reading: 7.9 loses its fraction and gives 7, and 0x1A
    // between spaces gives 1 * 16 + 10 = 26. Letters give no number, and -1 is a number but below
    // the allowed 0.
    const std::vector<Case> cases = {
        {"a whole number", Json{{"id", "a"}, {"ruleIndex", 3}}, true, 3},
        {"a string holding 7", Json{{"id", "a"}, {"ruleIndex", "7"}}, true, 7},
        {"7.9 truncated", Json{{"id", "a"}, {"ruleIndex", 7.9}}, true, 7},
        {"hexadecimal with spaces", Json{{"id", "a"}, {"ruleIndex", " 0x1A "}}, true, 26},
        {"letters", Json{{"id", "a"}, {"ruleIndex", "seven"}}, false},
        {"negative", Json{{"id", "a"}, {"ruleIndex", -1}}, false},
        {"no rule index", Json{{"id", "a"}}, false},
        {"no id", Json{{"ruleIndex", 1}}, false},
        {"an empty id", Json{{"id", ""}, {"ruleIndex", 1}}, false},
        {"a number as id", Json{{"id", 12}, {"ruleIndex", 1}}, true, 1},
    };
    for (const Case& c : cases) {
        const TajweedLessons lessons = parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({c.lesson})}}));
        // Fatal on purpose: the next check reads the first element, which must exist.
        ASSERT_EQ(lessons.size(), c.kept ? 1u : 0u) << c.what;
        if (c.kept) {
            EXPECT_EQ(lessons[0].ruleIndex, c.ruleIndex) << c.what;
        }
    }
    const TajweedLessons numbered =
        parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({Json{{"id", 12}, {"ruleIndex", 1}}})}}));
    EXPECT_EQ(numbered[0].id, QStringLiteral("12")) << "an id is taken in its text form";
}

TEST(TajweedLessonsParseTest, BadExamplesAndQuestionsAreDroppedOneByOne)
{
    // Mixes good and bad entries in one lesson, so that a bad one is seen to cost only itself. Of
    // the five examples two stay: surah 115 is past 114, ayah 0 is below 1 and the string is no
    // object, while "2" and 255.5 are read as 2 and 255. Of the seven questions the first stays,
    // and so does the sixth, whose answer is the string "0".
    const Json lesson = {
        {"id", "ghunna"},
        {"ruleIndex", 5},
        {"title", {{"ar", "عنوان"}, {"en", "Title"}, {"fr", nullptr}}},
        {"summary", "not an object"},
        {"body", Json::array({Json{{"en", "First"}}, "a string", Json{{"ar", "ثاني"}}})},
        {"examples", Json::array({Json{{"surah", 114}, {"ayah", 1}, {"note", {{"en", "n"}}}},
                                  Json{{"surah", 115}, {"ayah", 1}}, Json{{"surah", 1}, {"ayah", 0}},
                                  Json{{"surah", "2"}, {"ayah", 255.5}}, "not an object"})},
        {"questions", Json::array({question(kTwoChoices, 1),
                                   question(Json::array({Json{{"en", "only"}}}), 0),
                                   question(kTwoChoices, 2),
                                   question(kTwoChoices, -1),
                                   question(kTwoChoices, 0, Json::object()),
                                   question(Json::array({Json{{"en", "A"}}, 5}), "0"),
                                   7})},
    };
    // The string ahead of the lesson and the unknown key beside the list must both be passed over
    // without an error.
    const TajweedLessons lessons =
        parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({"skipped", lesson})}, {"other", 1}}));
    ASSERT_EQ(lessons.size(), 1u);
    const TajweedLesson& got = lessons[0];
    EXPECT_EQ(got.title, textOf({{"ar", "عنوان"}, {"en", "Title"}})) << "a null entry is left out";
    EXPECT_TRUE(got.summary.isEmpty());
    ASSERT_EQ(got.body.size(), 3u);
    EXPECT_TRUE(got.body[1].isEmpty()) << "a paragraph of another kind is an empty one";
    ASSERT_EQ(got.examples.size(), 2u);
    EXPECT_EQ(got.examples[0], (TajweedExample{114, 1, textOf({{"en", "n"}})}));
    EXPECT_EQ(got.examples[1].surah, 2);
    EXPECT_EQ(got.examples[1].ayah, 255);
    ASSERT_EQ(got.questions.size(), 2u) << "one choice, an answer out of range or an empty prompt drop a question";
    EXPECT_EQ(got.questions[0].answer, 1);
    EXPECT_EQ(got.questions[1].answer, 0);
    EXPECT_TRUE(got.questions[1].choices[1].isEmpty()) << "a choice of another kind is an empty choice";
    EXPECT_TRUE(got.hasDrill());

    // The lesson itself is valid, so it survives the loss of its one question, whose answer 2 is
    // past the last index 1.
    const Json allBad = {{"id", "x"}, {"ruleIndex", 1}, {"questions", Json::array({question(kTwoChoices, 2)})}};
    const TajweedLessons noDrill = parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({allBad})}}));
    ASSERT_EQ(noDrill.size(), 1u);
    EXPECT_FALSE(noDrill[0].hasDrill()) << "a lesson whose questions are all dropped has no drill";
}

TEST(TajweedLessonsParseTest, DocumentsThatAreNoLessonsGiveNoneAndWrongStructuresFail)
{
    // None of these is an error: an array on top, a cut-off document, bytes that are not UTF-8, an
    // absent list, a null list and no bytes at all. They give an empty list, unlike the wrong
    // structures below.
    for (const QByteArray& bytes : {QByteArray("[1, 2]"), QByteArray("{\"lessons\": [ "), QByteArray("\xff\xfe{}"),
                                    QByteArray("{}"), QByteArray("{\"lessons\": null}"), QByteArray("")})
        EXPECT_TRUE(parseTajweedLessons(bytes).empty()) << bytes.toStdString();
    const Json lesson = {{"id", "a"}, {"ruleIndex", 1}};
    for (const char* key : {"body", "examples", "questions"}) {
        // Each pass spoils one key in a fresh copy, so the exception can come from that key alone.
        Json bad = lesson;
        bad[key] = Json::object();
        EXPECT_THROW(parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({bad})}})), TajweedTypeError) << key;
    }
    EXPECT_THROW(parseTajweedLessons(bytesOf(Json{{"lessons", Json::object()}})), TajweedTypeError);
    Json badChoices = lesson;
    // A string where the choices belong, three levels down: the error must pass through the
    // question and the lesson instead of merely dropping them.
    badChoices["questions"] = Json::array({question("A or B", 0)});
    EXPECT_THROW(parseTajweedLessons(bytesOf(Json{{"lessons", Json::array({badChoices})}})), TajweedTypeError);
}

TEST(TajweedTextTest, FallsBackToEnglishThenArabicThenNothing)
{
    struct Case {
        TajweedText text;
        const char* language;
        const char* expected;
    };
    // The fallback has a fixed order. A French text alone is found for French but not for English,
    // since neither English nor Arabic is there to fall back on.
    const std::vector<Case> cases = {
        {textOf({{"ar", "عربي"}, {"en", "English"}}), "ar", "عربي"},
        {textOf({{"ar", "عربي"}, {"en", "English"}}), "fr", "English"},
        {textOf({{"ar", "عربي"}}), "en", "عربي"},
        {textOf({{"fr", "Français"}}), "en", ""},
        {textOf({{"fr", "Français"}}), "fr", "Français"},
        {TajweedText{}, "ar", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(QString::fromUtf8(c.language)), QString::fromUtf8(c.expected)) << c.language;
    EXPECT_TRUE(TajweedText{}.isEmpty());
}

TEST(TajweedLessonServiceTest, LoadsOnceKeepsEmptyListsAndTriesAgainAfterATypeError)
{
    int reads = 0;
    // The first document has an object where the list belongs, so the first load throws. The
    // served bytes are then changed between calls to tell a new read from a kept list.
    QByteArray served = "{\"lessons\": {}}";
    auto read = [&]() -> QCoro::Task<std::optional<QByteArray>> {
        ++reads;
        co_return served;
    };
    TajweedLessonService service;
    EXPECT_THROW(test::wait(service.load(read)), TajweedTypeError);
    EXPECT_FALSE(service.loaded().has_value()) << "nothing is kept after a type error";
    served = bytesOf(Json{{"lessons", Json::array({Json{{"id", "a"}, {"ruleIndex", 2}}})}});
    EXPECT_EQ(test::wait(service.load(read)).size(), 1u);
    // An empty document is served from here on. A second read would return no lessons, so the
    // single lesson below proves that the kept list is used.
    served = "{}";
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(test::wait(service.load(read)).size(), 1u) << "a loaded list stays for the life of the process";
    EXPECT_EQ(service.loaded().value_or(TajweedLessons{}).size(), 1u) << "handing the list out keeps it";
    // One read for the failed load and one for the load that succeeded; the three later calls add
    // none.
    EXPECT_EQ(reads, 2);

    // A new service with nothing kept. The counter goes on from 2, so 3 means its two loads read
    // once between them.
    TajweedLessonService missing;
    auto nothing = [&]() -> QCoro::Task<std::optional<QByteArray>> {
        ++reads;
        co_return std::nullopt;
    };
    EXPECT_TRUE(test::wait(missing.load(nothing)).empty());
    EXPECT_TRUE(test::wait(missing.load(nothing)).empty());
    EXPECT_EQ(reads, 3) << "an empty list is kept too";
}

class TajweedProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading the profiles gives an active one, whose id the helpers below need.
        test::wait(profiles.load(&store));
        id = profiles.activeId().value();
    }
    void put(const Json& section) { test::wait(profiles.writeToolData(id, TajweedProgressStore::kSection, section)); }
    Json section() { return test::wait(profiles.readToolData(id, TajweedProgressStore::kSection)); }

    // Members are built in this order: the profile store takes the directory and the clock, and
    // the progress store takes the manager.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    TajweedProgressStore progress{profiles, clock};
    QString id;
};

TEST_F(TajweedProgressStoreTest, ABestScoreOnlyRisesAndEveryDrillIsDated)
{
    // One foreign key and one earlier score, to see that writes leave the first alone and compare
    // with the second.
    put(Json{{"other", "kept"}, {"best", {{"madd", 90}}}});
    // The clock is a fake one, so the time written can be compared exactly.
    const qint64 now = clock.nowMs();
    struct Step {
        const char* lesson;
        int percent;
        int returned;
        std::optional<int> stored;
    };
    // 130 is clamped to 100 and -5 to 0. That 0 stores no best, 60 stays under the earlier 90, and
    // 95 rises above it.
    const std::vector<Step> steps = {
        {"ghunna", 130, 100, 100},
        {"qalqala", -5, 0, std::nullopt},
        {"madd", 60, 90, 90},
        {"madd", 95, 95, 95},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(test::wait(progress.recordScore(QString::fromUtf8(s.lesson), s.percent)), s.returned) << s.lesson;
        const Json stored = section();
        if (s.stored) {
            EXPECT_EQ(stored["best"][s.lesson], *s.stored) << s.lesson;
        } else {
            EXPECT_FALSE(stored["best"].contains(s.lesson)) << s.lesson << ": 0 is not above a previous 0";
        }
        // Checked for all four steps, also those that leave the best score unchanged.
        EXPECT_EQ(stored["at"][s.lesson], now) << s.lesson;
    }
    EXPECT_EQ(section()["other"], "kept");
}

TEST_F(TajweedProgressStoreTest, BestScoresAreCleanedAndAWrongStructureWritesNothing)
{
    // 250 and -3 are pulled into 0 to 100, "40" is read as a number and 72.9 loses its fraction.
    // The letters and the entry with an empty id are left out.
    put(Json{{"best", {{"a", 250}, {"b", "letters"}, {"c", "40"}, {"d", -3}, {"", 50}, {"e", 72.9}}}});
    const QMap<QString, int> expected{{u"a"_qs, 100}, {u"c"_qs, 40}, {u"d"_qs, 0}, {u"e"_qs, 72}};
    EXPECT_EQ(test::wait(progress.bestScores()), expected);

    for (const Json& bad : {Json{{"best", Json::array()}, {"keep", 1}}, Json{{"at", "yesterday"}, {"keep", 1}}}) {
        put(bad);
        EXPECT_THROW(test::wait(progress.recordScore(u"a"_qs, 50)), TajweedTypeError) << bad.dump();
        // The whole section is compared, so a partial write, such as a time without a score, would
        // show.
        EXPECT_EQ(section(), bad) << "nothing stored is lost";
    }
    // Reading is milder than writing: the wrong kind that makes recordScore throw gives no scores
    // here.
    put(Json{{"best", "no"}});
    EXPECT_TRUE(test::wait(progress.bestScores()).isEmpty());
}

} // namespace tajweed_lessons_test
} // namespace zorva
