/*
 * Runs BookmarksCtrl against an in-memory reader box and a clock the tests set by hand, so ids and
 * stored text can be compared exactly. Each test builds its own controller instead of using the
 * shared instance, calls initBookmarks, then edits and reads back both the groups and the box.
 * Stored lists have to be put in the box before initBookmarks, as that is when they are read. The
 * last test needs no box and checks the label rules on BookmarkModel alone.
 */
#include "mushafcore/bookmarks_ctrl.h"

#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

constexpr quint32 kYellow = 0xAAFFD354u;
constexpr quint32 kRed = 0xAAF36077u;
constexpr quint32 kGreen = 0xAA00CD00u;

using BookmarkJson = nlohmann::ordered_json;

class BookmarksCtrlTest : public ::testing::Test {
protected:
    // The controller reaches its storage through the current box, so this has to be set before a
    // test calls initBookmarks.
    void SetUp() override { ReaderBox::setCurrent(&m_box); }
    // The box dies with the fixture, and a hook set by a test captures that test's locals; both
    // are cleared so that the next test cannot reach them.
    void TearDown() override
    {
        ReaderBox::setCurrent(nullptr);
        ReaderStateHooks::bookmarks() = nullptr;
    }

    // The stored list, read straight from the box.
    BookmarkJson stored() const { return m_box.get(QStringLiteral("bookmarks")).value_or(nullptr); }
    // An entry that is not a string is dumped as JSON, so the list can be compared as text
    // whatever it holds.
    std::vector<std::string> storedTexts() const
    {
        std::vector<std::string> texts;
        for (const BookmarkJson& element : stored())
            texts.push_back(element.is_string() ? element.get<std::string>() : element.dump());
        return texts;
    }
    void store(const BookmarkJson& list) { m_box.put(QStringLiteral("bookmarks"), list); }

    std::vector<quint32> colours(const BookmarksCtrl& ctrl) const
    {
        std::vector<quint32> out;
        for (const auto& group : ctrl.groups())
            out.push_back(group.first);
        return out;
    }

    MemoryReaderBox m_box;
    qint64 m_now = 1'700'000'000'000;
    // Captures the fixture, not the value, so a later change to m_now is seen by controllers
    // already made.
    BookmarksCtrl::Clock m_clock = [this] { return m_now; };
};

TEST_F(BookmarksCtrlTest, AFirstStartSeedsThreeEmptyGroupsAndStoresAnEmptyList)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    QSignalSpy notified(&ctrl, &BookmarksCtrl::changed);
    ctrl.initBookmarks(false);
    EXPECT_EQ(colours(ctrl), (std::vector<quint32>{kYellow, kRed, kGreen}));
    // Groups are not stored as such, only the bookmarks in them, so three empty groups come out as
    // an empty array.
    EXPECT_EQ(stored(), BookmarkJson::array());
    EXPECT_EQ(notified.size(), 1);
}

