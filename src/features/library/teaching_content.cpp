#include "features/library/teaching_content.h"

#include "content/content_root.h"
#include "utils/json.h"

#include <algorithm>
#include <optional>

namespace zorva {

namespace {

QString teachingText(const Json& object, const char* key)
{
    return jsonString(object, key).value_or(QString());
}

ContentItem teachingItem(const Json& json)
{
    ContentItem item;
    item.id = teachingText(json, "id");
    item.arabicText = teachingText(json, "textAr");
    item.translation = teachingText(json, "translation");
    item.note = teachingText(json, "note");
    item.source = teachingText(json, "source");
    item.surah = int(jsonInt(json, "surah").value_or(0));
    item.ayah = int(jsonInt(json, "ayah").value_or(0));
    return item;
}

QList<ContentSection> teachingSections(const Json& seed)
{
    const Json* list = &seed;
    if (seed.is_object()) {
        const auto it = seed.find("sections");
        list = it != seed.end() ? &*it : nullptr;
    }
    QList<ContentSection> sections;
    if (!list || !list->is_array())
        return sections;
    for (const Json& json : *list) {
        if (!json.is_object())
            continue;
        ContentSection section;
        section.id = teachingText(json, "id");
        section.order = int(jsonInt(json, "order").value_or(0));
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
    std::stable_sort(sections.begin(), sections.end(),
                     [](const ContentSection& a, const ContentSection& b) { return a.order < b.order; });
    return sections;
}

// The overlay's entry for an item: under its id, else under "<section id>#<index>".
const Json* overlayEntryFor(const std::optional<Json>& overlay, const ContentSection& section, int index)
{
    if (!overlay || !overlay->is_object())
        return nullptr;
    const auto items = overlay->find("items");
    if (items == overlay->end() || !items->is_object())
        return nullptr;
    const ContentItem& item = section.items[index];
    for (const QString& key : {item.id, section.id + u'#' + QString::number(index)}) {
        if (key.isEmpty() || key.startsWith(u'#'))
            continue;
        const auto found = items->find(toStd(key));
        if (found != items->end() && found->is_object())
            return &*found;
    }
    return nullptr;
}

void overlayText(QString& text, const Json* preferred, const Json* english, const char* key)
{
    for (const Json* overlay : {preferred, english}) {
        if (!overlay)
            continue;
        const QString value = teachingText(*overlay, key);
        if (!value.isEmpty()) {
            text = value;
            return;
        }
    }
}

QCoro::Task<std::optional<Json>> readTeachingJson(const ContentRoot& root, QString id)
{
    const std::optional<QByteArray> bytes = co_await root.read(id);
    if (!bytes)
        co_return std::nullopt;
    co_return parseJson(*bytes);
}

} // namespace

QString ContentItem::body(const QString& languageCode) const
{
    return languageCode != u"ar" && !translation.trimmed().isEmpty() ? translation : arabicText;
}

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

void TeachingContentService::clear()
{
    m_seeds.clear();
    m_withOverlays.clear();
}

QCoro::Task<QList<ContentSection>> TeachingContentService::load(const ContentRoot& root, QString name,
                                                                QString languageCode)
{
    if (!m_seeds.contains(name)) {
        QCoro::Task<std::optional<Json>> reading =
            readTeachingJson(root, QStringLiteral("library/") + name + QStringLiteral("_seed.json"));
        const std::optional<Json> seed = co_await std::move(reading);
        m_seeds.insert(name, seed ? teachingSections(*seed) : QList<ContentSection>());
    }
    QList<ContentSection> sections = m_seeds.value(name);
    if (languageCode == u"ar" || sections.isEmpty())
        co_return sections;
    const QString key = name + u'.' + languageCode;
    if (const auto kept = m_withOverlays.constFind(key); kept != m_withOverlays.constEnd())
        co_return QList<ContentSection>(*kept); // a copy: the task's return moves from what it is given

    const QString overlayBase = QStringLiteral("library/content/") + name + u'.';
    QCoro::Task<std::optional<Json>> readingOwn = readTeachingJson(root, overlayBase + languageCode + QStringLiteral(".json"));
    const std::optional<Json> own = co_await std::move(readingOwn);
    std::optional<Json> english;
    if (languageCode != u"en") {
        QCoro::Task<std::optional<Json>> readingEnglish = readTeachingJson(root, overlayBase + QStringLiteral("en.json"));
        english = co_await std::move(readingEnglish);
    }
    for (ContentSection& section : sections) {
        for (int i = 0; i < section.items.size(); ++i) {
            const Json* preferred = overlayEntryFor(own, section, i);
            const Json* fallback = overlayEntryFor(english, section, i);
            ContentItem& item = section.items[i];
            overlayText(item.translation, preferred, fallback, "translation");
            overlayText(item.note, preferred, fallback, "note");
            overlayText(item.source, preferred, fallback, "source");
        }
    }
    m_withOverlays.insert(key, sections);
    co_return sections;
}

} // namespace zorva
