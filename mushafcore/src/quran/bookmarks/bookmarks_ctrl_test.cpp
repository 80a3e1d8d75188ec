#include "quran/bookmarks/bookmarks_ctrl.h"

#include "quran/reader_box.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

constexpr quint32 kYellow = 0xAAFFD354u;
constexpr quint32 kRed = 0xAAF36077u;

class BookmarksCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ReaderBox::setCurrent(&m_box); }
    void TearDown() override { ReaderBox::setCurrent(nullptr); }

    // The stored list, read straight from the box.
    nlohmann::ordered_json stored() const { return m_box.get(QStringLiteral("bookmarks")).value_or(nullptr); }

    MemoryReaderBox m_box;
};

TEST_F(BookmarksCtrlTest, StartsWithThreeEmptyColourGroupsAndStoresWhatIsPlaced)
{
    BookmarksCtrl ctrl;
    ctrl.initBookmarks(false);
    ASSERT_EQ(ctrl.groups().size(), 3u);
    EXPECT_EQ(ctrl.groups()[0].first, 0xAAFFD354u);
    EXPECT_EQ(ctrl.groups()[1].first, 0xAAF36077u);
    EXPECT_EQ(ctrl.groups()[2].first, 0xAA00CD00u);

    ctrl.placeBookmark(8, 1, kYellow, 3, std::nullopt, QStringLiteral("البقرة"));
    const nlohmann::ordered_json list = stored();
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    // One JSON text per bookmark.
    ASSERT_TRUE(list[0].is_string());
    const nlohmann::ordered_json first = nlohmann::ordered_json::parse(list[0].get<std::string>());
    EXPECT_EQ(first["ayahId"], 8);
    EXPECT_EQ(first["page"], 3);
    EXPECT_EQ(first["color"], 0xAAFFD354LL);

    BookmarksCtrl reloaded;
    reloaded.initBookmarks(false);
    ASSERT_TRUE(reloaded.bookmarkOnAyah(8));
    EXPECT_EQ(reloaded.bookmarkOnAyah(8)->name, QStringLiteral("البقرة"));
}

TEST_F(BookmarksCtrlTest, OneBookmarkPerAyahAndItsLabelCarriesOver)
{
    BookmarksCtrl ctrl;
    ctrl.initBookmarks(false);
    const BookmarkModel red = ctrl.placeBookmark(10, 3, kRed, 3, std::nullopt, QStringLiteral("البقرة"));
    ctrl.setLabel(red.id, QStringLiteral("  my   place\t here "));
    EXPECT_EQ(ctrl.bookmarkOnAyah(10)->label, QStringLiteral("my place here"));

    const BookmarkModel yellow = ctrl.placeBookmark(10, 3, kYellow, 3, std::nullopt, QStringLiteral("البقرة"));
    EXPECT_GT(yellow.id, red.id);
    EXPECT_EQ(yellow.label, QStringLiteral("my place here"));
    EXPECT_EQ(ctrl.all().size(), 1u);
    EXPECT_EQ(ctrl.bookmarkOnAyah(10)->color, kYellow);

    ctrl.removeBookmark(yellow.id);
    EXPECT_FALSE(ctrl.bookmarkOnAyah(10));
    EXPECT_TRUE(ctrl.all().empty());
}

TEST_F(BookmarksCtrlTest, LatestOfAColourSkipsTheGivenAyahsAndReplacingRemovesOnlyThatOne)
{
    BookmarksCtrl ctrl;
    ctrl.initBookmarks(false);
    const BookmarkModel older = ctrl.placeBookmark(1, 1, kYellow, 1, std::nullopt, QStringLiteral("الفاتحة"));
    const BookmarkModel newer = ctrl.placeBookmark(2, 2, kYellow, 1, std::nullopt, QStringLiteral("الفاتحة"));
    ctrl.placeBookmark(3, 3, kRed, 1, std::nullopt, QStringLiteral("الفاتحة"));

    EXPECT_EQ(ctrl.latestOfColor(kYellow, {})->id, newer.id);
    EXPECT_EQ(ctrl.latestOfColor(kYellow, {2})->id, older.id);
    EXPECT_FALSE(ctrl.latestOfColor(kYellow, {1, 2}));
    EXPECT_FALSE(ctrl.latestOfColor(0xAA00CD00u, {}));

    ctrl.placeBookmark(9, 2, kYellow, 2, newer.id, QStringLiteral("البقرة"));
    EXPECT_FALSE(ctrl.bookmarkOnAyah(2));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(1));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(3));
    EXPECT_TRUE(ctrl.bookmarkOnAyah(9));
}

TEST_F(BookmarksCtrlTest, LabelsAreFoldedAndCutAtFortyCharacters)
{
    EXPECT_EQ(BookmarksCtrl::normalizedLabel(QStringLiteral("\n a \n\n b ")), QStringLiteral("a b"));
    EXPECT_EQ(BookmarksCtrl::normalizedLabel(QString(50, QLatin1Char('x'))).size(), 40);
    EXPECT_EQ(BookmarksCtrl::normalizedLabel(QStringLiteral("   ")), QString());
}

} // namespace
} // namespace mushafcore
