// Prophet stories over signed packs of placeholder stories: the block rules,
// chapters and directions, the shelf's Arabic fallback for English and French,
// a file whose number is another prophet's, and one read shared by callers.

#include "features/library/prophet_stories/prophet_story_service.h"

#include "support/log_capture.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::SignedPackRoot;

// Gives a small story of a heading and a paragraph. A null lang leaves the field out, which the
// parser reads as Arabic.
QByteArray storyFile(int n, const char* lang, const char* name)
{
    Json story = {{"n", n}, {"name", name}, {"blocks", Json::array({{{"type", "heading"}, {"text", "Fixture chapter"}},
                                                                     {{"type", "para"}, {"text", "Fixture para"}}})}};
    if (lang)
        story["lang"] = lang;
    return jsonBytes(story);
}

TEST(ProphetStories, BlocksFollowTheirRules)
{
    // One row of the table: expected is the parsed block, or nullopt where the block must be
    // dropped.
    struct BlockCase {
        const char* what;
        Json block;
        std::optional<StoryBlock> expected;
    };
    // Fractions are cut towards zero, so surah 2.9 becomes 2 and "to" 5.5 becomes 5. In the mixed
    // lessons, the blank string and the number 5 are dropped, while " b " is taken from its object
    // and trimmed.
    const std::vector<BlockCase> cases = {
        {"an ayah without to quotes one ayah", {{"type", "ayah"}, {"surah", 2}, {"from", 3}}, AyahBlock{2, 3, 3}},
        {"a fraction is cut", {{"type", "ayah"}, {"surah", 2.9}, {"from", 1}, {"to", 5.5}}, AyahBlock{2, 1, 5}},
        {"to before from drops it", {{"type", "ayah"}, {"surah", 2}, {"from", 3}, {"to", 2}}, std::nullopt},
        {"surah 115 drops it", {{"type", "ayah"}, {"surah", 115}, {"from", 1}}, std::nullopt},
        {"numbers as strings drop it", {{"type", "ayah"}, {"surah", "2"}, {"from", "1"}}, std::nullopt},
        {"lessons from strings and objects", {{"type", "lessons"}, {"items", {"a", " ", {{"text", " b "}}, 5, "c"}}},
         LessonsBlock{{"a", "b", "c"}}},
        {"blank lessons drop it", {{"type", "lessons"}, {"items", {" ", ""}}}, std::nullopt},
        {"a feature without label drops it", {{"type", "feature"}, {"key", "prophet_seerah_events"}}, std::nullopt},
        {"a hadith keeps an empty grade", {{"type", "hadith"}, {"text", " t "}, {"source", "s"}}, HadithBlock{"t", "s", ""}},
        {"an empty para drops it", {{"type", "para"}, {"text", "  "}}, std::nullopt},
        {"an unknown type drops it", {{"type", "poem"}, {"text", "x"}}, std::nullopt},
    };
    for (const BlockCase& c : cases) {
        // Adds the row's description to a failure, which would otherwise not say which row it came
        // from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storyBlockFromJson(c.block), c.expected);
    }

    // Four blocks with headings at positions 0 and 3, so that the chapter positions differ from a
    // plain count of chapters.
    const Json value = {{"n", 4}, {"lang", "ur"}, {"blocks", {{{"type", "heading"}, {"text", "A"}}, {{"type", "para"}, {"text", "p"}},
                                                             {{"type", "para"}, {"text", "q"}}, {{"type", "heading"}, {"text", "B"}}}}};
    const std::optional<ProphetStory> story = ProphetStory::fromJson(value);
    ASSERT_TRUE(story);
    // A chapter holds the index of its heading among all blocks: B is the second chapter but
    // starts at 3.
    EXPECT_EQ(story->chapters(), (QList<StoryChapter>{{0, "A"}, {3, "B"}}));
    // The direction comes from the story's own language: Urdu runs right to left, and the English
    // copy below runs left to right.
    EXPECT_EQ(story->textDirection(), Qt::RightToLeft);
    Json english = value;
    english["lang"] = "en";
    EXPECT_EQ(ProphetStory::fromJson(english)->textDirection(), Qt::LeftToRight);
    english.erase("lang");
    // A story without a language counts as Arabic.
    EXPECT_EQ(ProphetStory::fromJson(english)->lang, u"ar");
    EXPECT_FALSE(ProphetStory::fromJson(Json{{"n", 4}, {"blocks", {{{"type", "para"}, {"text", ""}}}}}))
        << "no block left: no story";
    // The blocks are good here; the number given as a string is what refuses the story.
    EXPECT_FALSE(ProphetStory::fromJson(Json{{"n", "4"}, {"blocks", value["blocks"]}}));
}

