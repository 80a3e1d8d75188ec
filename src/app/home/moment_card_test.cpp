/*
 * Checks which content the card shows for given dates and times, what a tap leads to, and how tile
 * and texts share the height. Most tests feed showMoment with the fixed timetable from dayOf, or
 * with no times, and then read the halves' content, accessible names or painted pixels. The tap
 * tests put the card in a real window and let pending events run, since a notice appears
 * asynchronously. The whole suite is run for both layout directions, and expected texts are picked
 * to match.
 */
#include "app/home/moment_card.h"

#include "l10n/app_localizations.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/wait.h"

#include <QAccessible>
#include <QTest>

namespace zorva::moment_card_test {
namespace {

using Kind = MomentAction::Kind;

// Thursday 2 and Friday 3 January 2025.
const QDate kThursday(2025, 1, 2);
const QDate kFriday(2025, 1, 3);

// One timetable serves every date, so cases differ only in weekday and clock time. The next fajr
// is at the same clock time on the following day.
PrayerData dayOf(const QDate& date)
{
    const auto at = [&](int h, int m) { return QDateTime(date, QTime(h, m)); };
    PrayerData data;
    data.times = {{PrayerEvent::fajr, at(5, 0)},     {PrayerEvent::sunrise, at(6, 30)},
                  {PrayerEvent::dhuhr, at(12, 0)},   {PrayerEvent::asr, at(15, 0)},
                  {PrayerEvent::maghrib, at(17, 30)}, {PrayerEvent::isha, at(19, 0)},
                  {PrayerEvent::midnight, at(23, 30)}};
    data.nextFajr = QDateTime(date.addDays(1), QTime(5, 0));
    return data;
}

class MomentCardTest : public test::ScreenTest {
protected:
    // Picks the expected text by the direction the test runs in: Arabic for right to left, English
    // otherwise.
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
};

// One row of the table: a point in time, whether prayer times are known, and the content expected
// in the upper half.
struct MomentCase {
    const char* what;
    QDate date;
    QTime time;
    bool withTimes;
    const char* icon;
    const char* titleEn;
    const char* titleAr;
    Kind action;
    const char* adhkarSet;
};

TEST_P(MomentCardTest, TheUpperHalfFollowsTheMomentOfTheDay)
{
    // Several rows differ in one input to pin a boundary. Friday at 8:00 and 9:00 shows that
    // Al-Kahf starts from nine, and 13:00 on both days shows that the afternoon offer depends on
    // the weekday. At 16:45, which is 45 minutes before maghrib at 17:30, Thursday gets the
    // evening set and Friday its own. The rows without times show that Friday is still recognised
    // from the date, while 6:50 on a Thursday falls back to the general moment.
    const MomentCase cases[] = {
        {"before the last third", kThursday, {0, 30}, true, "sleep_supplication", "Sleep Adhkar", "أذكار النوم",
         Kind::adhkarSet, "sleep_supplication"},
        {"in the last third", kThursday, {4, 0}, true, "night_prayers", "Witr prayer", "صلاة الوتر",
         Kind::nightPrayerPlan, ""},
        {"just after fajr", kThursday, {5, 10}, true, "supplications_after_prayer", "After-prayer Adhkar",
         "أذكار بعد الصلاة", Kind::adhkarSet, "supplications_after_prayer"},
        {"morning", kThursday, {6, 50}, true, "morning_prayers", "Morning Adhkar", "أذكار الصباح", Kind::adhkarSet,
         "morning_prayers"},
        {"duha on a Thursday", kThursday, {9, 30}, true, "rosary", "Glorify Allah", "سبّح بحمد ربك",
         Kind::dhikrCounter, ""},
        {"early duha on a Friday", kFriday, {8, 0}, true, "rosary", "Glorify Allah", "سبّح بحمد ربك",
         Kind::dhikrCounter, ""},
        {"duha on a Friday from nine", kFriday, {9, 0}, true, "quran", "Surat Al-Kahf", "سورة الكهف", Kind::mushaf,
         ""},
        {"Friday afternoon", kFriday, {13, 0}, true, "quran", "Surat Al-Kahf", "سورة الكهف", Kind::mushaf, ""},
        {"afternoon on a Thursday", kThursday, {13, 0}, true, "rosary", "Glorify Allah", "سبّح بحمد ربك",
         Kind::dhikrCounter, ""},
        {"evening", kThursday, {16, 45}, true, "evening_prayers", "Evening Adhkar", "أذكار المساء", Kind::adhkarSet,
         "evening_prayers"},
        {"Friday's last hour", kFriday, {16, 45}, true, "prophet_supplication", "Persist in du'a", "ألِحَّ بالدعاء",
         Kind::adhkarSet, "prophet_supplication"},
        {"after isha", kThursday, {20, 0}, true, "sleep_supplication", "Sleep Adhkar", "أذكار النوم",
         Kind::adhkarSet, "sleep_supplication"},
        {"no times on a Friday night", kFriday, {23, 0}, false, "quran", "Surat Al-Kahf", "سورة الكهف",
         Kind::mushaf, ""},
        {"no times on a Thursday morning", kThursday, {6, 50}, false, "rosary", "Glorify Allah", "سبّح بحمد ربك",
         Kind::dhikrCounter, ""},
    };
    // One card goes through all rows, so each also checks that nothing of the previous moment, or
    // of its prayer times, is left behind.
    MomentCard card;
    MomentHalf* const upper = card.momentHalf();
    for (const MomentCase& c : cases) {
        SCOPED_TRACE(c.what);
        card.showMoment(c.withTimes ? std::optional(dayOf(c.date)) : std::nullopt, QDateTime(c.date, c.time));
        // The same half, with new texts: nothing is rebuilt on a tick.
        ASSERT_EQ(card.momentHalf(), upper);
        const MomentHalfContent& shown = upper->content();
        EXPECT_EQ(shown.icon, QLatin1String(c.icon));
        EXPECT_EQ(shown.title, en(c.titleEn, c.titleAr));
        EXPECT_EQ(shown.action.kind, c.action);
        EXPECT_EQ(shown.action.adhkarSet, QLatin1String(c.adhkarSet));
        // Gold belongs to the reading half, so every moment must keep the other tone.
        EXPECT_EQ(shown.tone, MomentTone::moment);
    }
}

TEST_P(MomentCardTest, AlKahfWithoutTheQuranTextOpensTheMushafWhereItWas)
{
    // setMushaf is not called on this card, so it has no page callback and the Friday action must
    // come out without a page.
    MomentCard card;
    card.showMoment(dayOf(kFriday), QDateTime(kFriday, QTime(10, 0)));
    EXPECT_EQ(card.momentHalf()->content().action, (MomentAction{Kind::mushaf, {}, std::nullopt}));
    // And once it is loaded, the page travels with the action.
    EXPECT_EQ(momentHalfFor(MomentKind::friday, AppLocalizations::of(), 293).action.page, 293);
}

TEST_P(MomentCardTest, EachHalfIsOneButtonLabelledWithCaptionAndTitle)
{
    MomentCard card;
    // An hour after fajr at 5:00, and before sunrise at 6:30, the moment is already the morning
    // one.
    card.showMoment(dayOf(kThursday), QDateTime(kThursday, QTime(6, 0)));
    EXPECT_EQ(card.momentHalf()->accessibleName(), en("Good morning, Morning Adhkar", "طاب صباحك، أذكار الصباح"));
    EXPECT_EQ(card.readingHalf()->accessibleName(),
              en("The Holy Quran, Continue reading", "المصحف الشريف، أكمل قراءتك"));
    EXPECT_EQ(card.readingHalf()->content().tone, MomentTone::quran);
    EXPECT_EQ(card.readingHalf()->content().action, (MomentAction{Kind::mushaf, {}, std::nullopt}));
    for (MomentHalf* half : {card.momentHalf(), card.readingHalf()}) {
        // Asks through Qt's accessibility layer, as a screen reader would, so a wrong role or a
        // lost name is noticed even if the widget's own property is right.
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(half);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::Button);
        EXPECT_EQ(item->text(QAccessible::Name), half->accessibleName());
    }
}

TEST_P(MomentCardTest, TappingAHalfWhoseScreenIsMissingSaysSo)
{
    auto window = showWindow(QSize(260, 420));
    // The window is the parent and deletes the card. No opener is set, so the tap must end in the
    // notice.
    auto* card = new MomentCard(window.get());
    card->setGeometry(window->rect());
    card->show();
    card->showMoment(dayOf(kThursday), QDateTime(kThursday, QTime(16, 0)));
    QTest::mouseClick(card->momentHalf(), Qt::LeftButton);
    // The notice is started without being awaited by the click, so the test has to wait for it to
    // appear.
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText()->text(), en("Evening Adhkar", "أذكار المساء"));
    notice->closeButton()->click();
    // Lets the closing finish before the window is destroyed at the end of the test.
    test::settle();
}

