/*
 * Turns khatmah data into the localized text an interface shows. Most functions fill a template
 * from AppLocalizations with names and numbers and pass the numbers through arabicDigits. The date
 * line is built from khatmahDate, the range label from khatmahUnitName, and the ends of a portion
 * from khatmahAyahOpening. Surah and ayah lookups go to khatmah_quran, and missing data comes back
 * as an empty value or nullopt, which callers must handle. Nothing is kept between calls.
 */
#include "features/khatmah/khatmah_text.h"

#include "base/detail_joiner.h"
#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_quran.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace zorva {

QString khatmahName(const Khatmah& khatmah, const AppLocalizations& l10n)
{
    return khatmah.name.isEmpty() ? l10n.khatmahDefaultName() : khatmah.name;
}

QString khatmahDate(const AppLocalizations& l10n, const QDateTime& date, const QString& language)
{
    // Only the exact code "ar" selects Arabic; every other language gets English month names.
    const bool arabic = language == QLatin1String("ar");
    // The local calendar day is taken first, so a moment near midnight is dated by the reader's
    // time zone, and both calendars start from that same day.
    const QDate day = date.toLocalTime().date();
    const QLocale locale(arabic ? QLocale::Arabic : QLocale::English);
    const QString gregorian = QString::number(day.day()) + QLatin1Char(' ') +
                              locale.standaloneMonthName(day.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                              QString::number(day.year());
    QString hijri;
    if (const std::optional<HijriDate> h = AppHijri(PrayerSettings::instance()).fromDate(day))
        hijri = QString::number(h->day) + QLatin1Char(' ') +
                UmmAlQuraCalendar::monthName(h->month, arabic ? QStringLiteral("ar") : QStringLiteral("en")) +
                QLatin1Char(' ') + QString::number(h->year);
    // If no Hijri date can be had for the day, the Gregorian date stands alone, without the
    // template that pairs the two.
    const QString text = hijri.isEmpty() ? gregorian
                                         : fillIn(l10n.khatmahDateWithGregorian(),
                                                  {{u"hijri", hijri}, {u"gregorian", gregorian}});
    return arabicDigits(text, arabic);
}

// Builds up to three parts in a fixed order: start, days elapsed or completion, then duration. A
// start below 1 means no start is known, and doneMillis counts only when done is set.
std::optional<QString> khatmahDatesLine(const AppLocalizations& l10n, const QString& language, bool done,
                                        qint64 doneMillis, const QDateTime& now, qint64 startMillis)
{
    std::optional<QDateTime> start;
    if (startMillis >= 1)
        start = khatmahLocalTime(startMillis);
    std::optional<QDateTime> end;
    if (done && doneMillis > 0)
        end = khatmahLocalTime(doneMillis);
    QStringList parts;
    if (start)
        parts << fillIn(l10n.khatmahStartedOn(), {{u"date", khatmahDate(l10n, *start, language)}});
    // The days gone by since the start: none on the day it began, which "Started on" already says.
    if (!done && start) {
        // khatmahCalendarDays counts both end days, hence the minus one: 3 March to 10 March is 8
        // calendar days, so 7 have gone by. On the first day this is 0 and the part is left out.
        const int elapsed = khatmahCalendarDays(*start, now) - 1;
        if (elapsed >= 1)
            parts << l10n.khatmahDatesElapsed(elapsed);
    }
    // A round marked done without a usable completion time still says it is completed, only
    // without a date.
    if (done)
        parts << (end ? fillIn(l10n.khatmahCompletedOn(), {{u"date", khatmahDate(l10n, *end, language)}})
                      : l10n.khatmahCompleted());
    // Here both end days count, with nothing subtracted: a round begun and completed on the same
    // day took 1 day.
    if (start && end)
        parts << l10n.khatmahDatesTook(khatmahCalendarDays(*start, *end));
    // Reached when the round is not done and has no start; nullopt lets the caller leave the line
    // out.
    if (parts.isEmpty())
        return std::nullopt;
    const bool arabic = language == QLatin1String("ar");
    return arabicDigits(joinDetails(parts, arabic), arabic);
}

std::optional<QString> khatmahCurrentDatesLine(const Khatmah& khatmah, const AppLocalizations& l10n,
                                               const QString& language, const QDateTime& now)
{
    return khatmahDatesLine(l10n, language, khatmah.done, khatmah.doneMillis, now, khatmah.startMillis);
}

// Gives the bare surah name, for templates that may supply the word for surah themselves. A number
// outside the loaded surahs gives an empty string.
QString khatmahSurahName(int number, bool arabic)
{
    if (number < 1 || number > khatmah_quran::surahCount())
        return {};
    if (!arabic)
        return khatmah_quran::surahEnglishName(number);
    // The marks are stripped before the comparison below, because the word it looks for is written
    // without them.
    const QString name = ArabicText::stripDiacritics(khatmah_quran::surahArabicName(number)).trimmed();
    QStringList words = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // At least two words are required, so dropping the leading word can never leave an empty name.
    if (words.size() >= 2 && words.front() == QStringLiteral("سورة")) {
        words.removeFirst();
        return words.join(QLatin1Char(' '));
    }
    return name;
}

QString sahabaPortionLabel(const SahabaPortion& portion, const AppLocalizations& l10n, bool arabic)
{
    return fillIn(l10n.khatmahSahabaPortionLabel(), {{u"first", khatmahSurahName(portion.firstSurah, arabic)},
                                                     {u"last", khatmahSurahName(portion.lastSurah, arabic)}});
}

QString khatmahUnitName(KhatmahUnit unit, int n, const AppLocalizations& l10n, bool arabic)
{
    switch (unit) {
    case KhatmahUnit::juz: return fillIn(l10n.khatmahUnitJuz(), {{u"n", arabicDigits(n, arabic)}});
    case KhatmahUnit::hizb: return fillIn(l10n.khatmahUnitHizb(), {{u"n", arabicDigits(n, arabic)}});
    case KhatmahUnit::quarter:
        // Quarters are numbered from 1 through the whole text, four to a hizb. Quarter 7 gives 6 %
        // 4 + 1 = 3 and 6 / 4 + 1 = 2, the third quarter of hizb 2. Shifting to zero first keeps
        // quarter 4 in hizb 1.
        return fillIn(l10n.khatmahUnitQuarter(),
                      {{u"q", arabicDigits((n - 1) % 4 + 1, arabic)}, {u"h", arabicDigits((n - 1) / 4 + 1, arabic)}});
    }
    return {};
}

QString khatmahUnitsLabel(const KhatmahUnitRange& range, const AppLocalizations& l10n, bool arabic)
{
    const QString first = khatmahUnitName(range.unit, range.first, l10n, arabic);
    if (range.first == range.last)
        return first;
    // A quarter is named by two numbers, so the far end needs its full name; for a juz or hizb the
    // last number alone is enough.
    if (range.unit == KhatmahUnit::quarter)
        return fillIn(l10n.khatmahUnitsQuarters(),
                      {{u"first", first}, {u"last", khatmahUnitName(range.unit, range.last, l10n, arabic)}});
    return fillIn(l10n.khatmahUnitsSpan(), {{u"first", first}, {u"last", arabicDigits(range.last, arabic)}});
}

QString khatmahAyahOpening(const QString& plainText)
{
    const QStringList words = plainText.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Blank text returns before the isolating marks are added, so callers can still test the
    // opening with isEmpty.
    if (words.isEmpty())
        return {};
    QString opening = words.mid(0, 5).join(QLatin1Char(' '));
    if (words.size() > 5)
        opening += QStringLiteral("…");
    // The quotation is right to left wherever it stands: isolated so, its ellipsis ends it
    // on the left in an English line too, and the text around it keeps its own order.
    return QChar(0x2067) + opening + QChar(0x2069);
}

// Only the first and last pages are read. If keep rejects every ayah on either of them the result
// is nullopt, even when a page in between has ayahs it would accept.
std::optional<KhatmahWirdEnds> khatmahWirdEnds(const KhatmahWird& wird, const std::function<bool(int surah)>& keep)
{
    if (!khatmah_quran::pagesLoaded())
        return std::nullopt;
    const auto ayahsOf = [&](int page) {
        std::vector<khatmah_quran::Ayah> kept;
        for (const khatmah_quran::Ayah& ayah : khatmah_quran::pageAyahs(std::clamp(page, 1, kKhatmahPages)))
            if (ayah.numberInSurah >= 1 && (!keep || keep(ayah.surah)))
                kept.push_back(ayah);
        return kept;
    };
    const std::vector<khatmah_quran::Ayah> first = ayahsOf(wird.firstPage);
    const std::vector<khatmah_quran::Ayah> last = ayahsOf(wird.lastPage);
    if (first.empty() || last.empty())
        return std::nullopt;
    const auto end = [](const khatmah_quran::Ayah& ayah) {
        return KhatmahAyahEnd{ayah.numberInSurah, khatmahAyahOpening(ayah.plainText), ayah.surah};
    };
    return KhatmahWirdEnds{end(first.front()), end(last.back())};
}

QuranPageLocation quranLocationForAyahUq(int uq, bool arabic)
{
    if (khatmah_quran::surahCount() == 0 || uq < 1)
        return {};
    const std::optional<int> surah = khatmah_quran::surahOfUq(uq);
    if (!surah)
        return {};
    QuranPageLocation location;
    // Unlike khatmahSurahName, the Arabic name keeps its leading word for surah here.
    location.surahName = arabic ? ArabicText::stripDiacritics(khatmah_quran::surahArabicName(*surah))
                                : khatmah_quran::surahEnglishName(*surah);
    // When the ayah can't be found or has no positive number, the surah name is still returned and
    // the ayah stays unset.
    if (const std::optional<khatmah_quran::Ayah> ayah = khatmah_quran::ayahByUq(uq); ayah && ayah->numberInSurah > 0)
        location.ayah = ayah->numberInSurah;
    return location;
}

QuranPageLocation khatmahPlace(const Khatmah& khatmah, bool arabic)
{
    // A held ayah decides the place alone. If its number matches nothing the result is empty, with
    // no fallback to currentPage.
    if (khatmah.ayahUq >= 1)
        return quranLocationForAyahUq(khatmah.ayahUq, arabic);
    QuranPageLocation location = quranLocationForPage(khatmah.currentPage, arabic);
    // Only the page is known here, so any ayah the page lookup filled in is dropped rather than
    // shown as the reader's position.
    location.ayah.reset();
    return location;
}

} // namespace zorva