TEST_F(BookmarksCtrlTest, StoredTextRoundTripsByteForByteAndObjectsAreStoredAsText)
{
    // Written by hand in the stored key order; one entry is an already-decoded object.
    const std::string first =
        R"({"id":1700000000001,"ayahId":262,"ayahNumber":255,"page":42,"color":2852179200,"name":"البقرة","label":"آية الكرسي"})";
    // 2852179200 is 0xAA00CD00, green, and 2868076663 in the third entry is 0xAAF36077, red. The
    // two greens already stand together, so grouping leaves the stored order as it was.
    const std::string second = R"({"id":1700000000002,"ayahId":1,"ayahNumber":1,"page":1,"color":2852179200,"name":"الفاتحة"})";
    const std::string third = R"({"id":1700000000003,"ayahId":8,"ayahNumber":1,"page":2,"color":2868076663,"name":"البقرة"})";
    store(BookmarkJson::array({first, BookmarkJson::parse(second), third}));

    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    // Only the stored colours have groups, in the order first seen.
    EXPECT_EQ(colours(ctrl), (std::vector<quint32>{kGreen, kRed}));
    EXPECT_EQ(ctrl.bookmarkedAyahIds(), (std::vector<int>{262, 1, 8}));
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{first, second, third}));
    EXPECT_TRUE(stored()[1].is_string());

    // Placing yellow adds its group after the stored ones.
    ctrl.placeBookmark(20, 13, kYellow, 3, std::nullopt, QStringLiteral("البقرة"));
    EXPECT_EQ(colours(ctrl), (std::vector<quint32>{kGreen, kRed, kYellow}));
    const std::vector<std::string> texts = storedTexts();
    ASSERT_EQ(texts.size(), 4u);
    // The clock reads 1700000000000, but the stored ids run up to 1700000000003, so the new one is
    // 1700000000004. Without a label the key is left out altogether.
    EXPECT_EQ(texts[3],
              R"({"id":1700000000004,"ayahId":20,"ayahNumber":13,"page":3,"color":2868892500,"name":"البقرة"})");
}

TEST_F(BookmarksCtrlTest, MissingFieldsLoadWithTheirDefaultsAndAreNeverMatchedToAnAyah)
{
    // The null ayahId is treated like a missing one, and the label is folded on load just as a
    // typed one is.
    store(BookmarkJson::array({R"({"id":5,"color":2868892500,"ayahId":null,"label":"  two \n\t words "})"}));
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    const std::vector<BookmarkModel> all = ctrl.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ayahId, -1);
    EXPECT_EQ(all[0].ayahNumber, -1);
    EXPECT_EQ(all[0].page, -1);
    EXPECT_EQ(all[0].name, QStringLiteral("Unnamed Bookmark"));
    EXPECT_EQ(all[0].label, QStringLiteral("two words"));
    // The bookmark does hold -1, so without the guard for numbers below 1 this lookup would find
    // it.
    EXPECT_FALSE(ctrl.bookmarkOnAyah(-1));

    ctrl.placeBookmark(7, 7, kYellow, 1, std::nullopt, QStringLiteral("الفاتحة"));
    EXPECT_EQ(ctrl.all().size(), 2u);
}

TEST_F(BookmarksCtrlTest, OneUnreadableEntryKeepsTheOthersAndItsOwnTextThroughLaterWrites)
{
    const std::string good = R"({"id":10,"ayahId":3,"ayahNumber":3,"page":1,"color":2868076663,"name":"الفاتحة"})";
    const std::string broken = R"({"id":"eleven","color":2868076663})";
    // Two kinds of bad entry: an object whose id is text, and a bare number that is no bookmark at
    // all.
    store(BookmarkJson::array({good, broken, 42}));
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    ASSERT_EQ(ctrl.all().size(), 1u);
    EXPECT_EQ(ctrl.all()[0].ayahId, 3);

    ctrl.placeBookmark(4, 4, kRed, 1, std::nullopt, QStringLiteral("الفاتحة"));
    const BookmarkJson list = stored();
    // The controller holds only the readable bookmarks, so the other two entries are kept by the
    // saving side. They go after the controller's own list: good, the new one, broken, 42.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], good);
    EXPECT_EQ(list[2], broken);
    EXPECT_EQ(list[3], 42);
}

