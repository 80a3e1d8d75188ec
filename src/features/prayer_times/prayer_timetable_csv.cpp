/*
 * Reads a CSV timetable in stages: bytes are checked for size and UTF-8, the first non-blank line
 * fixes the separator and the column positions, and each later line becomes a day or a rejection.
 * A file error leaves the timetable unset, while rejected lines do not stop the rest from being
 * read. Cells are unquoted and their digits converted before they are interpreted, so the date and
 * time parsers see one plain form. Days gather in a map by date key, which finds duplicates and
 * becomes the table at the end.
 */
#include "features/prayer_times/prayer_timetable_csv.h"

#include "utils/arabic_digits.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <map>

namespace zorva {

namespace {

// One accepted header spelling and its column. Only the file's cell is normalised before the
// comparison, so a name here must already be lower case, without spaces or vowel marks, and with a
// bare alef.
struct HeaderName {
    const char16_t* name;
    PrayerTimetableColumn column;
};

const std::array<HeaderName, 14> kHeaderNames{{
    {u"date", PrayerTimetableColumn::date},     {u"التاريخ", PrayerTimetableColumn::date},
    {u"fajr", PrayerTimetableColumn::fajr},     {u"الفجر", PrayerTimetableColumn::fajr},
    {u"sunrise", PrayerTimetableColumn::sunrise}, {u"الشروق", PrayerTimetableColumn::sunrise},
    {u"dhuhr", PrayerTimetableColumn::dhuhr},   {u"الظهر", PrayerTimetableColumn::dhuhr},
    {u"asr", PrayerTimetableColumn::asr},       {u"العصر", PrayerTimetableColumn::asr},
    {u"maghrib", PrayerTimetableColumn::maghrib}, {u"المغرب", PrayerTimetableColumn::maghrib},
    {u"isha", PrayerTimetableColumn::isha},     {u"العشاء", PrayerTimetableColumn::isha},
}};

// Must follow the enum's declaration order with date first: parse uses the same index for this
// array and for position, which is filled by enum value.
constexpr std::array<PrayerTimetableColumn, 7> kColumns = {
    PrayerTimetableColumn::date, PrayerTimetableColumn::fajr,    PrayerTimetableColumn::sunrise,
    PrayerTimetableColumn::dhuhr, PrayerTimetableColumn::asr,    PrayerTimetableColumn::maghrib,
    PrayerTimetableColumn::isha};

QString unquote(const QString& cell)
{
    const QString trimmed = cell.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Spaces are trimmed outside and inside the quotes.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return trimmed;
}

QStringList cellsOf(const QString& line, QChar separator)
{
    QStringList cells = line.split(separator);
    // The digits must be converted here because parseDate accepts only 0 to 9.
    for (QString& cell : cells)
        cell = westernDigits(unquote(cell));
    return cells;
}

QString normaliseHeader(const QString& cell)
{
    QString out;
    for (const QChar c : cell.toLower()) {
        const char16_t u = c.unicode();
        // Drops white space, the tatweel U+0640 and the vowel marks U+064B to U+0652, so "Sun
        // rise" equals sunrise and الفَجْر equals الفجر.
        if (c.isSpace() || u == 0x0640 || (u >= 0x064B && u <= 0x0652))
            continue;
        // Alef with hamza or madda is folded into the bare alef, so these spellings compare equal.
        if (u == 0x0623 || u == 0x0625 || u == 0x0622)
            out.append(QChar(0x0627));
        else
            out.append(c);
    }
    return out;
}

} // namespace

std::optional<PrayerTimetableCsv::Time> PrayerTimetableCsv::parseTime(const QString& cell)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,2}):(\d{2})\s*(am|pm|a\.m\.|p\.m\.|ص|م)?$)"));
    // \d would also take digits of other scripts; the cells were converted to ASCII already.
    const QRegularExpressionMatch m = pattern.match(cell.toLower());
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int hour = m.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const int minutes = m.captured(2).toInt(&ok);
    if (!ok || minutes >= 60)
        return std::nullopt;
    const QString marker = m.captured(3);
    // Without a marker the hour is taken as written, and marked = false tells parse that it may
    // still move the time by twelve hours.
    if (marker.isEmpty()) {
        if (hour >= 24)
            return std::nullopt;
        return Time{hour * 60 + minutes, false};
    }
    // A marker needs a 12-hour clock, so 15:30 pm and 0:10 am are refused.
    if (hour < 1 || hour > 12)
        return std::nullopt;
    const bool afternoon = marker.startsWith(u'p') || marker == QStringLiteral("م");
    // hour % 12 turns 12 into 0: 12:10 am gives 10, 12:00 pm gives 720, and 3:30 pm gives 720 +
    // 180 + 30 = 930.
    return Time{(afternoon ? 720 : 0) + (hour % 12) * 60 + minutes, true};
}

