/*
 * Checks the card's texts, scaling, accessibility and opening, with each case run in both layout
 * directions. Most cases feed a fixed moment to the fixture's card and read the result directly,
 * because rebuilding happens within the call. The click cases build a second card inside a
 * navigator and let the event loop settle before they look at the routes.
 */
#include "app/home/calendar_card.h"

#include "app/home/fitted_column.h"

#include "support/fake_prayer_storage.h"
#include "features/prayer_times/prayer_settings.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/dialogs.h"
#include "widgets/zorva_fit_height.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_scaled_stage.h"
#include "support/screen_test.h"
#include "utils/arabic_digits.h"
#include "support/wait.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QTest>

namespace zorva {
namespace {

// Saturday 15 March 2025 is 15 Ramadan 1446.
const QDateTime kRamadan15(QDate(2025, 3, 15), QTime(10, 0));

class CalendarCardTest : public test::ScreenTest {
protected:
    // Picks the text for the direction under test: the Arabic one when running right to left,
    // despite the function's name.
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    QString digits(const QString& text) const { return arabicDigits(text, rtl()); }
    QString month(int number) const { return UmmAlQuraCalendar::monthName(number, rtl() ? u"ar"_qs : u"en"_qs); }

    // Declaration order matters: the settings use the storage, and the card's constructor already
    // calls the query that reads the library flag, so the card comes last.
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    bool library = true;
    CalendarCard card{settings, [this] { return library; }};
};

TEST_P(CalendarCardTest, ShowsWeekdayHijriAndGregorianDates)
{
    card.showMoment(std::nullopt, kRamadan15);
    const CalendarCardTexts& texts = card.texts();
    EXPECT_EQ(texts.weekday, en("Saturday", "السبت"));
    EXPECT_EQ(texts.hijriDay, digits(u"15"_qs));
    // The expected line is "Ramadan (9) 1446" in English; the Arabic one has Arabic digits and
    // ends in the era mark.
    EXPECT_EQ(texts.monthLine, month(9) + digits(u" (9) 1446"_qs) + (rtl() ? u" هـ"_qs : QString()));
    EXPECT_FALSE(texts.sacredMonth);
    EXPECT_EQ(texts.gregorian, digits(u"15 "_qs) + en("March", "مارس") + digits(u" 2025"_qs));
}

// The drawn date block's box: where the pixels that differ from the ground are.
QRect inkedBox(const QImage& image, const QColor& ground)
{
    // The box starts out null, and uniting a null rectangle with a pixel gives just that pixel. An
    // image without ink therefore returns a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The channel differences are added up: 20 in each makes 60 and still counts as
            // ground, while 21 in each makes 63 and counts as ink. Faint antialiased edges are
            // left out this way.
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                    std::abs(pixel.blue() - ground.blue()) > 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_P(CalendarCardTest, TheDateBlockIsFittedToTheCardBothWays)
{
    card.showMoment(std::nullopt, kRamadan15);
    // A card as large as the top band gives it at 1600 px, and a small one: the block fills it.
    for (const QSize size : {QSize(380, 388), QSize(150, 160)}) {
        card.resize(size);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Rendering into an image needs no shown window, and the image has exactly the size under
        // test.
        card.render(&image);
        // This pixel lies within the card's 12 px padding, where no text is drawn, so it gives the
        // ground colour.
        const QColor ground = image.pixelColor(2, 2);
        const QRect box = inkedBox(image, ground);
        // The padding of 12 px on both sides takes 24 off each dimension, so 150 by 160 leaves 126
        // by 136.
        const QSize inner = size - QSize(24, 24);
        // Contained: as wide or as high as the card's inside, within neither beyond it.
        EXPECT_TRUE(box.width() >= inner.width() * 0.9 || box.height() >= inner.height() * 0.85)
            << size.width() << ": " << box.width() << "x" << box.height();
        // Two pixels of slack allow for rounding and antialiasing at the edges.
        EXPECT_LE(box.width(), inner.width() + 2) << size.width();
        EXPECT_LE(box.height(), inner.height() + 2) << size.width();
    }
    // The scale of a column twice as large as its area, and of one half as large.
    const QList<ColumnItem> column{ColumnItem::drawn(QSizeF(100, 50), nullptr)};
    // The width allows 200 / 100 = 2 and the height 200 / 50 = 4, and the smaller factor wins.
    // ScaleDown caps the same case at 1, and a width of 50 gives 50 / 100 = 0.5.
    EXPECT_DOUBLE_EQ(FittedColumn::scaleFor(column, QSizeF(200, 200), FittedColumn::Fit::Contain), 2.0);
    EXPECT_DOUBLE_EQ(FittedColumn::scaleFor(column, QSizeF(200, 200), FittedColumn::Fit::ScaleDown), 1.0);
    EXPECT_DOUBLE_EQ(FittedColumn::scaleFor(column, QSizeF(50, 200), FittedColumn::Fit::Contain), 0.5);
}

TEST_P(CalendarCardTest, SacredMonthsCarryTheirLine)
{
    struct Case {
        QDate date;
        int hijriMonth;
        bool sacred;
    };
    // All four sacred months are covered, with three ordinary ones for contrast. The days lie near
    // the middle of their Hijri months, well away from a month boundary.
    const Case cases[] = {
        {QDate(2025, 1, 15), 7, true},   // Rajab
        {QDate(2025, 2, 15), 8, false},  // Sha'ban
        {QDate(2025, 3, 15), 9, false},  // Ramadan
        {QDate(2025, 5, 15), 11, true},  // Dhu al-Qi'dah
        {QDate(2025, 6, 10), 12, true},  // Dhu al-Hijjah
        {QDate(2025, 7, 10), 1, true},   // Muharram
        {QDate(2025, 8, 10), 2, false},  // Safar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        card.showMoment(std::nullopt, QDateTime(c.date, QTime(9, 0)));
        // Confirms the month first, so a wrong conversion isn't mistaken for a wrong sacred flag.
        EXPECT_TRUE(card.texts().monthLine.startsWith(month(c.hijriMonth)));
        EXPECT_EQ(card.texts().sacredMonth, c.sacred);
    }
}

TEST_P(CalendarCardTest, AChangedHijriOffsetMovesTheDateAtOnce)
{
    card.showMoment(std::nullopt, kRamadan15);
    // No new moment is shown after this; the card must rebuild from the settings' change signal
    // with the moment it kept.
    test::wait(settings.setHijriOffset(1));
    EXPECT_EQ(card.texts().hijriDay, digits(u"16"_qs));
    // The offset counts from the unshifted date, not from the previous offset: 15 - 2 gives 13,
    // where adding it to the shifted 16 would give 14.
    test::wait(settings.setHijriOffset(-2));
    EXPECT_EQ(card.texts().hijriDay, digits(u"13"_qs));
    // Only the Hijri date moves.
    EXPECT_EQ(card.texts().weekday, en("Saturday", "السبت"));
}

TEST_P(CalendarCardTest, AChangeOfLanguageRewritesTheWeekday)
{
    card.showMoment(std::nullopt, kRamadan15);
    const QString other = rtl() ? u"en"_qs : u"ar"_qs;
    // Names follow the localizations and digit shapes follow the theme, so both are switched
    // before the event is sent.
    installAppLocalizations(QLocale(other));
    ZorvaEduTheme::setLanguage(other);
    QEvent change(QEvent::LanguageChange);
    // The event is delivered synchronously, so the texts can be read on the next line. They are
    // now in the opposite language to the one the case started in, which is why the expectations
    // below look reversed.
    QCoreApplication::sendEvent(&card, &change);
    EXPECT_EQ(card.texts().weekday, rtl() ? u"Saturday"_qs : u"السبت"_qs);
    EXPECT_EQ(card.texts().hijriDay, rtl() ? u"15"_qs : u"١٥"_qs);
}

TEST_P(CalendarCardTest, OpensOnlyWhenTheLibraryIsThere)
{
    card.showMoment(std::nullopt, kRamadan15);
    const QString date = en("Saturday, 15 Ramadan 1446, 15 March 2025", "السبت، ١٥ رمضان ١٤٤٦، ١٥ مارس ٢٠٢٥");
    EXPECT_EQ(card.accessibleName(), en("Open the calendar, ", "افتح التقويم، ") + date);
    EXPECT_EQ(card.toolTip(), en("Calendar", "التقويم"));
    // Asks through Qt's accessibility lookup, which also proves that the card's factory is
    // registered and recognizes the class.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::Button);

    // Read again on the next tick.
    library = false;
    // One second later the day and its texts are the same, so this shows that a changed query
    // answer alone gets past the early return in rebuild().
    card.showMoment(std::nullopt, kRamadan15.addSecs(1));
    EXPECT_FALSE(card.canOpen());
    EXPECT_EQ(card.accessibleName(), date);
    EXPECT_TRUE(card.toolTip().isEmpty());
    EXPECT_NE(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::Button);
}

TEST_P(CalendarCardTest, ATapOpensTheCalendarOrDoesNothing)
{
    auto window = showWindow(QSize(240, 260));
    auto* navigator = new ZorvaNavigator(window.get());
    navigator->setGeometry(window->rect());
    auto* shown = new CalendarCard(settings, [this] { return library; });
    navigator->setHome(shown);
    navigator->show();
    shown->showMoment(std::nullopt, kRamadan15);
    test::settle();
    // Grabbing forces a paint of the card in its place inside the navigator.
    EXPECT_FALSE(shown->grab().toImage().isNull());

    library = false;
    // Changing the flag doesn't notify the card; showing the moment again makes it ask.
    shown->showMoment(std::nullopt, kRamadan15);
    QTest::mouseClick(shown, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    // A depth of 1 means that only the home route is there, so the click opened nothing.
    EXPECT_EQ(navigator->depth(), 1);

    library = true;
    shown->showMoment(std::nullopt, kRamadan15);
    QTest::mouseClick(shown, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{u"/"_qs, u"hijri_calendar"_qs}));
    navigator->pop();
    test::settle();
}

// On the home screen the card is drawn on a scaled stage: a click reaches it
// through the scene, which hands the release only to what took the press.
TEST_P(CalendarCardTest, AClickOnTheHomeScreensStageOpensTheCalendar)
{
    auto window = showWindow(QSize(600, 500));
    auto* navigator = new ZorvaNavigator(window.get());
    navigator->setGeometry(window->rect());
    auto* fit = new ZorvaFitHeight(400);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* shown = new CalendarCard(settings, [this] { return library; });
    shown->setMinimumSize(240, 260);
    layout->addWidget(shown);
    fit->setChild(column);
    navigator->setHome(fit);
    navigator->show();
    shown->showMoment(std::nullopt, kRamadan15);
    test::settle();

    auto* stage = fit->findChild<ZorvaScaledStage*>();
    ASSERT_NE(stage, nullptr);
    // The card's rectangle is first expressed in the column's coordinates, then carried through
    // the stage's transform, so the click hits the centre of the card as drawn after scaling.
    const QRectF inColumn(shown->mapTo(column, QPoint(0, 0)), shown->size());
    const QPoint centre = stage->childTransform(column).mapRect(inColumn).center().toPoint();
    // The click goes to the stage's viewport rather than to the card, so it has to pass through
    // the scene as a user's click does.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, centre);
    test::settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{u"/"_qs, u"hijri_calendar"_qs}));
    navigator->pop();
    test::settle();
}

// The TEST_P cases above only run once they are instantiated, which happens here for both
// directions.
ZORVA_IN_BOTH_DIRECTIONS(CalendarCardTest);

} // namespace
} // namespace zorva