TEST_F(BookmarksCtrlTest, IdsFollowTheClockButAlwaysIncreasePastEveryIdSeen)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    // Same millisecond: consecutive ids.
    const qint64 a = ctrl.placeBookmark(1, 1, kYellow, 1, std::nullopt, {}).id;
    const qint64 b = ctrl.placeBookmark(2, 2, kYellow, 1, std::nullopt, {}).id;
    EXPECT_EQ(a, m_now);
    EXPECT_EQ(b, m_now + 1);
    // A clock that went back never gives an id out twice, even after removal.
    ctrl.removeBookmark(b);
    // Now the clock is behind both ids. The bookmark with id a + 1 is gone from the groups, so
    // only the remembered last id keeps that number from being used again.
    m_now -= 5000;
    EXPECT_EQ(ctrl.placeBookmark(3, 3, kYellow, 1, std::nullopt, {}).id, a + 2);
    // The clock ends 95 seconds past its start, ahead of a + 2, so the id is the plain clock
    // reading once more.
    m_now += 100'000;
    EXPECT_EQ(ctrl.placeBookmark(4, 4, kYellow, 1, std::nullopt, {}).id, m_now);

    // An id stored by a device whose clock runs ahead.
    store(BookmarkJson::array({R"({"id":9999999999999,"ayahId":9,"ayahNumber":2,"page":2,"color":2868892500,"name":"x"})"}));
    BookmarksCtrl reloaded(nullptr, m_clock);
    reloaded.initBookmarks(false);
    // The first id is one past the stored 9999999999999, the next one past that, although the
    // clock is far lower.
    EXPECT_EQ(reloaded.placeBookmark(10, 3, kRed, 2, std::nullopt, {}).id, 10000000000000);
    EXPECT_EQ(reloaded.placeBookmark(11, 4, kRed, 2, std::nullopt, {}).id, 10000000000001);
}

TEST_F(BookmarksCtrlTest, PlacingMovesTheAyahsBookmarkWithItsLabelAndRemovingKeepsTheGroup)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    QSignalSpy notified(&ctrl, &BookmarksCtrl::changed);
    const BookmarkModel yellow = ctrl.placeBookmark(10, 3, kYellow, 2, std::nullopt, QStringLiteral("البقرة"));
    ctrl.renameBookmark(yellow.id, QStringLiteral("  my   place\t here "));
    EXPECT_EQ(ctrl.bookmarkOnAyah(10)->label, QStringLiteral("my place here"));

    ++m_now;
    const BookmarkModel red = ctrl.placeBookmark(10, 3, kRed, 2, std::nullopt, QStringLiteral("البقرة"));
    EXPECT_GT(red.id, yellow.id);
    EXPECT_EQ(red.label, QStringLiteral("my place here"));
    ASSERT_EQ(ctrl.all().size(), 1u);
    // Index 1 is red and index 0 yellow, the order in which the empty box seeded the groups. The
    // old yellow bookmark is gone, but its group stays.
    EXPECT_EQ(ctrl.groups()[1].second, std::vector<BookmarkModel>{red});
    EXPECT_TRUE(ctrl.groups()[0].second.empty());

    ctrl.removeBookmark(red.id);
    EXPECT_FALSE(ctrl.bookmarkOnAyah(10));
    EXPECT_EQ(colours(ctrl), (std::vector<quint32>{kYellow, kRed, kGreen}));
    EXPECT_TRUE(ctrl.bookmarkedAyahIds().empty());
    EXPECT_EQ(stored(), BookmarkJson::array());
    // Placing, renaming, placing again and removing give one signal each; dropping the old
    // bookmark in the second placement adds none. The spy was made after initBookmarks, so the
    // load is not counted.
    EXPECT_EQ(notified.size(), 4);
}

