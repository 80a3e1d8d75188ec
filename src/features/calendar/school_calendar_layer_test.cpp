/*
 * Checks the school layer's text helpers in English and Arabic, using tables of events on fixed
 * dates so that no result depends on the day of the run. Status cases go through statusOn first,
 * which tests the phase and day count together with the wording. Hijri cases start from Umm
 * al-Qura dates turned into Gregorian ones and expect the range text to lead back to the same
 * Hijri days. No widgets are built.
 */
#include "features/calendar/school_calendar_layer.h"

#include "features/calendar/hijri_conversion.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/fake_prayer_storage.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Sets only an Arabic name and leaves the event not estimated. Tests that need an English name or
// the estimated mark add them afterwards.
SchoolEvent schoolEventFrom(QDate start, QDate end)
{
    SchoolEvent event;
    event.id = u"e"_qs;
    event.start = start;
    event.end = end;
    event.names.insert(u"ar"_qs, u"حدث"_qs);
    return event;
}

// The optional is dereferenced without a check, so only pass dates that the Umm al-Qura conversion
// covers.
QDate ummAlQuraDay(int year, int month, int day)
{
    return *UmmAlQuraCalendar::toGregorian(year, month, day);
}

// Noon of a day, as the screen's clock would give it.
QDateTime schoolNoon(QDate day)
{
    return QDateTime(day, QTime(12, 0));
}

TEST(SchoolCalendarTextsTest, StatusLabelsInBothLanguages)
{
    const QDate today(2025, 3, 9);
    struct Case {
        const char* what;
        QDate start, end;
        const char* en;
        const char* ar;
    };
    // The day counts 1, 2, 3, 11 and 100 are there for Arabic, where each takes a different
    // wording. The one-day event and the last-day event both have zero days left on 9 March and
    // differ only in their start, which pins down the order of the checks in the label function.
    const Case cases[] = {
        {"a one-day event today", today, today, "Today", "اليوم"},
        {"its last day", today.addDays(-3), today, "Under way · today is its last day", "جارية، اليوم آخر أيامها"},
        {"three days left", today.addDays(-1), today.addDays(3), "Under way · ends in 3 days", "جارية، تنتهي بعد ٣ أيام"},
        {"one day left", today, today.addDays(1), "Under way · ends in 1 day", "جارية، تنتهي بعد يوم"},
        {"starts tomorrow", today.addDays(1), today.addDays(5), "In 1 day", "بعد يوم"},
        {"starts in two days", today.addDays(2), today.addDays(2), "In 2 days", "بعد يومين"},
        {"starts in 11 days", today.addDays(11), today.addDays(20), "In 11 days", "بعد ١١ يومًا"},
        {"starts in 100 days", today.addDays(100), today.addDays(100), "In 100 days", "بعد ١٠٠ يوم"},
        {"over", today.addDays(-9), today.addDays(-1), "Over", "انتهت"},
    };
    for (const Case& c : cases) {
        const SchoolEvent event = schoolEventFrom(c.start, c.end);
        const SchoolEventStatus status = event.statusOn(schoolNoon(today));
        // The case's description is printed on failure, since the loop would otherwise not tell
        // which row broke.
        EXPECT_EQ(schoolStatusLabel(event, status, u"en"_qs), QString::fromUtf8(c.en)) << c.what;
        EXPECT_EQ(schoolStatusLabel(event, status, u"ar"_qs), QString::fromUtf8(c.ar)) << c.what;
    }
}

TEST(SchoolCalendarTextsTest, GregorianRanges)
{
    struct Case {
        QDate start, end;
        const char* en;
        const char* ar;
    };
    // One row for each form of the range: a single day, two dates within one year, and a range
    // across New Year, where the start needs its own year.
    const Case cases[] = {
        {{2025, 8, 24}, {2025, 8, 24}, "24 August 2025 CE", "٢٤ أغسطس ٢٠٢٥ م"},
        {{2026, 1, 1}, {2026, 1, 10}, "1 January – 10 January 2026 CE", "١ يناير – ١٠ يناير ٢٠٢٦ م"},
        {{2025, 12, 28}, {2026, 1, 3}, "28 December 2025 – 3 January 2026 CE", "٢٨ ديسمبر ٢٠٢٥ – ٣ يناير ٢٠٢٦ م"},
    };
    for (const Case& c : cases) {
        const SchoolEvent event = schoolEventFrom(c.start, c.end);
        EXPECT_EQ(schoolGregorianRange(event, u"en"_qs), QString::fromUtf8(c.en));
        EXPECT_EQ(schoolGregorianRange(event, u"ar"_qs), QString::fromUtf8(c.ar));
    }
}

