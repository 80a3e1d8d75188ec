/*
 * Turns set files under "library/" into lists of dhikrs and keeps what it has parsed for the life
 * of the process. A load maps the set id to a file name, takes that file's base list from the
 * cache or from content, and then lays the language's texts over a copy of it. Building a base
 * list also pulls in the shared Quran markup, whose parts are attached to each dhikr while it is
 * parsed. Base lists, overlays and markup sit in one shared cache object, and the three differ in
 * whether a failed read is remembered.
 */
#include "features/adhkar/adhkar_set.h"

#include "content/content_root.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace zorva {

namespace {

// Plain character pointers keep the tables constexpr; the lookups turn them into QStrings when
// needed.
struct AdhkarSetRow {
    const char* id;
    const char* file;
};

// The sets the home screen offers, in its order, then those other screens reach.
constexpr AdhkarSetRow kHomeSets[] = {
    {"morning_prayers", "adhkar_morning.json"},
    {"evening_prayers", "adhkar_evening.json"},
    {"prayer_supplication", "adhkar_prayer.json"},
    {"supplications_after_prayer", "adhkar_after_prayer.json"},
    {"sleep_supplication", "adhkar_sleep.json"},
    {"waking_prayers", "adhkar_waking.json"},
    {"quran_supplication", "dua_quran.json"},
    {"prophet_supplication", "dua_prophet.json"},
    {"occasion_supplication", "dua_occasions.json"},
    {"hajj_umrah_supplication", "dua_hajj_umrah.json"},
};
constexpr AdhkarSetRow kOtherSets[] = {
    {"reward_adhkar_pool", "adhkar_rewards.json"},
    {"night_prayer_duas", "night_prayer_duas.json"},
    {"islamic_ruqyah", "ruqyah.json"},
};

using AdhkarMarkup = QHash<QString, QList<DhikrQuranPart>>;

// Base lists are keyed by file name and overlays by content id. An overlay entry may itself hold
// nothing, which means it was looked for and not found, while an unset markup means it has not
// been read yet.
struct AdhkarCaches {
    QHash<QString, QList<Dhikr>> base;
    QHash<QString, std::optional<Json>> overlays;
    std::optional<AdhkarMarkup> markup;
};

AdhkarCaches& adhkarCaches()
{
    // A function-local static is built on first use, so nothing here depends on the initialisation
    // order of other globals.
    static AdhkarCaches held;
    return held;
}

QString adhkarStem(const QString& file)
{
    // The five characters dropped are ".json", so "adhkar_morning.json" gives "adhkar_morning"; a
    // name without that ending is returned whole.
    return file.endsWith(u".json") ? file.chopped(5) : file;
}

QCoro::Task<AdhkarMarkup> readQuranMarkup(const ContentRoot& root)
{
    // The copy is made before any suspension, so the caller's map does not depend on the cache
    // staying as it is.
    if (adhkarCaches().markup)
        co_return *adhkarCaches().markup;
    AdhkarMarkup markup;
    // A missing or malformed markup file leaves the map empty, and that empty map is cached below
    // like a good one. It is then not looked for again until the caches are forgotten.
    const std::optional<Json> file = co_await AdhkarSets::readObject(root, AdhkarSets::kQuranMarkupId);
    if (file && file->contains("cards") && (*file)["cards"].is_object()) {
        for (const auto& [key, value] : (*file)["cards"].items()) {
            if (!value.is_array())
                continue;
            QList<DhikrQuranPart> parts;
            for (const Json& element : value)
                if (std::optional<DhikrQuranPart> part = DhikrQuranPart::fromJson(element))
                    parts.append(std::move(*part));
            // A list whose parts were all rejected is still inserted, as an empty list, which
            // reads the same as a key that is absent.
            markup.insert(fromStd(key), std::move(parts));
        }
    }
    adhkarCaches().markup = markup;
    co_return markup;
}

QCoro::Task<QList<Dhikr>> readAdhkarBase(const ContentRoot& root, QString file)
{
    // Both early failures, no object or no "items" array, return before the cache insert, so the
    // next load tries the file again.
    const std::optional<Json> object = co_await AdhkarSets::readObject(root, AdhkarSets::baseContentId(file));
    if (!object || !object->contains("items") || !(*object)["items"].is_array())
        co_return QList<Dhikr>{};
    const AdhkarMarkup markup = co_await readQuranMarkup(root);
    // Two keys come from the same file. The stem always forms the markup key, while setKey, which
    // goes into the audio key, prefers the file's own trimmed "id" and uses the stem only when
    // that is absent or blank.
    const QString stem = adhkarStem(file);
    QString setKey = stem;
    if (const std::optional<QString> id = jsonString(*object, "id"); id && !id->trimmed().isEmpty())
        setKey = id->trimmed();

    QList<Dhikr> items;
    for (const Json& element : (*object)["items"]) {
        QList<DhikrQuranPart> parts;
        if (element.is_object()) {
            // The markup is keyed by the id exactly as the file writes it.
            if (const std::optional<QString> id = jsonString(element, "id"))
                parts = markup.value(stem + QLatin1Char('/') + *id);
        }
        if (std::optional<Dhikr> dhikr = Dhikr::fromJson(element, std::move(parts), setKey))
            items.append(std::move(*dhikr));
    }
    // Reached only for a file with an "items" array. An empty array is therefore remembered as an
    // empty list, unlike a missing file.
    adhkarCaches().base.insert(file, items);
    co_return items;
}

} // namespace