TEST_F(BookmarksCtrlTest, RenamingKeepsThePlaceClearsOnBlankAndIgnoresUnknownIds)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    const BookmarkModel first = ctrl.placeBookmark(1, 1, kGreen, 1, std::nullopt, {});
    const BookmarkModel second = ctrl.placeBookmark(2, 2, kGreen, 1, std::nullopt, {});
    ctrl.renameBookmark(first.id, QStringLiteral("fajr"));
    // Index 2 is the green group. The renamed bookmark must still come first in it, since renaming
    // changes the entry where it stands.
    EXPECT_EQ(ctrl.groups()[2].second[0].label, QStringLiteral("fajr"));
    EXPECT_EQ(ctrl.groups()[2].second[1].id, second.id);
    EXPECT_EQ(BookmarkJson::parse(stored()[0].get<std::string>())["label"], "fajr");

    // A label of white space alone counts as none, and the key leaves the stored text too.
    ctrl.renameBookmark(first.id, QStringLiteral(" \n "));
    EXPECT_EQ(ctrl.groups()[2].second[0].label, std::nullopt);
    EXPECT_FALSE(BookmarkJson::parse(stored()[0].get<std::string>()).contains("label"));

    int reports = 0;
    // Set only now, so the saves made by the placements and renames above are not counted.
    ReaderStateHooks::bookmarks() = [&reports](const QString&) { ++reports; };
    QSignalSpy notified(&ctrl, &BookmarksCtrl::changed);
    ctrl.renameBookmark(424242, QStringLiteral("nobody"));
    EXPECT_EQ(notified.size(), 0);
    EXPECT_EQ(reports, 0);
    // Removing an unknown id still writes (and reports) the unchanged list.
    ctrl.removeBookmark(424242);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ctrl.all().size(), 2u);
}

TEST_F(BookmarksCtrlTest, LatestOfAColourSkipsTheGivenAyahsAndReplacingRemovesOnlyThatOne)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    const BookmarkModel older = ctrl.placeBookmark(1, 1, kYellow, 1, std::nullopt, QStringLiteral("الفاتحة"));
    // The clock stands still, so this id is exactly one more than the older one, and that alone
    // makes it the latest.
    const BookmarkModel newer = ctrl.placeBookmark(5, 5, kYellow, 1, std::nullopt, QStringLiteral("الفاتحة"));
    ctrl.placeBookmark(3, 3, kRed, 1, std::nullopt, QStringLiteral("الفاتحة"));

    EXPECT_EQ(ctrl.latestOfColor(kYellow, {})->id, newer.id);
    EXPECT_EQ(ctrl.latestOfColor(kYellow, {5})->id, older.id);
    EXPECT_FALSE(ctrl.latestOfColor(kYellow, {1, 5}));
    EXPECT_FALSE(ctrl.latestOfColor(kGreen, {}));
    // This colour has no group at all, while green above has an empty one; both give nothing.
    EXPECT_FALSE(ctrl.latestOfColor(0xAA123456u, {}));

    // Replacing goes by id, not by colour: the older yellow bookmark on ayah 1 stays, so a colour
    // can hold several bookmarks at once.
    ctrl.placeBookmark(9, 2, kYellow, 2, newer.id, QStringLiteral("البقرة"));
    EXPECT_FALSE(ctrl.bookmarkOnAyah(5));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(1));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(3));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(9));
}

TEST_F(BookmarksCtrlTest, ASelectionIsPlacedAtOnceWithEachAyahsLabelCarriedOver)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    const BookmarkModel labelled = ctrl.placeBookmark(2, 2, kRed, 1, std::nullopt, {});
    ctrl.renameBookmark(labelled.id, QStringLiteral("kept"));
    // Lies outside the selection made below, so only its id passed as replaceId can remove it.
    const BookmarkModel replaced = ctrl.placeBookmark(50, 43, kYellow, 9, std::nullopt, {});

    std::vector<AyahModel> ayahs(2);
    ayahs[0].number = 1;
    ayahs[0].numberInSurah = 1;
    ayahs[0].storedPage = 1;
    ayahs[1].number = 2;
    ayahs[1].numberInSurah = 2;
    ayahs[1].storedPage = 1;
    QSignalSpy notified(&ctrl, &BookmarksCtrl::changed);
    ctrl.placeBookmarks(ayahs, kYellow, replaced.id, [](const AyahModel&) { return QStringLiteral("الفاتحة"); });
    // One removal by id, one bookmark moved from red and two placements still make a single
    // signal.
    EXPECT_EQ(notified.size(), 1);
    EXPECT_FALSE(ctrl.bookmarkOnAyah(50));
    const std::vector<BookmarkModel>& yellow = ctrl.groups()[0].second;
    ASSERT_EQ(yellow.size(), 2u);
    EXPECT_EQ(yellow[0].ayahId, 1);
    EXPECT_EQ(yellow[0].label, std::nullopt);
    EXPECT_EQ(yellow[1].ayahId, 2);
    EXPECT_EQ(yellow[1].label, QStringLiteral("kept"));
    EXPECT_EQ(yellow[1].page, 1);
    EXPECT_EQ(yellow[1].name, QStringLiteral("الفاتحة"));
    EXPECT_LT(yellow[0].id, yellow[1].id);
    // Ayah 2 had its bookmark here; it moved to yellow and took its label along.
    EXPECT_TRUE(ctrl.groups()[1].second.empty());
}