TEST_P(MomentCardTest, TheWitrMomentOpensTheNightReadingPlan)
{
    auto window = showWindow(QSize(260, 420));
    auto* card = new MomentCard(window.get());
    card->setGeometry(window->rect());
    card->show();
    int opened = 0;
    // The opener is looked up at the tap, so it may be set before or after the moment is shown.
    card->setNightPlan([&opened](QWidget*) { ++opened; });
    card->showMoment(dayOf(kThursday), QDateTime(kThursday, QTime(4, 0)));
    QTest::mouseClick(card->momentHalf(), Qt::LeftButton);
    // Gives a notice the time to appear; without this the check for no dialog could pass too
    // early.
    test::settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "nothing says the plan is missing";
}

TEST_P(MomentCardTest, TheTileIsPaintedInTheBrandFillAndShrinksWithTheCard)
{
    // Below, between and above the limits: 40 is raised to 56, 80 is kept and 160 is lowered to
    // 104.
    EXPECT_EQ(MomentHalf::tileSide(100), 56);
    EXPECT_EQ(MomentHalf::tileSide(200), 80);
    EXPECT_EQ(MomentHalf::tileSide(400), 104);

    auto window = showWindow(QSize(260, 420));
    auto* card = new MomentCard(window.get());
    card->setGeometry(window->rect());
    card->show();
    card->showMoment(std::nullopt, QDateTime(kThursday, QTime(10, 0)));
    test::settle();
    const QImage face = card->momentHalf()->grab().toImage();
    const QColor fill = ZorvaEduTheme::brandFillOn(card->palette());
    const QColor gold = ZorvaEduTheme::goldOn(card->palette());
    // Counts pixels whose three channel differences add up to less than 24: 7 off in each channel
    // gives 21 and counts, 8 off gives 24 and does not. The tolerance takes in the start of the
    // tile's gradient.
    const auto count = [](const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                         std::abs(p.blue() - colour.blue()) <
                     24;
            }
        return n;
    };
    // The threshold is low because the tile darkens towards one corner and only part of it stays
    // near the plain colour. In the reading half the title is drawn in the same gold and adds to
    // the count.
    EXPECT_GT(count(face, fill), 40);
    EXPECT_GT(count(card->readingHalf()->grab().toImage(), gold), 40);
}

