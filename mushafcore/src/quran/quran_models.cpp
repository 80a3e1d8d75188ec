/*
 * Turns decoded JSON into surah, ayah, surah-name and bookmark models, and turns bookmarks back
 * into JSON. Small helpers fetch and type-check one member at a time and throw FormatError naming
 * the key, so a parse either returns a complete model or throws. A surah parse hands its own names
 * and number down to the ayahs it reads. Bookmark labels pass through one normalizer both when
 * read from JSON and when set through withLabel, so both routes give the same form.
 */
#include "mushafcore/quran_models.h"

#include "base/json_number.h"
#include "core/utils/grapheme_clusters.h"
#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/mushaf_print_manager.h"

#include <QRegularExpression>

namespace mushafcore {

namespace {

// The result is a reference into object, so it must not outlive the object passed in. A non-object
// fails in the same way as a missing key, which spares callers a check of their own.
template <typename J>
const J& member(const J& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        throw FormatError(QStringLiteral("missing member \"%1\"").arg(QLatin1String(key)));
    return object.at(key);
}

template <typename J>
int requiredInt(const J& object, const char* key)
{
    const std::optional<int> value = zorva::jsonIntegral<int>(member(object, key));
    if (!value)
        throw FormatError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
    return *value;
}

// A null member is not a string and throws, so a caller that tolerates null has to test for it
// first, as optionalString does.
template <typename J>
QString requiredString(const J& object, const char* key)
{
    const J& value = member(object, key);
    if (!value.is_string())
        throw FormatError(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value.template get<std::string>());
}

// Absent or null gives ""; any other non-string is a failure.
QString optionalString(const AssetJson& object, const char* key)
{
    if (!object.contains(key) || object.at(key).is_null())
        return {};
    return requiredString(object, key);
}

} // namespace

int AyahModel::page() const { return Mushaf1405::instance().pageOf(number, storedPage); }

bool AyahModel::hasSajda() const
{
    // The raw JSON is kept in the model and read here in either of two shapes. In an object one
    // true flag is enough: recommended false with obligatory true gives true.
    if (sajda.is_object()) {
        const auto isTrue = [this](const char* key) { return sajda.contains(key) && sajda.at(key) == true; };
        return isTrue("recommended") || isTrue("obligatory");
    }
    // Compared as a JSON value, so only a literal true passes; null and the number 1 both give
    // false.
    return sajda == true;
}

AyahModel AyahModel::fromDownloadedFontsJson(const AssetJson& object, const QString& surahArabicName,
                                             const QString& surahEnglishName, int surahNumber)
{
    AyahModel ayah;
    ayah.number = requiredInt(object, "number");
    ayah.numberInSurah = requiredInt(object, "numberInSurah");
    ayah.juz = requiredInt(object, "juz");
    ayah.storedPage = requiredInt(object, "page");
    ayah.hizbQuarter = requiredInt(object, "hizbQuarter");
    ayah.text = optionalString(object, "text");
    ayah.ayaTextEmlaey = optionalString(object, "aya_text_emlaey");
    if (object.contains("singleAyahTextColor") && !object.at("singleAyahTextColor").is_null())
        throw FormatError(QStringLiteral("\"singleAyahTextColor\" must be null"));
    // Juz 4 and its first quarter begin at 3:92 in the print, whatever a data file says.
    if (ayah.number == 385) {
        // Ayah 385 is 3:92 counted from the start of the text: 7 ayahs in surah 1 plus 286 in
        // surah 2 plus 92. With 8 quarters to a juz, juz 4 opens at quarter 3 * 8 + 1 = 25. This
        // has to come after the reads above, whose values it replaces.
        ayah.juz = 4;
        ayah.hizbQuarter = 25;
    }
    // An absent member becomes JSON null, which hasSajda answers with false.
    ayah.sajda = object.contains("sajda") ? object.at("sajda") : AssetJson();
    ayah.surahNumber = surahNumber;
    ayah.surahArabicName = surahArabicName;
    ayah.surahEnglishName = surahEnglishName;
    return ayah;
}

SurahModel SurahModel::fromDownloadedFontsJson(const AssetJson& object)
{
    SurahModel surah;
    surah.number = requiredInt(object, "number");
    surah.name = requiredString(object, "name");
    surah.englishName = requiredString(object, "englishName");
    // Only the type is checked; the value is not copied into the model.
    if (object.contains("revelationType") && !object.at("revelationType").is_null()
        && !object.at("revelationType").is_string())
        throw FormatError(QStringLiteral("\"revelationType\" is not a string"));
    const AssetJson& ayahs = member(object, "ayahs");
    if (!ayahs.is_array())
        throw FormatError(QStringLiteral("\"ayahs\" is not a list"));
    surah.ayahs.reserve(ayahs.size());
    // The surah's names and number must be read before this loop, since they are copied into its
    // ayahs. One bad ayah throws out of the loop and the whole surah is given up.
    for (const AssetJson& ayah : ayahs)
        surah.ayahs.push_back(AyahModel::fromDownloadedFontsJson(ayah, surah.name, surah.englishName, surah.number));
    return surah;
}

SurahNamesModel SurahNamesModel::fromJson(const AssetJson& object)
{
    // Values are matched to fields by position, so this order must follow the declaration of
    // SurahNamesModel. Most neighbours are strings, so a swapped pair would still compile.
    return SurahNamesModel{requiredInt(object, "number"),
                           requiredString(object, "name"),
                           requiredString(object, "englishName"),
                           requiredString(object, "englishNameTranslation"),
                           requiredString(object, "revelationType"),
                           requiredInt(object, "ayahsNumber"),
                           requiredString(object, "surahInfo"),
                           requiredString(object, "surahInfoFromBook"),
                           requiredString(object, "surahNames"),
                           requiredString(object, "surahNamesFromBook")};
}

BookmarkModel BookmarkModel::fromJson(const QuranJson& object)
{
    if (!object.is_object())
        throw FormatError(QStringLiteral("bookmark is not an object"));
    // Read as 64 bits because a colour with its top bit set, such as 0xFF000000 = 4278190080, does
    // not fit a signed 32-bit int.
    const auto whole = [&object](const char* key) -> qint64 {
        const std::optional<qint64> value = zorva::jsonIntegral<qint64>(member<QuranJson>(object, key));
        if (!value)
            throw FormatError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
        return *value;
    };
    const auto absent = [&object](const char* key) { return !object.contains(key) || object.at(key).is_null(); };
    BookmarkModel bookmark;
    bookmark.id = whole("id");
    bookmark.color = static_cast<quint32>(whole("color"));
    bookmark.name = absent("name") ? QStringLiteral("Unnamed Bookmark") : requiredString(object, "name");
    if (!absent("label"))
        bookmark.label = normalizeLabel(requiredString(object, "label"));
    // -1 marks a position that was not given, whether the key is missing or null. A value of the
    // wrong type still throws.
    bookmark.ayahId = absent("ayahId") ? -1 : requiredInt(object, "ayahId");
    bookmark.ayahNumber = absent("ayahNumber") ? -1 : requiredInt(object, "ayahNumber");
    bookmark.page = absent("page") ? -1 : requiredInt(object, "page");
    return bookmark;
}

std::optional<QString> BookmarkModel::normalizeLabel(const std::optional<QString>& text)
{
    constexpr int kMaxClusters = 40;
    if (!text)
        return std::nullopt;
    // The Unicode option makes the pattern match spaces beyond ASCII too, such as the no-break
    // space. A tab, a line break or several spaces in a row become one space.
    static const QRegularExpression runs(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString clean = text->trimmed();
    clean.replace(runs, QStringLiteral(" "));
    if (clean.isEmpty())
        return std::nullopt;
    // Counted as users count characters, so an emoji or a letter with its marks is never split.
    const QString cut = firstGraphemeClusters(clean, kMaxClusters);
    // The sizes only tell whether anything was cut off. If cluster 40 is a space, the cut ends in
    // it, and the loop drops it to leave 39 clusters.
    if (cut.size() < clean.size()) {
        clean = cut;
        while (!clean.isEmpty() && clean.back().isSpace())
            clean.chop(1);
    }
    return clean;
}

// The original stays unchanged. Passing nullopt or blank text gives a copy with no label.
BookmarkModel BookmarkModel::withLabel(const std::optional<QString>& text) const
{
    BookmarkModel copy = *this;
    copy.label = normalizeLabel(text);
    return copy;
}

QuranJson BookmarkModel::toJson() const
{
    // The colour is widened so that it is written as a positive number, which fromJson narrows
    // back to the same 32 bits. The label is added only when there is one, and its absence reads
    // back as no label.
    QuranJson object = {{"id", id},         {"ayahId", ayahId},       {"ayahNumber", ayahNumber},
                        {"page", page},     {"color", qint64(color)}, {"name", name.toStdString()}};
    if (label)
        object["label"] = label->toStdString();
    return object;
}

} // namespace mushafcore