// --- records ---

QList<QList<DhikrQuranPart>> DhikrQuranPart::rowsOf(const QList<DhikrQuranPart>& parts)
{
    // Every part lands in exactly one row and the order is kept. For a plain line, ayahs 1 and 2
    // with numbers, ayah 3 without and ayah 4 with, the rows are [line], [1, 2, 3], [4].
    QList<QList<DhikrQuranPart>> rows;
    QList<DhikrQuranPart> row;
    for (const DhikrQuranPart& part : parts) {
        row.append(part);
        if (!part.isAyah() || !part.number) {
            rows.append(row);
            row.clear();
        }
    }
    // Numbered ayahs at the end have no closing part after them, so the row still open is added
    // here.
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}

std::optional<DhikrQuranPart> DhikrQuranPart::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // A usable "say" wins over any ayah fields in the same object; a blank one falls through and
    // the object is tried as an ayah.
    if (const std::optional<QString> say = jsonString(value, "say"); say && !say->trimmed().isEmpty())
        return DhikrQuranPart{say->trimmed(), 0, 0, true};
    const std::optional<double> surah = jsonNumber(value, "surah");
    const std::optional<double> ayah = jsonNumber(value, "ayah");
    const std::optional<QString> text = jsonString(value, "text");
    // Ranges are checked before truncation, so surah 114.5 and ayah 0.5 are rejected while ayah
    // 255.9 passes and becomes 255. The negated comparisons would also reject a NaN.
    if (!surah || !(*surah >= 1 && *surah <= 114) || !ayah || !(*ayah >= 1) || !text || text->trimmed().isEmpty())
        return std::nullopt;
    // Converting a double beyond the int range is undefined, so the value is capped first.
    const double ayahCapped = std::min(*ayah, double(std::numeric_limits<int>::max()));
    // Only a literal false hides the number; an absent key or another type, such as "no", leaves
    // it shown.
    const bool hidden = value.contains("number") && value["number"].is_boolean() && !value["number"].get<bool>();
    return DhikrQuranPart{text->trimmed(), int(std::trunc(*surah)), int(std::trunc(ayahCapped)), !hidden};
}

