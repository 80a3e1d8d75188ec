/*
 * Checks what the reader store drops, clamps and keeps, using fake profile data in place of a real
 * profile. One helper reads a hand-written entry through the store, so malformed JSON takes the
 * same path as stored data. The round trip writes a state, compares the exact stored text and
 * reads it back; the last test covers name cleaning by itself.
 */
#include "features/zorva_library/library_reader_store.h"

#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Puts the JSON under a fixed book key in a fresh fake profile, so calls do not affect each other.
// The text itself must parse; the malformed cases are valid JSON with wrong values.
LibraryReaderState readEntry(const char* entryJson)
{
    test::FakeToolData profiles;
    profiles.active = u"p1"_qs;
    profiles.sections[{u"p1"_qs, LibraryReaderStore::kSection}] = Json{{"book/part", Json::parse(entryJson)}};
    LibraryReaderStore store(profiles);
    return wait(store.read(u"book/part"_qs));
}

TEST(LibraryReaderStoreTest, MalformedMembersAreDroppedOneByOne)
{
    // Zero, a negative, a fraction, a string and an entry that is no object all fall back to page
    // 1; 2.5 is not rounded.
    for (const char* page : {R"({"page": 0})", R"({"page": -3})", R"({"page": 2.5})", R"({"page": "5"})", "[]"})
        EXPECT_EQ(readEntry(page).page, 1) << page;
    EXPECT_EQ(readEntry(R"({"page": 500})").page, 500);

    // Each rejected item fails for one reason. Notes: a key without digits, page 0, empty text, a
    // number as text. Strokes on page 1: unknown tool, odd point count, no points, a string
    // coordinate. The stroke under "x" is sound, but its key is not a page.
    const LibraryReaderState state = readEntry(R"({
        "bookmarks": [3, "4", -1, 2, 3, 1.5],
        "notes": {"12": "a", "x": "b", "0": "c", "5": "", "7": 3},
        "dim": 0.9, "warmth": -1,
        "marks": {
            "1": [{"tool": 2, "color": 1, "points": [1, 2]}, {"tool": 0, "color": 1, "points": [1, 2, 3]},
                  {"tool": 0, "color": 1, "points": []}, {"tool": 1, "color": 1, "points": ["1", 2]}],
            "2": [{"tool": 1.7, "color": 4294959206, "points": [5000, 5000, 12000, -1], "name": "  n  "}],
            "x": [{"tool": 1, "color": 1, "points": [1, 2]}]
        }})");
    EXPECT_EQ(state.bookmarks, (QList<int>{2, 3, 3}));
    EXPECT_EQ(state.notes, (std::map<int, QString>{{12, u"a"_qs}}));
    EXPECT_DOUBLE_EQ(state.dim, 0.75);
    EXPECT_DOUBLE_EQ(state.warmth, 0.0);
    ASSERT_EQ(state.marks.size(), 1u); // page 1's strokes were all dropped
    const LibraryPageStroke& stroke = *state.marks.at(2).first();
    // Tool 1.7 is cut to 1, the pen.
    EXPECT_EQ(stroke.tool, LibraryMarkTool::pen);
    EXPECT_EQ(stroke.color, 0xFFFFE066u);
    EXPECT_EQ(stroke.points, (QList<QPointF>{{0.5, 0.5}, {1.2, -0.0001}})); // kept as stored
    EXPECT_EQ(stroke.name, u"n"_qs);
    EXPECT_DOUBLE_EQ(readEntry(R"({"dim": "0.5"})").dim, 0.0);
}

TEST(LibraryReaderStoreTest, RoundTripKeepsEverythingButTheModeAndOtherBooksStayUntouched)
{
    test::FakeToolData profiles;
    profiles.active = std::nullopt;
    LibraryReaderStore store(profiles);
    LibraryReaderState state;
    state.page = 9;
    state.mode = LibraryReadMode::single;
    wait(store.write(u"a/b"_qs, state));
    EXPECT_EQ(profiles.updates, 0); // no active profile: nothing is stored
    EXPECT_EQ(wait(store.read(u"a/b"_qs)).page, 1);

    profiles.active = u"p1"_qs;
    // Another book's entry is in place beforehand, to show that the write leaves it alone.
    profiles.sections[{u"p1"_qs, LibraryReaderStore::kSection}] = Json{{"other/book", {{"page", 4}}}};
    state.bookmarks = {2, 7};
    state.notes = {{3, u"note"_qs}};
    state.dim = 0.25;
    state.warmth = 0.5;
    // The name is longer than allowed on purpose: 100 characters go in and the stored text below
    // holds 80. The coordinates are whole ten-thousandths, so rounding does not change them.
    LibraryPageStroke highlight{LibraryMarkTool::highlighter, 0xFFFFE066u, {{0.5, 0.5}, {0.25, 0.125}}, QString(100, u'x')};
    LibraryPageStroke blank{LibraryMarkTool::pen, 0xFFD32F2Fu, {{0, 1}}, u"   "_qs};
    state.marks[4] = {std::make_shared<const LibraryPageStroke>(highlight), std::make_shared<const LibraryPageStroke>(blank)};
    // An empty stroke list must leave no trace: the stored text has no "5", and one page of marks
    // comes back.
    state.marks[5] = {};
    wait(store.write(u"a/b"_qs, state));

    const Json section = profiles.stored(u"p1"_qs, LibraryReaderStore::kSection);
    EXPECT_EQ(section.at("other/book"), (Json{{"page", 4}}));
    EXPECT_EQ(jsonText(section.at("a/b")),
              uR"({"page":9,"bookmarks":[2,7],"notes":{"3":"note"},"dim":0.25,"warmth":0.5,"marks":{"4":[)"
              uR"({"tool":0,"color":4294959206,"points":[5000,5000,2500,1250],"name":")"_qs
                  + QString(80, u'x')
                  + uR"("},{"tool":1,"color":4292030255,"points":[0,10000]}]}})"_qs);

    const LibraryReaderState back = wait(store.read(u"a/b"_qs));
    // The state was written with single mode, but the entry has no member for it, so the default
    // returns.
    EXPECT_EQ(back.mode, LibraryReadMode::spread);
    EXPECT_EQ(back.page, 9);
    EXPECT_EQ(back.bookmarks, state.bookmarks);
    EXPECT_EQ(back.notes, state.notes);
    ASSERT_EQ(back.marks.size(), 1u);
    // Compared with a renamed copy, since the original still has the 100-character name.
    EXPECT_EQ(*back.marks.at(4)[0], highlight.named(highlight.name));
    EXPECT_EQ(back.marks.at(4)[1]->name, std::nullopt);
}

TEST(LibraryReaderStoreTest, NamesAreTrimmedAndCutTo80Characters)
{
    EXPECT_EQ(LibraryPageStroke::cleanName(std::nullopt), std::nullopt);
    EXPECT_EQ(LibraryPageStroke::cleanName(u"  \t "_qs), std::nullopt);
    EXPECT_EQ(LibraryPageStroke::cleanName(u"  name "_qs), u"name"_qs);
    // Cut at 80, then the space the cut left at the end goes.
    EXPECT_EQ(LibraryPageStroke::cleanName(QString(79, u'a') + u"  tail"_qs), QString(79, u'a'));
}

} // namespace
} // namespace zorva
