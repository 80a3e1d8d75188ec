/*
 * Turns the JSON of one surah's word file into records, and maps a word-info kind to its name,
 * file prefix, content id and tab label. The parse is lenient about values: unreadable numbers,
 * texts and flags fall back to defaults, and elements that are not objects are skipped. It is
 * strict about one shape: a "words" value that is present but no list throws WordInfoTypeError and
 * ends the parse. The result maps ayah numbers to their words in file order, which lookup searches
 * first by ayah and then by word.
 */
#include "mushafcore/word_info_models.h"

#include "audio/constants/quran_content_ids.h"
#include "mushafcore/reader_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace mushafcore {

namespace {

// A JSON number truncated, or a text holding a decimal integer; anything else is 0.
int wordFileNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        // Must come before the cast: converting a double outside the range of int is undefined
        // behaviour. The test is symmetric, so -2147483648 gives 0 as well.
        if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(number);
    }
    if (value.isString()) {
        bool ok = false;
        // Text is not truncated the way a number is: 1.9 gives 1, but "1.9" fails to parse and
        // gives 0.
        const int number = value.toString().toInt(&ok, 10);
        return ok ? number : 0;
    }
    return 0;
}

// Gives any JSON value as text, lists and objects as compact JSON. Null and a missing key both
// give a null string.
QString wordFileText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers go through qint64 because QString::number on a double keeps six
        // significant digits: 1234567 would come out as 1.23457e+06. The bound keeps the cast in
        // range.
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// Only the boolean true and the exact text "true" count; "TRUE", "yes" and the number 1 are false.
bool wordFileFlag(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    return value.isString() && value.toString() == QLatin1String("true");
}

} // namespace

QString wordInfoKindName(WordInfoKind kind)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QStringLiteral("meaning");
    case WordInfoKind::recitations:
        return QStringLiteral("recitations");
    case WordInfoKind::tasreef:
        return QStringLiteral("tasreef");
    case WordInfoKind::eerab:
        return QStringLiteral("eerab");
    case WordInfoKind::tajweed:
        return QStringLiteral("tajweed");
    }
    return {};
}

// Tajweed has no prefix because it has no word files. The recitations prefix ends in "qeraat", so
// it can't be built from wordInfoKindName.
QString wordInfoKindPrefix(WordInfoKind kind)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QStringLiteral("word/meaning");
    case WordInfoKind::recitations:
        return QStringLiteral("word/info/qeraat");
    case WordInfoKind::tasreef:
        return QStringLiteral("word/info/tasreef");
    case WordInfoKind::eerab:
        return QStringLiteral("word/info/eerab");
    case WordInfoKind::tajweed:
        return {};
    }
    return {};
}

// An empty id means the kind has no word file; ensureSurahLoaded then gives up before it reads
// anything.
QString wordInfoContentId(WordInfoKind kind, int surah)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QuranContentIds::wordMeaning(surah);
    case WordInfoKind::recitations:
        return QuranContentIds::wordQeraat(surah);
    case WordInfoKind::tasreef:
        return QuranContentIds::wordTasreef(surah);
    case WordInfoKind::eerab:
        return QuranContentIds::wordEerab(surah);
    case WordInfoKind::tajweed:
        return {};
    }
    return {};
}

QString wordInfoKindLabel(WordInfoKind kind, const QString& code)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return ql::wordInfoKindMeaning(code);
    case WordInfoKind::recitations:
        return ql::wordInfoKindQiraat(code);
    case WordInfoKind::tasreef:
        return ql::wordInfoKindMorphology(code);
    case WordInfoKind::eerab:
        return ql::wordInfoKindIrab(code);
    case WordInfoKind::tajweed:
        return ql::wordInfoKindTajweed(code);
    }
    return {};
}

// The first of several words with the same number wins. The pointer leads into `words`, so it
// holds only while that list is alive and unchanged.
const QiraatWordInfo* QiraatAyahWords::wordByNumber(int number) const
{
    for (const QiraatWordInfo& word : words)
        if (word.wordNumber == number)
            return &word;
    return nullptr;
}

// Returns a copy, so the result outlives this object. word.surah is not compared with anything
// here: the caller must already have picked the right surah.
std::optional<QiraatWordInfo> QiraatSurahWords::lookup(const WordRef& word) const
{
    const auto ayah = ayahs.find(word.ayah);
    if (ayah == ayahs.end())
        return std::nullopt;
    if (const QiraatWordInfo* found = ayah->second.wordByNumber(word.word))
        return *found;
    return std::nullopt;
}

QiraatSurahWords QiraatSurahWords::fromJson(const QJsonArray& array)
{
    QiraatSurahWords surah;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QiraatAyahWords ayah;
        ayah.ayaNumber = wordFileNumber(object.value(QLatin1String("aya_number")));
        const QJsonValue words = object.value(QLatin1String("words"));
        // Only a missing "words" means no words; null is a value, and not a list.
        if (!words.isUndefined() && !words.isArray())
            throw WordInfoTypeError("\"words\" of ayah " + std::to_string(ayah.ayaNumber) + " is not a list");
        // Stands after the type check, so a malformed "words" fails the whole file even in an ayah
        // that is skipped here. The number is 0 when it is missing, unreadable or really 0.
        if (ayah.ayaNumber == 0)
            continue;
        for (const QJsonValue& wordValue : words.toArray()) {
            if (!wordValue.isObject())
                continue;
            const QJsonObject word = wordValue.toObject();
            // Unlike ayahs, words numbered 0 are kept, and so are repeated numbers; wordByNumber
            // settles which of them is found.
            ayah.words.push_back({.wordNumber = wordFileNumber(word.value(QLatin1String("word_number"))),
                                  .word = wordFileText(word.value(QLatin1String("word"))),
                                  .content = wordFileText(word.value(QLatin1String("content"))),
                                  .hasKhilaf = wordFileFlag(word.value(QLatin1String("has_khilaf")))});
        }
        // A later ayah object with the same number replaces the earlier one.
        surah.ayahs[ayah.ayaNumber] = std::move(ayah);
    }
    return surah;
}

} // namespace mushafcore