std::optional<QString> Dhikr::optionalText(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    QString text = fromStd(value.get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<Dhikr> Dhikr::fromJson(const Json& item, QList<DhikrQuranPart> quranParts, const QString& setKey)
{
    if (!item.is_object())
        return std::nullopt;
    const auto field = [&item](const char* key) { return item.contains(key) ? optionalText(item[key]) : std::nullopt; };
    const std::optional<QString> text = field("text");
    if (!text)
        return std::nullopt;
    Dhikr dhikr;
    dhikr.text = *text;
    // Without a usable id the trimmed text becomes the id, and overlays and audio keys then use
    // that text.
    dhikr.id = field("id").value_or(*text);
    dhikr.set = setKey;
    // Anything below 1, or not a number, keeps the default of 1. A 2.7 becomes 2, and huge values
    // stop at the int maximum.
    if (const std::optional<double> repeat = jsonNumber(item, "repeat"); repeat && *repeat >= 1)
        dhikr.repeat = int(std::trunc(std::min(*repeat, double(std::numeric_limits<int>::max()))));
    dhikr.label = field("label");
    dhikr.note = field("note");
    dhikr.labelFajrMaghrib = field("labelFajrMaghrib");
    dhikr.transliteration = field("transliteration");
    dhikr.translation = field("translation");
    dhikr.source = field("source");
    dhikr.virtue = field("virtue");
    if (item.contains("rewards") && item["rewards"].is_array())
        for (const Json& reward : item["rewards"])
            if (std::optional<QString> id = optionalText(reward))
                dhikr.rewards.append(*id);
    dhikr.quran = std::move(quranParts);
    return dhikr;
}

Dhikr Dhikr::withOverlay(const std::optional<Json>& overlay) const
{
    if (!overlay || !overlay->is_object())
        return *this;
    Dhikr copy = *this;
    const auto take = [&overlay](const char* key, std::optional<QString>& target) {
        // An absent, blank or non-string overlay field leaves the base text, so an overlay can
        // replace a text but cannot clear one.
        if (!overlay->contains(key))
            return;
        if (std::optional<QString> text = optionalText((*overlay)[key]))
            target = std::move(text);
    };
    take("label", copy.label);
    take("note", copy.note);
    take("translation", copy.translation);
    take("source", copy.source);
    take("virtue", copy.virtue);
    take("labelFajrMaghrib", copy.labelFajrMaghrib);
    return copy;
}

// --- sets ---

namespace AdhkarSets {

std::optional<QString> fileFor(const QString& setId)
{
    // The tables differ in length, so the loop walks pointers to their first rows and picks the
    // matching end by comparing the start pointer.
    for (const auto* table : {std::begin(kHomeSets), std::begin(kOtherSets)}) {
        const AdhkarSetRow* end = table == std::begin(kHomeSets) ? std::end(kHomeSets) : std::end(kOtherSets);
        for (const AdhkarSetRow* row = table; row != end; ++row)
            if (setId == QLatin1String(row->id))
                return QString::fromLatin1(row->file);
    }
    return std::nullopt;
}

const QStringList& homeSetIds()
{
    static const QStringList ids = [] {
        QStringList list;
        for (const AdhkarSetRow& row : kHomeSets)
            list.append(QString::fromLatin1(row.id));
        return list;
    }();
    return ids;
}

QString baseContentId(const QString& file)
{
    return QStringLiteral("library/") + file;
}

QString overlayContentId(const QString& file, const QString& language)
{
    // For "adhkar_morning.json" and "en" this gives "library/adhkar/adhkar_morning.en.json".
    return QStringLiteral("library/adhkar/") + adhkarStem(file) + QLatin1Char('.') + language + QStringLiteral(".json");
}

QCoro::Task<std::optional<Json>> readObject(const ContentRoot& root, QString contentId)
{
    const std::optional<QByteArray> bytes = co_await root.read(contentId);
    if (!bytes)
        co_return std::nullopt;
    std::optional<Json> parsed = tryParseJson(*bytes);
    if (!parsed || !parsed->is_object())
        co_return std::nullopt;
    co_return parsed;
}

QCoro::Task<std::optional<Json>> overlay(const ContentRoot& root, QString file, QString language)
{
    const QString id = overlayContentId(file, language);
    // Finding the key matters here, not the value: a held nothing is returned at once without
    // touching content again.
    if (const auto held = adhkarCaches().overlays.constFind(id); held != adhkarCaches().overlays.cend())
        co_return *held;
    std::optional<Json> read = co_await readObject(root, id);
    adhkarCaches().overlays.insert(id, read);
    co_return read;
}

// The strings are taken by value because a coroutine keeps its own copies across suspensions. The
// root is only referenced, so it must outlive the task.
QCoro::Task<QList<Dhikr>> loadFile(const ContentRoot& root, QString file, QString language)
{
    QList<Dhikr> base;
    if (const auto held = adhkarCaches().base.constFind(file); held != adhkarCaches().base.cend())
        base = *held;
    else
        base = co_await readAdhkarBase(root, file);
    // An empty base or Arabic returns before the overlay is asked for, so such a load neither
    // reads nor caches one.
    if (base.isEmpty() || language == u"ar")
        co_return base;
    const std::optional<Json> over = co_await overlay(root, file, language);
    if (!over || !over->contains("items") || !(*over)["items"].is_object())
        co_return base;
    const Json& items = (*over)["items"];
    QList<Dhikr> overlaid;
    overlaid.reserve(base.size());
    for (const Dhikr& dhikr : base) {
        // Overlay entries are looked up by the dhikr's final id, already trimmed or taken from its
        // text. Entries that match no dhikr are ignored, and the cached base list is not changed.
        const auto entry = items.find(toStd(dhikr.id));
        overlaid.append(entry != items.end() && entry->is_object() ? dhikr.withOverlay(*entry) : dhikr);
    }
    co_return overlaid;
}

QCoro::Task<QList<Dhikr>> load(const ContentRoot& root, QString setId, QString language)
{
    const std::optional<QString> file = fileFor(setId);
    if (!file)
        co_return QList<Dhikr>{};
    co_return co_await loadFile(root, *file, std::move(language));
}

void forgetCaches()
{
    // Replacing the whole object clears all three caches together, so no old markup can be mixed
    // into newly read items.
    adhkarCaches() = AdhkarCaches{};
}

} // namespace AdhkarSets

} // namespace zorva