PrayerTimetableImport PrayerTimetableCsv::parseBytes(const QByteArray& bytes, const QString& name)
{
    PrayerTimetableImport result;
    // Tested before decoding, so an oversized file costs no conversion. Exactly kMaxBytes still
    // passes.
    if (bytes.size() > kMaxBytes) {
        result.fileError = PrayerTimetableFileError::tooLarge;
        return result;
    }
    // Stateless makes a sequence cut off at the end of the file an error instead of keeping it for
    // a next call. The conversion to QString does the decoding, so hasError is meaningful only
    // after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        result.fileError = PrayerTimetableFileError::encoding;
        return result;
    }
    return parse(text, name);
}

PrayerTimetableImport PrayerTimetableCsv::parse(const QString& input, const QString& name)
{
    PrayerTimetableImport result;
    QString text = input;
    // A byte-order mark left in place would stick to the first header cell and make that column
    // look missing.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF comes first in the pattern so that it counts as one break; otherwise the reported line
    // numbers would drift.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);

    qsizetype headerIndex = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty()) {
            headerIndex = i;
            break;
        }
    }
    if (headerIndex < 0) {
        result.fileError = PrayerTimetableFileError::empty;
        return result;
    }
    const QString& header = lines[headerIndex];
    // The comma wins a tie; semicolons must be strictly more frequent in the header line.
    const QChar separator = header.count(u';') > header.count(u',') ? u';' : u',';

    std::array<int, 7> position;
    position.fill(-1);
    const QStringList headerCells = cellsOf(header, separator);
    for (qsizetype i = 0; i < headerCells.size(); ++i) {
        const QString normal = normaliseHeader(headerCells[i]);
        for (const HeaderName& known : kHeaderNames) {
            if (normal == QStringView(known.name)) {
                int& at = position[std::size_t(known.column)];
                // The leftmost match keeps the column, so a second fajr column further right is
                // ignored.
                if (at < 0)
                    at = int(i);
            }
        }
    }
    // Collects every absent column before refusing, so the caller gets the complete list at once.
    for (const PrayerTimetableColumn column : kColumns) {
        if (position[std::size_t(column)] < 0)
            result.missing.append(column);
    }
    if (!result.missing.isEmpty()) {
        result.fileError = PrayerTimetableFileError::header;
        return result;
    }
    // A line must reach the rightmost column in use. With isha at index 7 it needs 8 cells; cells
    // beyond that are ignored.
    const int needed = *std::max_element(position.begin(), position.end()) + 1;

    std::map<int, prayercalc::PrayerDayTable::Minutes> days;
    for (qsizetype i = headerIndex + 1; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        const QStringList cells = cellsOf(lines[i], separator);
        // Covers blank lines and lines of bare separators, which are skipped without a rejection.
        if (std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.isEmpty(); }))
            continue;
        if (cells.size() < needed) {
            result.rejected.append({n, PrayerTimetableLineError::columnCount, std::nullopt});
            continue;
        }
        const std::optional<QDate> date = PrayerTimetable::parseDate(cells[position[0]]);
        if (!date) {
            result.rejected.append({n, PrayerTimetableLineError::date, std::nullopt});
            continue;
        }
        prayercalc::PrayerDayTable::Minutes minutes{};
        int previous = -1;
        std::optional<PrayerTimetableRejection> fault;
        for (std::size_t k = 1; k < kColumns.size(); ++k) {
            const std::optional<Time> t = parseTime(cells[position[k]]);
            if (!t) {
                fault = PrayerTimetableRejection{n, PrayerTimetableLineError::time, kColumns[k]};
                break;
            }
            int value = t->minutes;
            // An unmarked time that does not rise is tried as afternoon: 3:30 after 12:00 is 210,
            // becomes 930 and fits. 17:50 after 17:55 becomes 1790 and fails the range check
            // below. Marked times are left as given.
            if (!t->marked && value <= previous)
                value += 720;
            if (value <= previous || value > 1439) {
                fault = PrayerTimetableRejection{n, PrayerTimetableLineError::order, std::nullopt};
                break;
            }
            minutes[k - 1] = value;
            previous = value;
        }
        if (fault) {
            result.rejected.append(*fault);
            continue;
        }
        const int key = prayercalc::PrayerDayTable::keyOf(*date);
        // The first line for a date is kept, unlike in PrayerTimetable::decode. Testing this
        // before the limit means a repeat in a full table is a rejected line, not a file error.
        if (days.count(key)) {
            result.rejected.append({n, PrayerTimetableLineError::duplicate, std::nullopt});
            continue;
        }
        if (int(days.size()) >= PrayerTimetable::kMaxDays) {
            result.fileError = PrayerTimetableFileError::tooManyDays;
            return result;
        }
        days.emplace(key, minutes);
    }
    if (days.empty()) {
        // The rejections stay in the result, so the caller can still tell why no line was usable.
        result.fileError = PrayerTimetableFileError::noDays;
        return result;
    }
    result.timetable = PrayerTimetable(prayercalc::PrayerDayTable(std::move(days)), name);
    return result;
}

QString PrayerTimetableCsv::templateText(int year)
{
    // The year is written without padding, so it needs four digits for parse to read the line
    // back.
    return QStringLiteral("DATE,FAJR,SUNRISE,DHUHR,ASR,MAGHRIB,ISHA\n") + QString::number(year)
           + QStringLiteral("-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n");
}

} // namespace zorva
