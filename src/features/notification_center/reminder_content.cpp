/*
 * Turns the content files into the three lists of a ReminderContent. load starts the reads, waits
 * for them, then hands the parsers pointers to the decoded JSON, or null where a read gave
 * nothing. The parsers drop a bad element and carry on with the next, and they join translations
 * to base items by id. Most helpers return pointers into the caller's Json, so that Json has to
 * outlive the parsing.
 */
#include "features/notification_center/reminder_content.h"

#include "content/content_root.h"
#include "utils/json.h"

#include <QDebug>

#include <algorithm>

namespace zorva {

namespace {

// Blank text counts as absent. That lets the parsers use one test for a required field and leaves
// an optional one unset instead of empty.
std::optional<QString> contentText(const Json& object, const char* key)
{
    const auto text = jsonString(object, key);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // The std::optional wrapper gives both arms of the conditional a common type; a bare QString
    // beside nullopt would not compile.
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// In an overlay "items" is an object keyed by id, while in the base files it is an array, which is
// why contentListAt can't serve here.
const Json* overlayItems(const Json* json)
{
    if (!json || !json->is_object())
        return nullptr;
    const auto it = json->find("items");
    return it != json->end() && it->is_object() ? &*it : nullptr;
}

const Json* overlayEntry(const Json* items, const QString& id)
{
    if (!items)
        return nullptr;
    // The id arrives already trimmed by contentText, so a base id of " a " matches the overlay key
    // "a".
    const auto it = items->find(toStd(id));
    return it != items->end() && it->is_object() ? &*it : nullptr;
}

const Json* contentListAt(const Json* json, const char* key)
{
    if (!json || !json->is_object())
        return nullptr;
    const auto it = json->find(key);
    return it != json->end() && it->is_array() ? &*it : nullptr;
}

// id is taken by value so the coroutine frame owns it across a suspension. root is only a
// reference and must stay alive until the task ends.
QCoro::Task<std::optional<Json>> readContentJson(const ContentRoot& root, QString id)
{
    const std::optional<QByteArray> bytes = co_await root.read(id);
    // A file that can't be read ends quietly here; only content that fails to parse is logged.
    if (!bytes)
        co_return std::nullopt;
    QString error;
    auto json = tryParseJson(*bytes, &error);
    if (!json)
        qDebug().noquote() << QStringLiteral("reminders: ") + id + QStringLiteral(" unreadable: ") + error;
    co_return json;
}

} // namespace

QCoro::Task<ReminderContent> ReminderContent::load(const ContentRoot& contentRoot)
{
    // Started together: each read runs until it first waits.
    auto dhikrBase = readContentJson(contentRoot, QStringLiteral("library/random_adhkar.json"));
    auto dhikrOverlay = readContentJson(contentRoot, QStringLiteral("library/adhkar/random_adhkar.en.json"));
    auto verses = readContentJson(contentRoot, QStringLiteral("library/daily_verses.json"));
    auto seed = readContentJson(contentRoot, QStringLiteral("library/daily_fawaid_seed.json"));
    auto seedOverlay = readContentJson(contentRoot, QStringLiteral("library/content/daily_fawaid.en.json"));
    // The results are kept in named locals because ptr hands out addresses inside them, which must
    // hold until the parsers return.
    const auto base = co_await dhikrBase;
    const auto overlay = co_await dhikrOverlay;
    const auto verseJson = co_await verses;
    const auto seedJson = co_await seed;
    const auto seedOverlayJson = co_await seedOverlay;
    auto ptr = [](const std::optional<Json>& json) { return json ? &*json : nullptr; };
    co_return ReminderContent{parseDhikr(ptr(base), ptr(overlay)), parseVerses(ptr(verseJson)),
                              parseBenefits(ptr(seedJson), ptr(seedOverlayJson))};
}

QList<RandomDhikr> ReminderContent::parseDhikr(const Json* base, const Json* overlay)
{
    QList<RandomDhikr> list;
    const Json* items = contentListAt(base, "items");
    if (!items)
        return list;
    const Json* translations = overlayItems(overlay);
    for (const Json& element : *items) {
        if (!element.is_object())
            continue;
        const auto id = contentText(element, "id");
        const auto text = contentText(element, "text");
        if (!id || !text)
            continue;
        // The two empty braces leave both translation fields unset. A missing source becomes an
        // empty string, not an unset value.
        RandomDhikr dhikr{*id, *text, contentText(element, "source").value_or(QString()), {}, {}};
        if (const Json* entry = overlayEntry(translations, *id)) {
            dhikr.translation = contentText(*entry, "translation");
            dhikr.translationSource = contentText(*entry, "source");
        }
        list.append(std::move(dhikr));
    }
    return list;
}

QList<DailyVerse> ReminderContent::parseVerses(const Json* json)
{
    QList<DailyVerse> list;
    if (!json || !json->is_array())
        return list;
    for (const Json& element : *json) {
        if (!element.is_object())
            continue;
        const auto surah = contentText(element, "surah");
        const auto n = jsonInt(element, "n");
        const auto ayah = jsonInt(element, "ayah");
        const auto text = contentText(element, "text");
        // Zero is a present number here: the optionals are tested for having a value, not for
        // being non-zero.
        if (surah && n && ayah && text)
            list.append(DailyVerse{*surah, static_cast<int>(*n), static_cast<int>(*ayah), *text});
    }
    return list;
}

QList<DailyBenefit> ReminderContent::parseBenefits(const Json* seed, const Json* overlay)
{
    QList<DailyBenefit> list;
    const Json* sections = contentListAt(seed, "sections");
    if (!sections)
        return list;
    // Sorting pointers leaves the const seed untouched and copies no section.
    std::vector<const Json*> ordered;
    for (const Json& section : *sections)
        if (section.is_object())
            ordered.push_back(&section);
    // A section without a whole "order" sorts as 0. The stable sort keeps ties in file order:
    // orders 3, none, 1, 0 come out as none, 0, 1, 3.
    auto orderOf = [](const Json* section) { return jsonInt(*section, "order").value_or(0); };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const Json* a, const Json* b) { return orderOf(a) < orderOf(b); });
    const Json* translations = overlayItems(overlay);
    for (const Json* section : ordered) {
        const Json* items = contentListAt(section, "items");
        if (!items)
            continue;
        for (const Json& element : *items) {
            if (!element.is_object())
                continue;
            const auto id = contentText(element, "id");
            const auto text = contentText(element, "textAr");
            if (!id || !text)
                continue;
            const Json* entry = overlayEntry(translations, *id);
            // Items with the same id are all kept, and each gets the same translation.
            list.append(DailyBenefit{*id, *text, entry ? contentText(*entry, "translation") : std::nullopt});
        }
    }
    return list;
}

} // namespace zorva
