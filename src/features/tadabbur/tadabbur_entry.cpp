/*
 * Turns the card list's JSON into checked entries and splits the free text of two kinds of card
 * into its parts. TadabburSurah::decode parses the array and hands its elements to
 * TadabburEntry::fromJson, which returns a complete entry or nothing, so ofKind and countFor can
 * filter without checking the fields again. The two parse functions take a card's text, which is
 * stored untrimmed, and do their own trimming. No state is kept except the two patterns in
 * TadabburWaqfa::parse, built once on its first call.
 */
#include "features/tadabbur/tadabbur_entry.h"

#include <QRegularExpression>

namespace zorva {

namespace {

// The end of a text, trimmed of white space on that side only.
QString tadabburTrimEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool tadabburBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString TadabburEntry::favoriteKey(int surah, int id)
{
    return QString::number(surah) + u':' + QString::number(id);
}

std::optional<TadabburEntry> TadabburEntry::fromJson(int surah, const Json& element)
{
    if (!element.is_object())
        return std::nullopt;
    // A missing key and a value that is not an integer both come back as nothing, so one test
    // below covers all four numbers.
    const auto integer = [&element](const char* key) -> std::optional<qint64> {
        const auto found = element.find(key);
        return found == element.end() ? std::nullopt : jsonIntegral<qint64>(*found);
    };
    const std::optional<qint64> id = integer("i");
    const std::optional<qint64> kind = integer("k");
    const std::optional<qint64> from = integer("f");
    const std::optional<qint64> to = integer("t");
    if (!id || !kind || !from || !to)
        return std::nullopt;
    // Must come before the cast to TadabburKind, which would also accept a code that has no
    // enumerator.
    if (*kind < 0 || *kind > 3)
        return std::nullopt;
    const std::optional<QString> text = jsonString(element, "x");
    if (!text || tadabburBlank(*text))
        return std::nullopt;
    if (*from < 1 || *to < *from)
        return std::nullopt;
    // Card ids and ayah numbers beyond an int are no card of ours.
    if (*id != int(*id) || *to != int(*to))
        return std::nullopt;
    TadabburEntry entry;
    entry.id = int(*id);
    entry.surah = surah;
    entry.kind = TadabburKind(int(*kind));
    // Needs no size check of its own: from lies between 1 and to, and to was just found to fit an
    // int.
    entry.fromAyah = int(*from);
    entry.toAyah = int(*to);
    const std::optional<QString> ayah = jsonString(element, "a");
    // A missing or blank quotation does not cost the card; ayahText then stays without a value.
    if (ayah && !tadabburBlank(*ayah))
        entry.ayahText = *ayah;
    entry.text = *text;
    return entry;
}

std::optional<TadabburSurah> TadabburSurah::decode(int surah, const QString& version, const QString& items)
{
    const std::optional<Json> parsed = tryParseJson(items.toUtf8());
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    TadabburSurah result;
    result.version = version;
    for (const Json& element : *parsed)
        if (std::optional<TadabburEntry> entry = TadabburEntry::fromJson(surah, element))
            result.entries.append(std::move(*entry));
    return result;
}

QList<TadabburEntry> TadabburSurah::ofKind(TadabburKind kind, std::optional<int> ayah) const
{
    QList<TadabburEntry> found;
    for (const TadabburEntry& entry : entries)
        if (entry.kind == kind && (!ayah || entry.covers(*ayah)))
            found.append(entry);
    return found;
}

int TadabburSurah::countFor(int ayah) const
{
    return int(std::count_if(entries.cbegin(), entries.cend(),
                             [ayah](const TadabburEntry& entry) { return entry.covers(ayah); }));
}

TadabburWaqfa TadabburWaqfa::parse(const QString& whole)
{
    // The question label: a new line, the Arabic word for "the question", a colon.
    static const QRegularExpression question(QStringLiteral("\\n\\s*\u0627\u0644\u0633\u0624\u0627\u0644\\s*:"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    // A short Arabic source name and its numbers at the very end, after the start
    // or after a closing mark.
    static const QRegularExpression attribution(
        QStringLiteral("(?:^|(?<=[.\u061F!\u00BB)\\]\u060C:]))\\s*([\u0621-\u065F\u0671-\u06D3]"
                       "[\u0621-\u065F\u0671-\u06D3\\s]{1,40}?[:\u060C]?\\s*[0-9\u0660-\u0669]+"
                       "(?:\\s*/\\s*[0-9\u0660-\u0669]+)?(?:\\s*-\\s*[0-9\u0660-\u0669]+)?\\s*\\.?)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    TadabburWaqfa parts;
    QString text = tadabburTrimEnd(whole);
    // The question is cut first because the source pattern is anchored at the end of the text. In
    // "Text. source 4", new line, "question: why?" the source comes last only once the question is
    // gone.
    const QRegularExpressionMatch asked = question.match(text);
    if (asked.hasMatch()) {
        parts.question = text.mid(asked.capturedStart()).trimmed();
        text = tadabburTrimEnd(text.left(asked.capturedStart()));
    }
    const QRegularExpressionMatch source = attribution.match(text);
    // A match at 0 means the whole text is a source; it stays as the text, so the card is not left
    // empty. Otherwise the match starts after the closing mark, which the lookbehind does not
    // consume: "Text. source: 12/3" gives "Text." and "source: 12/3".
    if (source.hasMatch() && source.capturedStart() > 0) {
        parts.attribution = source.captured(1).trimmed();
        text = tadabburTrimEnd(text.left(source.capturedStart()));
    }
    parts.text = text;
    return parts;
}

TadabburMeaning TadabburMeaning::parse(const QString& text)
{
    const qsizetype mark = text.indexOf(u'%');
    // A sign at index 0 has no word before it, so it does not split and stays in the meaning:
    // "%abc" gives no word and the meaning "%abc".
    if (mark >= 1)
        return {text.left(mark).trimmed(), text.mid(mark + 1).trimmed()};
    return {std::nullopt, text.trimmed()};
}

} // namespace zorva