TEST(SchoolCalendarTextsTest, HijriRangesShowTheStartYearOnlyWhenItDiffers)
{
    // Declared in order of dependence: the settings use the storage and the calendar uses the
    // settings, so they are destroyed in the reverse order. The storage is left as created, and
    // the expected texts are the plain Umm al-Qura dates with no shift.
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    const AppHijri calendar(settings);
    // This month's name is taken from the conversion itself, so the test checks how the range is
    // put together and not how the name is spelled.
    const QString dhulHijjahEn = HijriConversion::monthName(12, u"en"_qs);
    const QString dhulHijjahAr = HijriConversion::monthName(12, u"ar"_qs);
    struct Case {
        QDate start, end;
        QString en, ar;
    };
    const Case cases[] = {
        {ummAlQuraDay(1447, 9, 1), ummAlQuraDay(1447, 9, 1), u"1 Ramadan 1447 AH"_qs, u"١ رمضان ١٤٤٧ هـ"_qs},
        {ummAlQuraDay(1447, 9, 1), ummAlQuraDay(1447, 9, 10), u"1 Ramadan – 10 Ramadan 1447 AH"_qs, u"١ رمضان – ١٠ رمضان ١٤٤٧ هـ"_qs},
        {ummAlQuraDay(1446, 12, 25), ummAlQuraDay(1447, 1, 5),
         u"25 "_qs + dhulHijjahEn + u" 1446 – 5 Muharram 1447 AH"_qs,
         u"٢٥ "_qs + dhulHijjahAr + u" ١٤٤٦ – ٥ محرم ١٤٤٧ هـ"_qs},
    };
    for (const Case& c : cases) {
        const SchoolEvent event = schoolEventFrom(c.start, c.end);
        EXPECT_EQ(schoolHijriRange(event, u"en"_qs, calendar), c.en);
        EXPECT_EQ(schoolHijriRange(event, u"ar"_qs, calendar), c.ar);
    }
}

TEST(SchoolCalendarTextsTest, LengthsAndEstimatedTitles)
{
    struct Case {
        int days;
        const char* en;
        const char* ar;
    };
    // In Arabic, 1 and 2 are written as words alone, while 10 and 12 show digits with different
    // noun forms.
    for (const Case& c : {Case{1, "1 day", "يوم واحد"}, Case{2, "2 days", "يومان"}, Case{10, "10 days", "١٠ أيام"},
                          Case{12, "12 days", "١٢ يومًا"}}) {
        EXPECT_EQ(schoolDays(&AppLocalizations::schoolCalLength, c.days, u"en"_qs), QString::fromUtf8(c.en));
        EXPECT_EQ(schoolDays(&AppLocalizations::schoolCalLength, c.days, u"ar"_qs), QString::fromUtf8(c.ar));
    }
    SchoolEvent event = schoolEventFrom(QDate(2025, 3, 30), QDate(2025, 4, 2));
    event.names.insert(u"en"_qs, u"Eid holiday"_qs);
    EXPECT_EQ(schoolEventTitle(event, u"en"_qs), u"Eid holiday"_qs);
    // Only this flag changes between the checks, so the suffix must come from it. The Arabic check
    // then shows that the name and the suffix both follow the language code.
    event.estimated = true;
    EXPECT_EQ(schoolEventTitle(event, u"en"_qs), u"Eid holiday (Estimated)"_qs);
    EXPECT_EQ(schoolEventTitle(event, u"ar"_qs), u"حدث (تقديري)"_qs);
}

} // namespace
} // namespace zorva
