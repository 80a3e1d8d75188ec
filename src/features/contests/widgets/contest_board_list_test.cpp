// The board rows, badge tiles and shelf, and the prize medal: what a player reads
// on each (names, times, captions, count pins, locks), how many tiles a shelf
// width holds, and that a muted medal carries no colour of its own.
#include "features/contests/widgets/contest_board_list.h"
#include "features/contests/widgets/contest_prize_medal.h"

#include "support/interface_language.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_text.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class ContestBoardListTest : public ::testing::Test {
protected:
    // Several tests measure and cut text, so the packaged fonts are registered before each one.
    void SetUp() override { ZorvaFonts::registerPackaged(); }
    // The interface language outlasts a test, so it is set to Arabic again and the next test
    // doesn't inherit English.
    void TearDown() override { test::useInterfaceLanguage(QStringLiteral("ar")); }
};

// Collects pointers into the catalogue in its own order, the same way the shelf gathers a group.
QList<const ContestBadge*> contestTestGroup(ContestBadgeGroup group)
{
    QList<const ContestBadge*> badges;
    for (const ContestBadge& badge : contestBadges())
        if (badge.group == group)
            badges.append(&badge);
    return badges;
}

TEST_F(ContestBoardListTest, ShelfWidthsGiveTwoToEightTilesARow)
{
    // The pair 383 and 384 sits on the step from two to three columns: 359 / 120 is still below 3,
    // 360 / 120 is exactly 3. Widths 100 and 232 come out below 2 and are raised to it; 2400 would
    // give 19 and is held at 8.
    const std::pair<int, int> cases[] = {{232, 2}, {100, 2}, {392, 3}, {383, 2}, {384, 3}, {1000, 8}, {2400, 8}};
    for (const auto& [width, tiles] : cases)
        EXPECT_EQ(ContestBadgeShelf::tilesPerRow(width), tiles) << width;
}

TEST_F(ContestBoardListTest, APrizeRecordTakesThePlaceOfItsCatalogueBadge)
{
    const QList<const ContestBadge*> prizes = contestTestGroup(ContestBadgeGroup::prize);
    // One win of place 2 in week 5.
    const QList<ContestPrizeRecord> records{{2, 5}};
    for (const bool english : {true, false}) {
        test::useInterfaceLanguage(english ? u"en"_qs : u"ar"_qs);
        // The language and the digit script are separate inputs: the words come from the interface
        // setting, the digits from the last argument, so the two are switched together here.
        const QList<ContestBadgeTileModel> tiles = contestBadgeTiles(prizes, {}, records, true, !english);
        ASSERT_EQ(tiles.size(), 3);
        EXPECT_EQ(tiles[0].badge->id, u"prize2");
        EXPECT_EQ(tiles[0].count, 1);
        EXPECT_EQ(*tiles[0].caption, english ? u"2nd place (Week 5)"_qs : u"المركز الثاني (الأسبوع الخامس)"_qs);
        // The catalogue's second place has no tile of its own, even with showAll.
        EXPECT_EQ(tiles[1].badge->id, u"prize1");
        EXPECT_EQ(tiles[2].badge->id, u"prize3");
        EXPECT_EQ(tiles[1].count, 0);
    }
    // Twice first: two tiles, each with its week.
    const QList<ContestBadgeTileModel> twice = contestBadgeTiles(prizes, {}, {{1, 3}, {1, 12}}, false, false);
    // Places 2 and 3 have no count and showAll is off, so just the two records remain.
    ASSERT_EQ(twice.size(), 2);
    // The digits stay Western although the words are Arabic, because the last argument was false.
    EXPECT_EQ(*twice[1].caption, u"المركز الأول (الأسبوع 12)");
}