TEST(ProphetStories, TheShelfFallsBackToArabicAndRefusesAnotherProphetsFile)
{
    SignedPackRoot packs;
    // Each number tests one path: 1 has both languages, 3 has broken English, 5 has no English,
    // and 7 has a file that calls itself 8. The list is unsorted and also holds a bare string and
    // an "n" that is a string, both of which must be skipped.
    ASSERT_TRUE(packs.install(QStringLiteral("library.stories"), {QStringLiteral("library")},
                              {{QStringLiteral("library/prophets.json"), R"([{"n": 7}, {"n": 3}, {"n": 1}, "x", {"n": "5"}, {"n": 5}])"},
                               {ProphetStoryService::storyId(1, QStringLiteral("ar")), storyFile(1, nullptr, "Arabic 1")},
                               {ProphetStoryService::storyId(1, QStringLiteral("en")), storyFile(1, "en", "English 1")},
                               {ProphetStoryService::storyId(3, QStringLiteral("ar")), storyFile(3, nullptr, "Arabic 3")},
                               {ProphetStoryService::storyId(3, QStringLiteral("en")), "{not json"},
                               {ProphetStoryService::storyId(5, QStringLiteral("ar")), storyFile(5, nullptr, "Arabic 5")},
                               {ProphetStoryService::storyId(5, QStringLiteral("fr")), storyFile(5, "fr", "French 5")},
                               {ProphetStoryService::storyId(7, QStringLiteral("ar")), storyFile(8, nullptr, "Arabic 8")}}));
    EXPECT_EQ(ProphetStoryService::storyId(12, QStringLiteral("ar")), u"library/prophets_full/ar/12.json");
    ProphetStoryService service;
    // Set up before the shelf is read, so that the lines logged during the read are caught.
    test::LogCapture log;
    const ProphetStoryShelf english = test::wait(service.shelf(packs.root(), QStringLiteral("en")));
    std::vector<int> numbers;
    for (const auto& [n, story] : english)
        numbers.push_back(n);
    // 7 is missing because its only file belongs to another number. The order is ascending
    // whatever the list's order, since the shelf is a map.
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(english.at(1).name, u"English 1");
    EXPECT_EQ(english.at(3).name, u"Arabic 3") << "an unreadable English file falls back to Arabic";
    // No English file exists for 5, so the story keeps the language it was really found in.
    EXPECT_EQ(english.at(5).lang, u"ar");
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[prophet-story] library/prophets_full/ar/7.json is not the story of 7")));
    // Compared by its start, because the parser's own error text follows the colon.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[prophet-story] library/prophets_full/en/3.json unreadable: ")).size(), 1);

    // A shelf is kept per language, so the English one read before does not answer here; 5 comes
    // in French and 1 falls back to Arabic.
    const ProphetStoryShelf french = test::wait(service.shelf(packs.root(), QStringLiteral("fr")));
    EXPECT_EQ(french.at(5).name, u"French 5");
    EXPECT_EQ(french.at(1).name, u"Arabic 1");

    // Kept: a second shelf reads nothing, two callers at once share one read, a reload reads again.
    const int reads = service.filesRead();
    test::wait(service.shelf(packs.root(), QStringLiteral("en")));
    EXPECT_EQ(service.filesRead(), reads);
    // Both calls are made before either is waited for. Whether the second joins the running read
    // or finds the shelf already kept, the files must be read once.
    QCoro::Task<ProphetStoryShelf> first = service.shelf(packs.root(), QStringLiteral("ur"));
    QCoro::Task<ProphetStoryShelf> second = service.shelf(packs.root(), QStringLiteral("ur"));
    EXPECT_EQ(test::wait(std::move(first)).size(), 3);
    EXPECT_EQ(test::wait(std::move(second)).size(), 3);
    const int afterUrdu = service.filesRead();
    // The valid numbers are 1, 3, 5 and 7. None has an Urdu file, but each failed attempt counts
    // as a read, so the sum is 1 + 4 + 4 = 9.
    EXPECT_EQ(afterUrdu - reads, 1 + 4 + 4) << "the prophets file, then each of its four numbers in Urdu and in Arabic, once";
    // The reload flag passes over the kept shelf, so the count has to rise.
    test::wait(service.shelf(packs.root(), QStringLiteral("ur"), true));
    EXPECT_GT(service.filesRead(), afterUrdu);
}

} // namespace
} // namespace zorva
