/*
 * Turns a collection's seed JSON into ordered sections and lays translated texts over their items.
 * A call to load parses the seed once per name, keeps the result in m_seeds and then works on a
 * copy, so overlay texts never reach the kept list. Overlays come through overlayItems, which
 * remembers them, absences included, in m_overlays. The parsing helpers throw when the seed's
 * outer shape is wrong, but let a bad single field fall back to empty text or 0.
 */
#include "features/library/teaching_content.h"

#include "content/content_root.h"
#include "utils/json.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace zorva {

namespace {

// A text field: a string as it stands, any other value as its JSON text; absent: empty.
QString teachingText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return jsonTextForm(*it);
}

// A number's integer part; anything else or absent: 0.
int teachingWhole(const Json& object, const char* key)
{
    // A numeric string such as "5" counts as no number, and a value outside the int range, such as
    // 3000000000, also gives 0 instead of being cut to fit.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    const std::optional<qint64> whole = jsonLenientInt(*it);
    return whole && *whole >= INT_MIN && *whole <= INT_MAX ? int(*whole) : 0;
}

// Leaves translation empty: the seed carries the Arabic text, and only the overlays in load fill
// in a translation.
ContentItem teachingItem(const Json& json)
{
    ContentItem item;
    item.id = teachingText(json, "id");
    item.arabicText = teachingText(json, "textAr");
    item.note = teachingText(json, "note");
    item.source = teachingText(json, "source");
    item.surah = teachingWhole(json, "surah");
    item.ayah = teachingWhole(json, "ayah");
    return item;
}

// Accepts a bare list of sections or an object holding them under "sections". An object without
// that key gives no sections, while any other shape throws, so the caller can tell an empty seed
// from a broken one.
QList<ContentSection> teachingSections(const Json& seed)
{
    const Json* list = &seed;
    if (seed.is_object()) {
        const auto it = seed.find("sections");
        if (it == seed.end())
            return {};
        list = &*it;
    } else if (!seed.is_array()) {
        throw TeachingContentFormatError("the seed is neither a list nor an object");
    }
    if (!list->is_array())
        throw TeachingContentFormatError("the seed's sections are not a list");
    QList<ContentSection> sections;
    for (const Json& json : *list) {
        // One section that is not an object rejects the whole seed, whereas a bad item further
        // down is only skipped.
        if (!json.is_object())
            throw TeachingContentFormatError("a section is not an object");
        ContentSection section;
        section.id = teachingText(json, "id");
        section.order = teachingWhole(json, "order");
        section.arabicTitle = teachingText(json, "titleAr");
        section.englishTitle = teachingText(json, "titleEn");
        section.track = teachingText(json, "track");
        if (const auto items = json.find("items"); items != json.end() && items->is_array()) {
            for (const Json& item : *items) {
                if (item.is_object())
                    section.items.append(teachingItem(item));
            }
        }
        sections.append(std::move(section));
    }
    // Stable, so sections of equal order keep their place in the seed. A missing order counts as
    // 0: orders 2, none, 1 come out as none, 1, 2.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const ContentSection& a, const ContentSection& b) { return a.order < b.order; });
    return sections;
}

// The item's overlay key: its id trimmed, else "<section id>#<index>".
QString teachingItemKey(const ContentSection& section, int index)
{
    // The index counts from 0 among the items kept by teachingSections, so skipped entries do not
    // count. The third kept item without an id in section "a" gets "a#2", and an overlay has to
    // use that same key.
    const QString id = section.items[index].id.trimmed();
    return id.isEmpty() ? section.id + u'#' + QString::number(index) : id;
}

// The overlay's entry for an item, when it is an object.
const Json* overlayEntryFor(const std::optional<Json>& items, const QString& key)
{
    // The result points into the caller's overlay, which must outlive it.
    if (!items)
        return nullptr;
    const auto found = items->find(toStd(key));
    return found != items->end() && found->is_object() ? &*found : nullptr;
}

// The first of the two overlays' values that is not blank, used as it stands; else the item's own.
void overlayText(QString& text, const Json* preferred, const Json* english, const char* key)
{
    for (const Json* overlay : {preferred, english}) {
        if (!overlay)
            continue;
        const QString value = teachingText(*overlay, key);
        // Trimming serves only the test for blankness; the stored text keeps its spaces.
        if (!value.trimmed().isEmpty()) {
            text = value;
            return;
        }
    }
}

