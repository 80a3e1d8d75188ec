/*
 * Turns the bytes of tafsir and translation files into rows, and the marked-up text of a
 * translation into plain text and numbered footnotes. Bytes become text first, through gzip or as
 * plain UTF-8, and that text is then parsed either as a list of tafsir rows or as an object of
 * translations keyed by surah:ayah. Malformed input throws instead of giving an empty result,
 * though translation entries without a usable value are skipped. Cleaning and footnote numbering
 * work later, on the text and notes stored in each translation row.
 */
#include "mushafcore/translation_model.h"

#include "base/json_number.h"
#include "base/strict_json.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/gzip_json_asset_service.h"
#include "tafsir/tafsir_catalogue.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>

namespace mushafcore {

namespace {

// A row's number as the library's own read gave it (a fraction cut), refused
// instead of converted when it is past an int.
int tafsirRowInt(const nlohmann::ordered_json& value)
{
    // 12.7 gives 12, while 3000000000 does not fit an int and throws.
    if (const std::optional<int> number = zorva::jsonIntegral<int>(value, zorva::JsonWhole::Truncate))
        return *number;
    throw std::runtime_error("a tafsir row holds a number out of range");
}

// Group 1 is the footnote id, which may be empty, and group 2 the digits shown to the reader. The
// clean text uses the digits, the footnote list the id.
const QRegularExpression& footnoteMarker()
{
    static const QRegularExpression marker(QStringLiteral("<sup foot_note=\"([^\"]*)\">(\\d+)</sup>"));
    return marker;
}

const QRegularExpression& lineBreakTag()
{
    static const QRegularExpression tag(QStringLiteral("<br\\s*/?\\s*>"), QRegularExpression::CaseInsensitiveOption);
    return tag;
}

const QRegularExpression& anyTag()
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return tag;
}

// The ordered JSON type keeps the keys as the file has them; the translation parser relies on that
// when it judges the format by the first entry.
nlohmann::ordered_json decodeJson(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::string error;
    std::optional<nlohmann::ordered_json> json =
        zorva::decodeStrictJson<nlohmann::ordered_json>(std::string_view(bytes.constData(), bytes.size()), &error);
    if (!json)
        throw std::runtime_error("malformed JSON: " + error);
    return std::move(*json);
}

// For "2:255" the first part is 2 and the other 255. A key without a colon, or with a part that is
// not an int, throws.
int keyPart(const QString& key, bool first)
{
    const int colon = first ? key.indexOf(u':') : key.lastIndexOf(u':');
    if (colon < 0)
        throw std::runtime_error("not a surah:ayah key: " + key.toStdString());
    bool ok = false;
    const int value = (first ? key.left(colon) : key.mid(colon + 1)).toInt(&ok);
    if (!ok)
        throw std::runtime_error("not a surah:ayah key: " + key.toStdString());
    return value;
}

// Throws when the value is not a string, so a wrong type is not turned into empty text.
QString stringOf(const nlohmann::ordered_json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

// Both numbers are parsed from the key on each call and throw on a bad key; rows from the
// translation parser have passed this check already.
int TranslationModel::surahNumber() const { return keyPart(surahAyah, true); }
int TranslationModel::ayahNumber() const { return keyPart(surahAyah, false); }

QString TranslationModel::cleanText() const
{
    QString out = text;
    // The order matters: the last pattern matches every tag, so markers and line breaks must be
    // rewritten before it runs. A marker showing 1 becomes " (1)". The final simplified() folds
    // all whitespace, the new line breaks included, into single spaces.
    out.replace(footnoteMarker(), QStringLiteral(" (\\2)"));
    out.replace(lineBreakTag(), QStringLiteral("\n"));
    out.remove(anyTag());
    return out.simplified();
}

std::vector<QString> TranslationModel::footnoteNumbers() const
{
    std::vector<QString> ids;
    for (auto it = footnoteMarker().globalMatch(text); it.hasNext();) {
        const QString id = it.next().captured(1);
        if (!id.isEmpty())
            ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<int, std::pair<QString, QString>>> TranslationModel::orderedFootnotesWithNumbers() const
{
    // Only spaces and tabs are folded, so the line breaks made from tags stay in a footnote.
    static const QRegularExpression spaces(QStringLiteral("[ \\t]+"));
    std::vector<std::pair<int, std::pair<QString, QString>>> out;
    int number = 0;
    for (const QString& id : footnoteNumbers()) {
        // Counts before the lookup, so an id without a note still uses up its number: for ids 10,
        // 11 and 12 with 11 missing, the result holds 1 and 3.
        ++number;
        const auto note = footnotes.find(id);
        if (note == footnotes.end())
            continue;
        QString cleaned = note->second;
        cleaned.replace(lineBreakTag(), QStringLiteral("\n"));
        cleaned.remove(anyTag());
        cleaned.replace(spaces, QStringLiteral(" "));
        out.push_back({number, {id, cleaned.trimmed()}});
    }
    return out;
}

bool TafsirFiles::looksLikeGzip(const QByteArray& bytes)
{
    // The size is checked before the bytes are read. The casts are needed because char may be
    // signed, and 0x8B would then compare as a negative number.
    return bytes.size() >= 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B;
}

QString TafsirFiles::decodeBytesToText(const QByteArray& bytes)
{
    if (looksLikeGzip(bytes))
        return GzipJsonAssetService::decodeGzipBytesToString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so this has to come before the
    // error check.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw std::runtime_error("not UTF-8 text");
    return text;
}

void TafsirFiles::parseTafsirRows(const QString& text, std::vector<TafsirTableData>& rows)
{
    const nlohmann::ordered_json json = decodeJson(text);
    if (!json.is_array())
        throw std::runtime_error("a tafsir file holds a list of rows");
    // Earlier rows survive a failure up to here. A bad row further down throws with the rows
    // before it already in the vector.
    rows.clear();
    for (const nlohmann::ordered_json& row : json) {
        if (!row.is_object())
            throw std::runtime_error("a tafsir row is an object");
        TafsirTableData data;
        // at() throws on a missing key, so each of the five columns is required.
        data.id = tafsirRowInt(row.at("index"));
        data.surahNum = tafsirRowInt(row.at("sura"));
        data.ayahNum = tafsirRowInt(row.at("aya"));
        data.tafsirText = stringOf(row.at("text"));
        data.pageNum = tafsirRowInt(row.at("PageNum"));
        rows.push_back(std::move(data));
    }
}

TafsirFiles::Translations TafsirFiles::parseTranslations(const QString& text)
{
    const nlohmann::ordered_json json = decodeJson(text);
    if (!json.is_object())
        throw std::runtime_error("a translation file holds one object");
    Translations out;
    // The first entry decides the format for the whole file: an object with "t" there means the
    // standard form, and an empty file does not count as standard.
    out.standard = !json.empty() && json.begin()->is_object() && json.begin()->contains("t");
    for (auto it = json.begin(); it != json.end(); ++it) {
        TranslationModel model;
        model.surahAyah = QString::fromStdString(it.key());
        const nlohmann::ordered_json* source = &it.value();
        if (out.standard) {
            if (!source->is_object())
                continue;
            // An entry without "t" still gives a row with empty text, whereas the other form drops
            // an entry without "text".
            if (const auto t = source->find("t"); t != source->end())
                model.text = stringOf(*t);
            if (const auto f = source->find("f"); f != source->end()) {
                for (auto note = f->begin(); note != f->end(); ++note)
                    model.footnotes[QString::fromStdString(note.key())] = stringOf(note.value());
            }
        } else {
            // A string names another key whose text is shared: "1:2": "1:1" gives row 1:2 the text
            // of 1:1. Only one step is followed, so a name that leads to another string is
            // skipped.
            if (source->is_string()) {
                const auto named = json.find(source->get<std::string>());
                if (named == json.end() || !named->is_object())
                    continue;
                source = &*named;
            }
            if (!source->is_object())
                continue;
            const auto t = source->find("text");
            if (t == source->end() || t->is_null())
                continue;
            model.text = stringOf(*t);
        }
        // A key that is not surah:ayah fails the whole file.
        (void)model.surahNumber();
        (void)model.ayahNumber();
        out.rows.push_back(std::move(model));
    }
    // Compares numbers and not text, so 2:9 comes before 2:10. Each key was checked above, so the
    // comparison does not throw on a bad one.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const TranslationModel& a, const TranslationModel& b) {
        const int sa = a.surahNumber();
        const int sb = b.surahNumber();
        return sa != sb ? sa < sb : a.ayahNumber() < b.ayahNumber();
    });
    return out;
}

// Brings alternative codes and some catalogue file names to the code the label is looked up by;
// any other code is passed on unchanged.
QString TafsirFiles::footnotesLabel(const QString& translationCode)
{
    QString code = translationCode;
    if (code == QLatin1String("in") || code == TafsirCatalogue::indonesianFileName())
        code = QStringLiteral("id");
    else if (code == QLatin1String("be"))
        code = QStringLiteral("bn");
    else if (code == TafsirCatalogue::urduFileName())
        code = QStringLiteral("ur");
    else if (code == TafsirCatalogue::turkishFileName())
        code = QStringLiteral("tr");
    return ql::tafsirFootnotes(code);
}

} // namespace mushafcore
