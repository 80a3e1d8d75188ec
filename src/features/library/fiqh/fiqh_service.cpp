/*
 * Builds the texts of a fiqh guide by laying JSON content files over the program's built-in topic
 * tables. A load first gets the Arabic and English topic list, shared through a per-guide cache,
 * and returns it directly for those two languages. For another language it makes a new list whose
 * English side is replaced from that language's file or the English one. Files are remembered by
 * guide and language, including those that gave nothing usable. The tables alone decide the number
 * and order of topics, sections, points and sources; files only supply words. The content root and
 * the service must outlive a running load, since the coroutines hold references to them.
 */
#include "features/library/fiqh/fiqh_service.h"

#include "content/content_root.h"
#include "l10n/app_localizations.h"

#include <functional>

namespace zorva {

namespace {

using FiqhTextRule = std::function<FiqhText(const QString& item, const char* field, const FiqhText& value)>;

// The field of an item; nothing when the file, the item or the field is not there.
std::optional<QString> fiqhField(const std::optional<Json>& overlay, const QString& item, const char* field)
{
    // The caller can tell two cases apart: a missing or null field gives nothing, while an empty
    // string gives an empty text. The choice of fallback in `load` rests on that difference.
    if (!overlay)
        return std::nullopt;
    const auto entry = overlay->find(toStd(item));
    if (entry == overlay->end() || !entry->is_object())
        return std::nullopt;
    const auto value = entry->find(field);
    if (value == entry->end() || !value->is_string())
        return std::nullopt;
    return fromStd(value->get<std::string>());
}

// Every field of every item is a text or null: anything else makes the file unusable.
bool fiqhOverlayUsable(const Json& items)
{
    for (const auto& [key, entry] : items.items()) {
        // An item that is not an object is tolerated here, since `fiqhField` treats it as absent.
        // A number inside an item, such as {"title": 5}, rejects the whole file.
        if (!entry.is_object())
            continue;
        for (const auto& [field, value] : entry.items())
            if (!value.is_string() && !value.is_null())
                return false;
    }
    return true;
}

// Walks the table's topic and asks `text` for each string, so the result has the table's shape
// whatever the files hold. Keys come from positions: point 1 of section 0 of "purification" is
// "purification_section_0_point_1". Reordering sections, points or sources in the table therefore
// attaches the files' texts to different entries.
FiqhTopic fiqhLocalizeTopic(const FiqhTopic& topic, const QString& id, const FiqhTextRule& text)
{
    FiqhTopic out;
    out.title = text(id, "title", topic.title);
    out.icon = topic.icon;
    out.summary = text(id, "summary", topic.summary);
    for (qsizetype i = 0; i < topic.sections.size(); ++i) {
        const FiqhSection& section = topic.sections[i];
        const QString key = id + QStringLiteral("_section_") + QString::number(i);
        FiqhSection localized{text(key, "title", section.title), section.icon, {}};
        for (qsizetype j = 0; j < section.points.size(); ++j)
            localized.points.append(text(key + QStringLiteral("_point_") + QString::number(j), "text", section.points[j]));
        out.sections.append(std::move(localized));
    }
    for (qsizetype i = 0; i < topic.sources.size(); ++i)
        out.sources.append({text(id + QStringLiteral("_source_") + QString::number(i), "title", topic.sources[i].title)});
    return out;
}

struct FiqhGuideTexts {
    FiqhText intro;
    FiqhText notice;
    FiqhText sourcesTitle;
};

// Takes both languages by name instead of the interface's current one, so the result does not
// depend on which language is active during a load.
FiqhGuideTexts fiqhGuideTexts(FiqhAudience audience)
{
    const AppLocalizations& english = AppLocalizations::forLanguage(true);
    const AppLocalizations& arabic = AppLocalizations::forLanguage(false);
    const bool men = audience == FiqhAudience::men;
    return {{men ? arabic.fiqhMenIntro() : arabic.fiqhWomenIntro(), men ? english.fiqhMenIntro() : english.fiqhWomenIntro()},
            {arabic.fiqhNotice(), english.fiqhNotice()},
            {arabic.fiqhSourcesTitle(), english.fiqhSourcesTitle()}};
}

} // namespace

QString FiqhService::guideName(FiqhAudience audience)
{
    return audience == FiqhAudience::men ? QStringLiteral("mens_fiqh") : QStringLiteral("womens_fiqh");
}

FiqhService& FiqhService::instance()
{
    static FiqhService service;
    return service;
}

QCoro::Task<std::optional<Json>> FiqhService::overlay(const ContentRoot& root, QString guide, QString language)
{
    const QString key = guide + u'.' + language;
    // An entry holding nothing is a hit too: a file found missing or unusable is not asked for
    // again by this service.
    if (const auto kept = m_overlays.constFind(key); kept != m_overlays.constEnd())
        co_return std::optional<Json>(*kept);
    // Counts attempts, before the outcome is known, so a missing file counts as well.
    ++m_reads;
    const std::optional<QByteArray> bytes =
        co_await root.read(QStringLiteral("library/content/") + key + QStringLiteral(".json"));
    std::optional<Json> items;
    if (bytes) {
        if (std::optional<Json> json = tryParseJson(*bytes); json && json->is_object()) {
            const auto found = json->find("items");
            if (found != json->end() && found->is_object() && fiqhOverlayUsable(*found))
                items = *found;
        }
    }
    m_overlays.insert(key, items);
    co_return items;
}

QCoro::Task<FiqhTopicList> FiqhService::guideTopics(const ContentRoot& root, FiqhAudience audience)
{
    // Copies the shared pointer, not the topics, which is why callers for both languages receive
    // the same list.
    if (const auto kept = m_guides.find(audience); kept != m_guides.end())
        co_return FiqhTopicList(kept->second);
    const QString guide = guideName(audience);
    const std::optional<Json> arabic = co_await overlay(root, guide, QStringLiteral("ar"));
    const std::optional<Json> english = co_await overlay(root, guide, QStringLiteral("en"));
    // Another load may have stored this guide's list while this one was suspended. Taking the
    // stored one keeps a single shared list per guide.
    if (const auto raced = m_guides.find(audience); raced != m_guides.end())
        co_return FiqhTopicList(raced->second);
    const FiqhTopicList& table = audience == FiqhAudience::men ? menFiqhTopics() : womenFiqhTopics();
    // Ids and topics are matched by position, so the two lists must have the same length and
    // order.
    const QList<QString>& ids = audience == FiqhAudience::men ? menFiqhTopicIds() : womenFiqhTopicIds();
    FiqhTopicList topics = table;
    if (arabic || english) {
        // The program's own texts stand; the files fill what it does not carry.
        const FiqhTextRule fill = [&](const QString& item, const char* field, const FiqhText& value) {
            FiqhText out = value;
            if (out.ar.isEmpty())
                out.ar = fiqhField(arabic, item, field).value_or(QString());
            if (out.en.isEmpty())
                out.en = fiqhField(english, item, field).value_or(QString());
            return out;
        };
        auto filled = std::make_shared<QList<FiqhTopic>>();
        for (qsizetype p = 0; p < table->size(); ++p)
            filled->append(fiqhLocalizeTopic(table->at(p), ids[p], fill));
        topics = std::move(filled);
    }
    // Also stored when neither file was usable; the entry is then the built-in table itself,
    // without a copy.
    m_guides[audience] = topics;
    co_return topics;
}

QCoro::Task<FiqhLocalizedContent> FiqhService::load(const ContentRoot& root, FiqhAudience audience,
                                                    QString languageCode)
{
    const FiqhGuideTexts texts = fiqhGuideTexts(audience);
    const FiqhTopicList topics = co_await guideTopics(root, audience);
    // The comparison is exact, so "AR" takes the path of a third language.
    if (languageCode == u"ar" || languageCode == u"en")
        co_return FiqhLocalizedContent{texts.intro.resolve(languageCode), texts.notice.resolve(languageCode),
                                       texts.sourcesTitle.resolve(languageCode), topics};

    const QString guide = guideName(audience);
    const std::optional<Json> own = co_await overlay(root, guide, languageCode);
    const std::optional<Json> english = co_await overlay(root, guide, QStringLiteral("en"));
    // The language's own file first; an empty text found there gives the default, not the English file's.
    const auto pick = [&](const QString& item, const char* field, const QString& fallback) {
        std::optional<QString> found = fiqhField(own, item, field);
        if (!found)
            found = fiqhField(english, item, field);
        // An empty own text skips the English file and gives `fallback`. For a topic text that is
        // `value.en`, which `guideTopics` may already have filled from the English file; for the
        // "meta" texts it is the program's own wording.
        return found && !found->isEmpty() ? *found : fallback;
    };
    // A third language travels in the English slot, because `resolve` gives that side for every
    // code but "ar".
    const FiqhTextRule text = [&](const QString& item, const char* field, const FiqhText& value) {
        return FiqhText{value.ar, pick(item, field, value.en)};
    };
    const QList<QString>& ids = audience == FiqhAudience::men ? menFiqhTopicIds() : womenFiqhTopicIds();
    auto localized = std::make_shared<QList<FiqhTopic>>();
    for (qsizetype p = 0; p < topics->size(); ++p)
        localized->append(fiqhLocalizeTopic(topics->at(p), ids[p], text));
    co_return FiqhLocalizedContent{pick(QStringLiteral("meta"), "intro", texts.intro.en),
                                   pick(QStringLiteral("meta"), "notice", texts.notice.en),
                                   pick(QStringLiteral("meta"), "sourcesTitle", texts.sourcesTitle.en),
                                   std::move(localized)};
}

} // namespace zorva
