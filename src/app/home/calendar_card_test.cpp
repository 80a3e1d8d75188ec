#include "app/home/calendar_card.h"

#include "support/fake_prayer_storage.h"
#include "features/prayer_times/prayer_settings.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/screen_test.h"
#include "utils/arabic_digits.h"
#include "support/wait.h"

#include <QAccessible>
#include <QMessageBox>
#include <QTest>

namespace zorva {
namespace {

// Saturday 15 March 2025 is 15 Ramadan 1446.
const QDateTime kRamadan15(QDate(2025, 3, 15), QTime(10, 0));

class CalendarCardTest : public test::ScreenTest {
protected:
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    QString digits(const QString& text) const { return arabicDigits(text, rtl()); }
    QString month(int number) const { return UmmAlQuraCalendar::monthName(number, rtl() ? u"ar"_qs : u"en"_qs); }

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
    EXPECT_EQ(texts.monthLine, month(9) + digits(u" (9) 1446"_qs) + (rtl() ? u" هـ"_qs : QString()));
    EXPECT_FALSE(texts.sacredMonth);
    EXPECT_EQ(texts.gregorian, digits(u"15 "_qs) + en("March", "مارس") + digits(u" 2025"_qs));
}

TEST_P(CalendarCardTest, SacredMonthsCarryTheirLine)
{
    struct Case {
        QDate date;
        int hijriMonth;
        bool sacred;
    };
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
        EXPECT_TRUE(card.texts().monthLine.startsWith(month(c.hijriMonth)));
        EXPECT_EQ(card.texts().sacredMonth, c.sacred);
    }
}

TEST_P(CalendarCardTest, AChangedHijriOffsetMovesTheDateAtOnce)
{
    card.showMoment(std::nullopt, kRamadan15);
    test::wait(settings.setHijriOffset(1));
    EXPECT_EQ(card.texts().hijriDay, digits(u"16"_qs));
    test::wait(settings.setHijriOffset(-2));
    EXPECT_EQ(card.texts().hijriDay, digits(u"13"_qs));
    // Only the Hijri date moves.
    EXPECT_EQ(card.texts().weekday, en("Saturday", "السبت"));
}

TEST_P(CalendarCardTest, AChangeOfLanguageRewritesTheWeekday)
{
    card.showMoment(std::nullopt, kRamadan15);
    const QString other = rtl() ? u"en"_qs : u"ar"_qs;
    installAppLocalizations(QLocale(other));
    ZorvaEduTheme::setLanguage(other);
    QEvent change(QEvent::LanguageChange);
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
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::Button);

    // Read again on the next tick.
    library = false;
    card.showMoment(std::nullopt, kRamadan15.addSecs(1));
    EXPECT_FALSE(card.canOpen());
    EXPECT_EQ(card.accessibleName(), date);
    EXPECT_TRUE(card.toolTip().isEmpty());
    EXPECT_NE(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::Button);
}

TEST_P(CalendarCardTest, ATapOpensTheCalendarOrDoesNothing)
{
    auto window = showWindow(QSize(240, 260));
    auto* shown = new CalendarCard(settings, [this] { return library; }, window.get());
    shown->setGeometry(window->rect());
    shown->show();
    shown->showMoment(std::nullopt, kRamadan15);
    test::settle();
    EXPECT_FALSE(shown->grab().toImage().isNull());

    library = false;
    shown->showMoment(std::nullopt, kRamadan15);
    QTest::mouseClick(shown, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(window->findChild<QMessageBox*>(), nullptr);

    library = true;
    shown->showMoment(std::nullopt, kRamadan15);
    QTest::mouseClick(shown, Qt::LeftButton);
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        notice = window->findChild<QMessageBox*>(u"featureUnavailableNotice"_qs);
        return notice != nullptr;
    }));
    EXPECT_EQ(notice->windowTitle(), en("Calendar", "التقويم"));
    notice->accept();
    test::settle();
}

ZORVA_IN_BOTH_DIRECTIONS(CalendarCardTest);

} // namespace
} // namespace zorva