TEST_F(ContestBoardListTest, TilesShowCountPinsAndLocks)
{
    test::useInterfaceLanguage(u"en"_qs);
    ContestBadgeTile thrice({contestBadge(u"perfect"_qs), 3, std::nullopt});
    EXPECT_EQ(thrice.countPin(), u"×3");
    EXPECT_EQ(thrice.accessibleName(), u"Perfect score\n×3");
    EXPECT_NE(thrice.findChild<QWidget*>(u"contestBadgeCount"_qs), nullptr);
    ContestBadgeTile once({contestBadge(u"perfect"_qs), 1, std::nullopt});
    EXPECT_TRUE(once.countPin().isEmpty());
    EXPECT_EQ(once.findChild<QWidget*>(u"contestBadgeCount"_qs), nullptr);
    EXPECT_EQ(once.findChild<QWidget*>(u"contestBadgeLock"_qs), nullptr);
    // A count of 0 gives the lock and the second spoken line.
    ContestBadgeTile locked({contestBadge(u"streak_52"_qs), 0, std::nullopt});
    EXPECT_NE(locked.findChild<QWidget*>(u"contestBadgeLock"_qs), nullptr);
    EXPECT_EQ(locked.accessibleName(), u"52 weeks in a row\nNot earned yet");

    // A caption too long for the tile stops at its third line, which says it goes on.
    ContestBadgeTile wordy({contestBadge(u"perfect"_qs), 1, QString(u"placeholder caption words "_qs).repeated(12)});
    wordy.resize(120, 300);
    wordy.show();
    // Lets pending events run, so that the layout has given the caption its width before it is
    // read below.
    QTest::qWait(0);
    const ZorvaText* caption = nullptr;
    // The caption has no object name, so it is found by its text.
    for (const ZorvaText* text : wordy.findChildren<ZorvaText*>())
        if (text->text() == wordy.text())
            caption = text;
    ASSERT_NE(caption, nullptr);
    const QStringList shown = caption->shownLinesAt(caption->width());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.last().endsWith(QChar(0x2026))) << shown.last().toStdString();

    test::useInterfaceLanguage(u"ar"_qs);
    ContestBadgeTile arabic({contestBadge(u"total_25"_qs), 12, std::nullopt});
    // Digits inside the badge's label are converted as well as those of the count pin.
    EXPECT_EQ(arabic.text(), u"٢٥ مشاركة");
    EXPECT_EQ(arabic.countPin(), u"×١٢");
}

TEST_F(ContestBoardListTest, TheShelfSectionsOnlyGroupsWithTiles)
{
    test::useInterfaceLanguage(u"en"_qs);
    ContestBadgeShelf empty({}, false, {});
    EXPECT_TRUE(empty.groups().isEmpty());
    EXPECT_TRUE(empty.tiles().isEmpty());

    // Two counted badges and one record for place 3 make three tiles in three groups; the id that
    // is not in the catalogue adds nothing. The shelf is never shown, so this relies on the build
    // in its constructor.
    ContestBadgeShelf some({{u"swift"_qs, 2}, {u"total_10"_qs, 1}, {u"unknown"_qs, 9}}, false, {{3, 4}});
    EXPECT_EQ(some.groups(), (QList<ContestBadgeGroup>{ContestBadgeGroup::prize, ContestBadgeGroup::mastery,
                                                       ContestBadgeGroup::total}));
    EXPECT_EQ(some.tiles().size(), 3);

    ContestBadgeShelf all({}, true, {});
    all.resize(1000, 800);
    // A hidden widget gets its resize event when it is shown, so this must come before the columns
    // are checked.
    all.show();
    EXPECT_EQ(all.groups().size(), 6);
    EXPECT_EQ(all.tiles().size(), 25);
    EXPECT_EQ(all.columns(), 8);
    all.resize(300, 800);
    // 300 px gives 276 / 120, which is 2 after rounding down.
    EXPECT_EQ(all.columns(), 2);
    // The same number as before the resize: the rebuild replaced the tiles and left no old ones
    // behind.
    EXPECT_EQ(all.tiles().size(), 25);
}