TEST_F(BookmarksCtrlTest, AnAccountCopyReplacesEverythingInItsOwnColourOrder)
{
    BookmarksCtrl ctrl(nullptr, m_clock);
    ctrl.initBookmarks(false);
    ctrl.placeBookmark(1, 1, kYellow, 1, std::nullopt, {});
    BookmarkModel theirs;
    theirs.id = 77;
    theirs.ayahId = 300;
    theirs.color = kGreen;
    // Green comes before red and red is empty; both must survive as given, and no yellow group may
    // be added.
    ctrl.initBookmarks(true, {{kGreen, {theirs}}, {kRed, {}}});
    EXPECT_EQ(colours(ctrl), (std::vector<quint32>{kGreen, kRed}));
    EXPECT_EQ(ctrl.bookmarkedAyahIds(), std::vector<int>{300});
    ASSERT_EQ(stored().size(), 1u);
    // An empty account copy leaves no groups at all, unlike loading an empty box, which seeds
    // three.
    ctrl.initBookmarks(true, {});
    EXPECT_TRUE(ctrl.groups().empty());
    EXPECT_EQ(stored(), BookmarkJson::array());
}

TEST(BookmarkLabel, IsTrimmedFoldedAndCutAtFortyGraphemeClusters)
{
    // Three emoji of two code units each and two joiners of one make the 8 units. Forty of these
    // are 320 units long yet still fit the limit, which would fail if code units were counted.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one cluster, 8 code units
    QString fortyFamilies;
    for (int i = 0; i < 40; ++i)
        fortyFamilies += family;
    // Cutting at 40 leaves the 39 letters and the space, so the end has to be trimmed again after
    // the cut.
    const QString thirtyNineAndSpace = QString(39, QLatin1Char('a')) + QStringLiteral(" bcd");
    const QString marked = QStringLiteral("\u0628\u0650"); // beh with kasra: one cluster
    QString fortyOneMarked;
    for (int i = 0; i < 41; ++i)
        fortyOneMarked += marked;

    // In the last case 41 clusters of two code units are cut to 40, which is 80 units; a cut by
    // code units at 40 would keep only 20 clusters.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("  fajr \n\t reading  "), QStringLiteral("fajr reading")},
        {QString(41, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {thirtyNineAndSpace, QString(39, QLatin1Char('a'))},
        {fortyFamilies, fortyFamilies},
        {fortyFamilies + family, fortyFamilies},
        {fortyOneMarked, fortyOneMarked.left(80)},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(BookmarkModel::normalizeLabel(cases[i].first), cases[i].second) << i;

    BookmarkModel bookmark;
    bookmark.id = 3;
    bookmark.label = QStringLiteral("old");
    // withLabel applies the same trimming as normalizeLabel and returns a bookmark with the same
    // id; passing no label clears it.
    const BookmarkModel renamed = bookmark.withLabel(QStringLiteral(" new "));
    EXPECT_EQ(renamed.label, QStringLiteral("new"));
    EXPECT_EQ(renamed.id, 3);
    EXPECT_EQ(bookmark.withLabel(std::nullopt).label, std::nullopt);
}

} // namespace
} // namespace mushafcore
