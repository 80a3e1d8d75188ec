/*
 * Turns a parsed JSON object into per-page tables and answers page queries from them. fromJson
 * fills the object once; the queries are const and only read it. Ayahs and printed lines sit in
 * two hashes keyed by page number, and ayatOn prefers the lines when a page has both. Since lines
 * carry no surah number, ayatOn works it out from the surah table, which surahWalk reads in order.
 * An unknown page gives empty lists, not an error.
 */
#include "features/mushaf/mushaf_text_data.h"

#include "utils/json.h"

#include <cmath>
#include <limits>

namespace zorva {
namespace {

[[noreturn]] void textDataFail(const QString& why) { throw MushafDataError(why.toStdString()); }

} // namespace

int truncatedJsonNumber(const Json& value)
{
    // Falls back to 0 when the conversion gives no value, so a caller that must tell bad data from
    // a real 0 checks the type first, as numberOrFail does.
    return jsonSaturated<int>(value, JsonWhole::Truncate).value_or(0);
}

namespace {

int numberOrFail(const Json& value, const char* what)
{
    if (!value.is_number())
        textDataFail(QStringLiteral("edition data: %1 is not a number").arg(QLatin1String(what)));
    return truncatedJsonNumber(value);
}

QString textForm(const Json& value)
{
    if (value.is_string())
        return fromStd(value.get<std::string>());
    return jsonText(value);
}

// The entries of one page table ("p" or "l"), keyed by page; keys that are not
// integers are skipped, values other than a list or null fail.
template <typename Entry, typename Read>
QHash<int, QList<Entry>> readPages(const Json& object, const char* key, Read read)
{
    QHash<int, QList<Entry>> pages;
    const auto table = object.find(key);
    if (table == object.end())
        return pages;
    if (!table->is_object())
        textDataFail(QStringLiteral("edition data: \"%1\" is not an object").arg(QLatin1String(key)));
    for (auto it = table->begin(); it != table->end(); ++it) {
        bool isPage = false;
        const int page = fromStd(it.key()).toInt(&isPage, 10);
        if (!isPage)
            continue;
        const Json& entries = it.value();
        if (entries.is_null())
            continue;
        if (!entries.is_array())
            textDataFail(QStringLiteral("edition data: page %1 is not a list").arg(page));
        // Two keys that parse to the same number, such as "1" and "01", append to one list.
        QList<Entry>& list = pages[page];
        for (const Json& entry : entries) {
            // Only the minimum length counts here: extra elements are allowed, and the readers can
            // index 0 to 2 without another check.
            if (!entry.is_array() || entry.size() < 3)
                continue;
            list.append(read(entry));
        }
    }
    return pages;
}

} // namespace

MushafTextData MushafTextData::fromJson(const Json& object)
{
    if (!object.is_object())
        textDataFail(QStringLiteral("edition data: not an object"));
    MushafTextData data;

    if (const auto pages = object.find("pages"); pages != object.end())
        data.m_pageCount = numberOrFail(*pages, "\"pages\"");
    // Only the type is checked and the value is not kept. A null counts as a wrong type here.
    if (const auto first = object.find("first"); first != object.end() && !first->is_number())
        textDataFail(QStringLiteral("edition data: \"first\" is not a number"));
    // A null basmala is no basmala, not the text "null".
    if (const auto basmala = object.find("basmala"); basmala != object.end() && !basmala->is_null())
        data.m_basmala = textForm(*basmala);

    if (const auto surahs = object.find("surahs"); surahs != object.end()) {
        if (!surahs->is_array())
            textDataFail(QStringLiteral("edition data: \"surahs\" is not a list"));
        for (const Json& entry : *surahs) {
            if (!entry.is_array() || entry.size() < 3)
                continue;
            data.m_surahs.append({numberOrFail(entry[0], "a surah number"), numberOrFail(entry[1], "a start page"),
                                  textForm(entry[2])});
        }
    }

    data.m_ayat = readPages<MushafAyah>(object, "p", [](const Json& entry) {
        return MushafAyah{numberOrFail(entry[0], "a surah"), numberOrFail(entry[1], "an ayah"), textForm(entry[2])};
    });
    data.m_lines = readPages<MushafLine>(object, "l", [](const Json& entry) {
        MushafLine line;
        const int code = numberOrFail(entry[0], "a line kind");
        // Codes other than 1 and 2 become ayah lines, so a 7 is read like a 3. The middle element,
        // entry[1], is not looked at and may have any type.
        line.kind = code == 1 ? MushafLineKind::surahName : code == 2 ? MushafLineKind::basmala : MushafLineKind::ayah;
        const Json& words = entry[2];
        if (words.is_array()) {
            for (const Json& word : words)
                line.words.append(textForm(word));
        } else if (!words.is_null()) {
            textDataFail(QStringLiteral("edition data: the words of a line are not a list"));
        }
        return line;
    });
    return data;
}

MushafTextPage MushafTextData::page(int n) const { return {n, m_ayat.value(n), m_lines.value(n)}; }

QList<SurahAyah> MushafTextData::ayatOn(int n) const
{
    QList<SurahAyah> shown;
    const QList<MushafLine> lines = m_lines.value(n);
    if (lines.isEmpty()) {
        for (const MushafAyah& ayah : m_ayat.value(n))
            shown.append({ayah.surah, ayah.ayah});
        return shown;
    }
    // Words ahead of the first name line belong to the surah carried over from an earlier page, so
    // surahs starting on this page must not count yet.
    int current = lastSurahBefore(n);
    const QList<int> opening = surahsOpeningOn(n);
    // Index of the next opening surah to hand out. With openings {3, 4}, the first name line
    // switches to 3, the second to 4, and a third leaves 4 in place.
    qsizetype taken = 0;
    for (const MushafLine& line : lines) {
        if (line.kind == MushafLineKind::surahName) {
            // A name line the table does not know of keeps the surah running.
            if (taken < opening.size())
                current = opening[taken++];
            continue;
        }
        for (const QString& word : line.words) {
            if (const std::optional<int> number = asAyahNumber(word))
                shown.append({current, *number});
        }
    }
    return shown;
}

QList<int> MushafTextData::surahsOpeningOn(int n) const
{
    QList<int> opening;
    for (const MushafTextSurah& surah : m_surahs) {
        if (surah.startPage == n)
            opening.append(surah.number);
    }
    return opening;
}

// Stops at the first row past the page, so the rows must be ordered by start page. With surahs 1
// to 4 starting on pages 1, 2, 50 and 50, page 50 gives 4 when inclusive and 2 when not.
int MushafTextData::surahWalk(int n, bool inclusive) const
{
    // The answer for a page before the first start; 1 when there is no table.
    int result = m_surahs.isEmpty() ? 1 : m_surahs.first().number;
    for (const MushafTextSurah& surah : m_surahs) {
        if (inclusive ? surah.startPage > n : surah.startPage >= n)
            break;
        result = surah.number;
    }
    return result;
}

int MushafTextData::surahAt(int n) const { return surahWalk(n, true); }

int MushafTextData::lastSurahBefore(int n) const { return surahWalk(n, false); }

QString MushafTextData::nameOf(int surah) const
{
    for (const MushafTextSurah& row : m_surahs) {
        if (row.number == surah)
            return row.name;
    }
    return {};
}

bool isNumberWordMark(QChar c)
{
    switch (c.unicode()) {
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x200E:
    case 0x200F:
    case 0x00A0:
    case 0x202F:
    case 0xFEFF:
        return true;
    default:
        return false;
    }
}

std::optional<int> asAyahNumber(const QString& word)
{
    QString kept;
    kept.reserve(word.size());
    for (const QChar c : word) {
        // The data also reads through a tatweel stretching the number.
        if (!isNumberWordMark(c) && c.unicode() != 0x0640)
            kept.append(c);
    }
    // Trimming comes after the marks are dropped, because a mark outside a space would shield that
    // space. A space between digits stays and fails the digit test below.
    kept = kept.trimmed();
    if (kept.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : kept) {
        if (c.unicode() < 0x0660 || c.unicode() > 0x0669)
            return std::nullopt;
        // Checked before multiplying, as signed overflow is undefined. The largest value let
        // through, 214748363, grows to at most 2147483639, which still fits a 32-bit int.
        if (value > (std::numeric_limits<int>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - 0x0660);
    }
    return value;
}

} // namespace zorva
