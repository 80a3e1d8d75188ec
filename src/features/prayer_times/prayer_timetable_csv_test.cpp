/*
 * Checks the CSV importer through a table of whole files, each with the file error, missing
 * columns, rejected lines and day count it must give. Most of the input enters as raw bytes, so
 * decoding, line splitting, header matching and line checks are exercised together. A second test
 * feeds the generated template back through the text entry point.
 */
#include "features/prayer_times/prayer_timetable_csv.h"

#include <gtest/gtest.h>

#include <map>

namespace zorva {
namespace {

using Col = PrayerTimetableColumn;
using Line = PrayerTimetableLineError;
using File = PrayerTimetableFileError;
using R = PrayerTimetableRejection;

const QByteArray kCsvHeader = "Date,Fajr,Sunrise,Dhuhr,Asr,Maghrib,Isha\n";

QByteArray manyDays(int count, const QByteArray& extra = {})
{
    QByteArray out = kCsvHeader;
    QDate day(2025, 1, 1);
    for (int i = 0; i < count; ++i) {
        out += day.toString(Qt::ISODate).toLatin1() + ",05:00,06:30,12:00,15:30,18:00,19:30\n";
        if (i == 0)
            out += extra;
        day = day.addDays(1);
    }
    return out;
}

TEST(PrayerTimetableCsv, EdgeCasesOfRealFiles)
{
    // One file and its expected outcome. The fields follow PrayerTimetableImport, except that the
    // timetable is described by its day count and, where given, the exact minutes of chosen days.
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<File> fileError;
        QList<Col> missing;
        QList<R> rejected;
        int days;                                              // when a timetable comes out
        std::map<QString, std::array<int, 6>> dayMinutes = {}; // days checked minute by minute
    };
    // The minutes of 05:00, 06:30, 12:00, 15:30, 18:00 and 19:30; for instance 15 * 60 + 30 = 930.
    // Several cases write these same times differently, with markers, other digits or a 12-hour
    // clock, and must arrive at these numbers.
    const std::array<int, 6> plain = {300, 390, 720, 930, 1080, 1170};
    // The limits are probed from both sides: 1048577 bytes is one over kMaxBytes, and 3,660 days
    // pass where 3,661 do not. In the list of bad lines, 5:00 PM is 1020, so 06:30 moves to 1110
    // and 12:00 to 1440, one past the last minute of the day. Inserting or removing a line there
    // shifts the expected numbers of those after it, blank ones included.
    const Case cases[] = {
        {"only blank lines", "\n  \r\n\t\n", File::empty, {}, {}, 0},
        {"too large", QByteArray(1048577, ' '), File::tooLarge, {}, {}, 0},
        {"a legacy Arabic code page", QByteArray("\xC7\xE1\xCA\xC7\xD1\xED\xCE,fajr\n"), File::encoding, {}, {}, 0},
        {"no isha column", "Date;Fajr;Sunrise;Dhuhr;Asr;Maghrib\n2025-01-01;5:00;6:30;12:00;15:30;18:00\n",
         File::header, {Col::isha}, {}, 0},
        {"no column known", "a,b\n", File::header,
         {Col::date, Col::fajr, Col::sunrise, Col::dhuhr, Col::asr, Col::maghrib, Col::isha}, {}, 0},
        {"the template with a byte-order mark, CR LF and Arabic headers",
         "\xEF\xBB\xBF" "\xD8\xA7\xD9\x84\xD8\xAA\xD8\xA7\xD8\xB1\xD9\x8A\xD8\xAE, FAJR ,Sun rise,\xD8\xA7\xD9\x84\xD8\xB8\xD9\x87\xD8\xB1,asr,maghrib,isha\r\n"
         "2025-01-01,05:00,06:30,12:00,15:30,18:00,19:30\r\n",
         std::nullopt, {}, {}, 1, {{"2025-01-01", plain}}},
        {"vowel marks in a header, Arabic-Indic digits, quoted cells",
         QString::fromUtf8("التاريخ,الفَجْر,الشروق,الظهر,العصر,المغرب,العشاء\n"
                           "\"٢٠٢٥-٠١-٠٢\",\" ٥:٠٠ \",\"6:30\",12:00,3:30,6:00,7:30\n")
             .toUtf8(),
         std::nullopt, {}, {}, 1, {{"2025-01-02", plain}}},
        {"leftmost fajr wins, extra cells ignored",
         "date,fajr,الفجر,sunrise,dhuhr,asr,maghrib,isha\n2025-01-03,05:00,04:00,06:30,12:00,15:30,18:00,19:30,x,y\n",
         std::nullopt, {}, {}, 1, {{"2025-01-03", plain}}},
        {"more semicolons than commas split on semicolons",
         "date;fajr;sunrise;dhuhr;asr;maghrib;isha;a,b,c\n2025-01-04;05:00;06:30;12:00;15:30;18:00;19:30\n",
         std::nullopt, {}, {}, 1, {{"2025-01-04", plain}}},
        {"markers of both languages",
         QString::fromUtf8("date,fajr,sunrise,dhuhr,asr,maghrib,isha\n"
                           "2025-01-05,5:00 am,6:30a.m.,12:00 PM,3:30 p.m.,6:00 م,7:30م\n"
                           "2025-01-06,12:10 ص,6:30,12:00,15:30,18:00,19:30\n")
             .toUtf8(),
         std::nullopt, {}, {}, 2, {{"2025-01-05", plain}, {"2025-01-06", {10, 390, 720, 930, 1080, 1170}}}},
        {"bad lines refused one by one",
         kCsvHeader + "2025-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n"      // 2 kept
                   "\n"                                                    // 3 blank
                   ",,,,,,\n"                                              // 4 separators only
                   "2025-02-29,05:00,06:30,12:00,15:30,18:00,19:30\n"      // 5 no such date
                   "2025-01-01,05:01,06:30,12:00,15:30,18:00,19:30\n"      // 6 duplicate
                   "2025-01-07,05:00,25:00,12:00,15:30,18:00,19:30\n"      // 7 time, sunrise
                   "2025-01-08,5:7,06:30,12:00,15:30,18:00,19:30\n"        // 8 time, fajr
                   "2025-01-09,5:00 PM,06:30,12:00,15:30,18:00,19:30\n"    // 9 order: 12:00 -> 24:00
                   "2025-01-10,04:50,06:10,12:05,15:20,17:55,17:50\n"      // 10 order: isha 29:50
                   "2025-01-11,05:00,06:30\n"                              // 11 too few cells
                   "=1+2,05:00,06:30,12:00,15:30,18:00,19:30\n"            // 12 a formula is no date
                   "2025-01-12,=cmd|' /C calc'!A0,06:30,12:00,15:30,18:00,19:30\n" // 13 nor a time
                   "2025-01-13,5:00,6:30,12:00,3:30,6:00,7:30\n",          // 14 unmarked 12-hour form
         std::nullopt, {},
         {{5, Line::date, {}}, {6, Line::duplicate, {}}, {7, Line::time, Col::sunrise}, {8, Line::time, Col::fajr},
          {9, Line::order, {}}, {10, Line::order, {}}, {11, Line::columnCount, {}}, {12, Line::date, {}},
          {13, Line::time, Col::fajr}},
         2, {{"2025-01-01", plain}, {"2025-01-13", plain}}},
        {"no usable line", kCsvHeader + "2025-02-30,05:00,06:30,12:00,15:30,18:00,19:30\n", File::noDays, {},
         {{2, Line::date, {}}}, 0},
        {"3,660 days with a duplicate", manyDays(3660, "2025-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n"),
         std::nullopt, {}, {{3, Line::duplicate, {}}}, 3660},
        {"3,661 days", manyDays(3661), File::tooManyDays, {}, {}, 0},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure message, since the cases share the same
        // assertions.
        SCOPED_TRACE(c.what);
        const PrayerTimetableImport result = PrayerTimetableCsv::parseBytes(c.bytes, QStringLiteral("mosque.csv"));
        EXPECT_EQ(result.fileError, c.fileError);
        // A timetable and a file error exclude each other: one of them is present in each case.
        // Rejected lines can accompany either.
        EXPECT_EQ(result.timetable.has_value(), !c.fileError.has_value());
        EXPECT_EQ(result.missing, c.missing);
        EXPECT_EQ(result.rejected, c.rejected);
        // For a refused file there is nothing further to compare, so the 0 given as its day count
        // is not looked at.
        if (!result.timetable)
            continue;
        EXPECT_EQ(result.timetable->dayCount(), c.days);
        // The name passed to parseBytes must reach the timetable unchanged.
        EXPECT_EQ(result.timetable->name(), QStringLiteral("mosque.csv"));
        for (const auto& [date, minutes] : c.dayMinutes) {
            // The ISO format needs padded month and day, so the keys of dayMinutes are written as
            // 2025-01-02, whatever spelling the file uses.
            const QDate day = QDate::fromString(date, Qt::ISODate);
            // A fatal check: a day that is not covered ends the test here, which also skips the
            // remaining cases.
            ASSERT_TRUE(result.timetable->days().covers(day)) << date.toStdString();
            EXPECT_EQ(result.timetable->days().minutesOn(day), std::optional(minutes)) << date.toStdString();
        }
    }
}

TEST(PrayerTimetableCsv, TheTemplateReadsBack)
{
    const QString text = PrayerTimetableCsv::templateText(2026);
    // Pins the exact text, upper-case header included, so changing the template means changing
    // this line too. Reading it back also shows that header case does not matter.
    EXPECT_EQ(text, QStringLiteral("DATE,FAJR,SUNRISE,DHUHR,ASR,MAGHRIB,ISHA\n2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n"));
    // Uses parse directly, as the template is already text and needs no decoding.
    const PrayerTimetableImport result = PrayerTimetableCsv::parse(text, QStringLiteral("t"));
    ASSERT_TRUE(result.timetable.has_value());
    EXPECT_EQ(result.timetable->dayCount(), 1);
    EXPECT_TRUE(result.rejected.isEmpty());
}

} // namespace
} // namespace zorva