// Takes the id by value so that the coroutine holds its own copy while it waits; the root is only
// referenced and must live until the read ends.
QCoro::Task<std::optional<QByteArray>> readTeachingBytes(const ContentRoot& root, QString id)
{
    co_return co_await root.read(id);
}

// An overlay's items object; nothing when missing, undecodable or of another shape.
std::optional<Json> teachingOverlayItems(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    const std::optional<Json> json = tryParseJson(*bytes);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto items = json->find("items");
    if (items == json->end() || !items->is_object())
        return std::nullopt;
    return *items;
}

} // namespace

// Only the exact code "ar" selects Arabic outright; a regional form of it would be treated as
// another language.
QString ContentItem::body(const QString& languageCode) const
{
    return languageCode != u"ar" && !translation.trimmed().isEmpty() ? translation : arabicText;
}

// Overlays do not touch titles, so a language such as "fr" gets the English one.
QString ContentSection::title(const QString& languageCode) const
{
    const bool arabic = languageCode == u"ar";
    const QString& chosen = arabic ? arabicTitle : englishTitle;
    return chosen.isEmpty() ? (arabic ? englishTitle : arabicTitle) : chosen;
}

TeachingContentService& TeachingContentService::instance()
{
    static TeachingContentService service;
    return service;
}

// The keys do not name the content root, so a list already kept is served whatever root is passed,
// until this runs.
void TeachingContentService::clear()
{
    m_seeds.clear();
    m_overlays.clear();
}

// The name and language are by-value copies because they are used again after each wait.
QCoro::Task<QList<ContentSection>> TeachingContentService::load(const ContentRoot& root, QString name,
                                                                QString languageCode)
{
    if (!m_seeds.contains(name)) {
        QCoro::Task<std::optional<QByteArray>> reading =
            readTeachingBytes(root, QStringLiteral("library/") + name + QStringLiteral("_seed.json"));
        const std::optional<QByteArray> seed = co_await std::move(reading);
        // A seed that does not decode, or decodes to another shape, throws and is read again next time.
        m_seeds.insert(name, seed ? teachingSections(parseJson(*seed)) : QList<ContentSection>());
    }
    QList<ContentSection> sections = m_seeds.value(name);
    // Arabic is the seed's own text, so no overlay is read for it.
    if (languageCode == u"ar" || sections.isEmpty())
        co_return sections;
    const std::optional<Json> own = co_await overlayItems(root, name, languageCode);
    std::optional<Json> english;
    // For English itself the first overlay is already the English one, and a second lookup would
    // add nothing.
    if (languageCode != u"en")
        english = co_await overlayItems(root, name, QStringLiteral("en"));
    if (!own && !english)
        co_return sections;
    for (ContentSection& section : sections) {
        for (int i = 0; i < section.items.size(); ++i) {
            const QString key = teachingItemKey(section, i);
            const Json* preferred = overlayEntryFor(own, key);
            const Json* fallback = overlayEntryFor(english, key);
            ContentItem& item = section.items[i];
            // Each field is settled on its own: a French entry with a translation but no note
            // takes the note from English, and failing that keeps the seed's note.
            overlayText(item.translation, preferred, fallback, "translation");
            overlayText(item.note, preferred, fallback, "note");
            overlayText(item.source, preferred, fallback, "source");
        }
    }
    co_return sections;
}

QCoro::Task<std::optional<Json>> TeachingContentService::overlayItems(const ContentRoot& root, QString name,
                                                                     QString languageCode)
{
    const QString key = name + u'.' + languageCode;
    // A find tells a remembered absence, an entry holding nothing, from a key that was never read;
    // only the latter goes on to the file.
    if (const auto kept = m_overlays.constFind(key); kept != m_overlays.constEnd())
        co_return std::optional<Json>(*kept);
    QCoro::Task<std::optional<QByteArray>> reading =
        readTeachingBytes(root, QStringLiteral("library/content/") + key + QStringLiteral(".json"));
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    std::optional<Json> items = teachingOverlayItems(bytes);
    m_overlays.insert(key, items);
    co_return items;
}

} // namespace zorva