TEST_P(MomentCardTest, AtTheHomeScreensSizesTheTextsAreNotShrunk)
{
    // The band's card at the smallest and a large home window: the tile gives way, the
    // caption and title keep their size.
    for (const QSize size : {QSize(300, 306), QSize(300, 260), QSize(420, 420)}) {
        SCOPED_TRACE(size.height());
        auto window = showWindow(size);
        auto* card = new MomentCard(window.get());
        card->setGeometry(window->rect());
        card->show();
        card->showMoment(std::nullopt, QDateTime(kThursday, QTime(10, 0)));
        test::settle();
        EXPECT_DOUBLE_EQ(card->momentHalf()->textScale(), 1.0);
        EXPECT_DOUBLE_EQ(card->readingHalf()->textScale(), 1.0);
    }
    // The wish at 150 is 60, but 150 - 100 - 12 leaves 38. With texts of 60 the room is 78 and the
    // wish wins; at 400 the upper limit decides; at 60 the room is -12, so the floor applies.
    EXPECT_EQ(MomentHalf::fittedTileSide(150, 100), 38) << "the room under the texts";
    EXPECT_EQ(MomentHalf::fittedTileSide(150, 60), 60);
    EXPECT_EQ(MomentHalf::fittedTileSide(400, 60), 104);
    EXPECT_EQ(MomentHalf::fittedTileSide(60, 60), MomentHalf::kTileFloor);
}

// Tests written with TEST_P run only once they are instantiated with parameters, so a new test on
// this fixture is covered for both directions without further work.
ZORVA_IN_BOTH_DIRECTIONS(MomentCardTest);

} // namespace
} // namespace zorva::moment_card_test