TEST_F(ContestBoardListTest, BoardRowsShowNamesTimesAndOpenEvenWithoutAUid)
{
    test::useInterfaceLanguage(u"en"_qs);
    ContestBoard board;
    board.participants = 3;
    // The first entry has all its fields, the second is the player's own and has no name, the
    // third has neither name nor uid.
    board.entries = {
        ContestBoardRow{u"u1"_qs, u"<b>Sara</b>"_qs, u"SA"_qs, u"Riyadh"_qs, 18, 125000, 1, 1},
        ContestBoardRow{u"me"_qs, std::nullopt, u"EG"_qs, QString(), 12, 61999, 2, std::nullopt},
        ContestBoardRow{QString(), std::nullopt, std::nullopt, QString(), 3, 600000, 3, std::nullopt},
    };
    QStringList opened;
    ContestBoardList list(board, 20, u"me"_qs, [&](QString uid) { opened.append(uid); });
    ASSERT_EQ(list.rows().size(), 3);
    // Reads a label by the object name that the row's constructor gave it.
    const auto shown = [&](int row, const char* name) {
        return list.rows()[row]->findChild<ZorvaText*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(shown(0, "contestBoardName"), u"<b>Sara</b>") << "a server name is plain text";
    EXPECT_EQ(shown(0, "contestBoardTime"), u"2:05");
    EXPECT_EQ(shown(0, "contestBoardScore"), u"18/20");
    EXPECT_EQ(list.rows()[0]->accessibleName(), u"<b>Sara</b>, 1st place");
    EXPECT_EQ(shown(1, "contestBoardName"), u"Participant");
    for (int row = 0; row < 2; ++row) {
        const auto* name = list.rows()[row]->findChild<ZorvaText*>(u"contestBoardName"_qs);
        // Half the width the name asks for is too narrow, which forces the cut.
        const int narrow = name->sizeHint().width() / 2;
        EXPECT_EQ(name->lineCountAt(narrow), 1) << row;
        EXPECT_TRUE(name->shownLinesAt(narrow).value(0).endsWith(QChar(0x2026))) << "cut with an ellipsis, row " << row;
    }
    // 61999 ms is almost 62 seconds, but the part of a second is dropped.
    EXPECT_EQ(shown(1, "contestBoardTime"), u"1:01");
    EXPECT_TRUE(list.rows()[1]->mine());
    EXPECT_FALSE(list.rows()[0]->mine());
    EXPECT_EQ(list.rows()[0]->findChildren<ContestPrizeMedal*>().size(), 1);
    EXPECT_TRUE(list.rows()[1]->findChildren<ContestPrizeMedal*>().isEmpty());
    list.show();
    for (ContestBoardRowView* row : list.rows())
        QTest::mouseClick(row, Qt::LeftButton);
    // Each row reports its own uid in click order, and the entry without one still calls back with
    // an empty string.
    EXPECT_EQ(opened, (QStringList{u"u1"_qs, u"me"_qs, QString()}));

    test::useInterfaceLanguage(u"ar"_qs);
    // Neither a player uid nor a callback is given; the list must build without them.
    ContestBoardList arabic(board, 20, std::nullopt, {});
    EXPECT_EQ(arabic.rows()[0]->findChild<ZorvaText*>(u"contestBoardTime"_qs)->text(), u"٢:٠٥");
}

// The largest HSV saturation of the medal drawn on white.
int contestMedalSaturation(const ContestPrizeMedal& medal)
{
    // Twice the pixels with a device pixel ratio of 2, so the medal is painted in its usual
    // coordinates but sampled more finely.
    QImage image(medal.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        ContestPrizeMedal::paintMedal(painter, medal.width(), medal.metal(), medal.ribbon(), u"1"_qs, QString());
    }
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // White has a saturation of 0, so the background can't raise the result, while a
            // single strongly coloured pixel is enough to do so.
            most = std::max(most, pixel.hsvSaturation());
        }
    return most;
}

TEST_F(ContestBoardListTest, AMutedMedalIsOnlyShadesOfTheFadedInk)
{
    ContestPrizeMedal gold(1, 60, false);
    ContestPrizeMedal muted(1, 60, true);
    EXPECT_EQ(gold.height(), 78);
    EXPECT_GT(contestMedalSaturation(gold), 150) << "gold and emerald are strong colours";
    // The ink is a near-grey (its hue and the shade's brown tint it a little); faded, it stays far from gold and emerald.
    EXPECT_LT(contestMedalSaturation(muted), 60);
    // Metal and ribbon share one colour when muted, so the parts differ by shading alone.
    EXPECT_EQ(muted.metal(), muted.ribbon());
    // The tolerance leaves room for the rounding of a stored alpha value.
    EXPECT_NEAR(muted.metal().alphaF(), 0.3, 0.01);
}

} // namespace
} // namespace zorva
