/*
 * Reads a set's base file and its overlays, keeps both in the service's caches, and merges them
 * field by field into the list a screen gets. load() takes the base first, then up to two
 * overlays, and passes each trait with its two entries, found by id, to mergeAkhlaqTrait(). A base
 * of the wrong shape throws to the caller, while a misshapen overlay is dropped whole. That check
 * runs before an overlay is cached, because the merge converts its lists later without catching
 * anything.
 */
#include "features/library/akhlaq/akhlaq_service.h"

#include "content/content_root.h"

namespace zorva {

namespace {

// A value that is a text of at least one character (spaces count).
std::optional<QString> akhlaqPresentText(const Json* value)
{
    // The type test has to come before get_ref(), which throws on a value that isn't a string. So
    // "" and 5 count as absent, while " " is a text and replaces the base one.
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return fromStd(value->get<std::string>());
}

// Null and non-objects both give null, so lookups can be chained without checks between them. The
// result points into the given JSON and is valid only as long as that lives.
const Json* akhlaqMember(const Json* object, const char* key)
{
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

std::optional<QString> akhlaqPick(const Json* a, const Json* b)
{
    if (auto first = akhlaqPresentText(a))
        return first;
    return akhlaqPresentText(b);
}

// The first overlay array that holds at least one element.
const Json* akhlaqBestArray(const Json* a, const Json* b)
{
    // An empty array counts as absent, so an overlay can't blank a list: with [] in a and one
    // element in b, b's list is used.
    for (const Json* candidate : {a, b})
        if (candidate && candidate->is_array() && !candidate->empty())
            return candidate;
    return nullptr;
}

// Matches entries by position, and the base decides how many there are. With 3 base entries, 1 in
// x and 2 in y, entry 0 looks in x and then y, entry 1 finds only y's, and entry 2 stays as it is.
// Only the three fields taken below can change; the rest of an entry stays the base's.
QList<AkhlaqEvidence> akhlaqMergeEvidence(const QList<AkhlaqEvidence>& own, const Json* x, const Json* y)
{
    QList<AkhlaqEvidence> out;
    out.reserve(own.size());
    const auto element = [](const Json* list, qsizetype i) -> const Json* {
        if (!list || !list->is_array() || i >= qsizetype(list->size()))
            return nullptr;
        const Json& e = (*list)[size_t(i)];
        return e.is_object() ? &e : nullptr;
    };
    for (qsizetype i = 0; i < own.size(); ++i) {
        AkhlaqEvidence merged = own[i];
        const Json* ex = element(x, i);
        const Json* ey = element(y, i);
        const auto take = [&](QString& field, const char* key) {
            if (auto value = akhlaqPick(akhlaqMember(ex, key), akhlaqMember(ey, key)))
                field = *value;
        };
        take(merged.ref, "ref");
        take(merged.narrator, "narrator");
        take(merged.tr, "tr");
        out.append(std::move(merged));
    }
    return out;
}

// Throws AkhlaqFormatError when an overlay's entries could not be used as its format says.
void akhlaqCheckOverlay(const Json& overlay)
{
    akhlaq_json::object(overlay, "an overlay");
    // Names, definitions and evidence aren't checked here, because the merge passes over values of
    // the wrong type there and falls back.
    for (const auto& [id, entry] : overlay.items()) {
        const Json& e = akhlaq_json::object(entry, "an overlay entry");
        // Only the lists that would replace the base ones are converted.
        if (const Json* list = akhlaqBestArray(akhlaqMember(&e, "seerah"), nullptr))
            for (const Json& item : *list)
                (void)AkhlaqSeerah::fromJson(item);
        // The conversion is run only for the exception it may throw; its result is discarded.
        if (const Json* list = akhlaqBestArray(akhlaqMember(&e, "aqwal"), nullptr))
            for (const Json& item : *list)
                (void)AkhlaqQuote::fromJson(item);
        if (const Json* list = akhlaqBestArray(akhlaqMember(&e, "fawaid"), nullptr))
            for (const Json& item : *list)
                if (!item.is_string())
                    throw AkhlaqFormatError("an overlay benefit is not a text");
    }
}

} // namespace

// Expects overlay entries that passed akhlaqCheckOverlay(), since a malformed list item would
// throw from here. For every field a comes before b, and b before the base, so one trait can mix
// texts from all three.
AkhlaqTrait mergeAkhlaqTrait(const AkhlaqTrait& trait, const Json* a, const Json* b)
{
    AkhlaqTrait merged;
    merged.id = trait.id;
    merged.name = akhlaqPick(akhlaqMember(a, "name"), akhlaqMember(b, "name")).value_or(trait.name);
    const Json* da = akhlaqMember(a, "definition");
    const Json* db = akhlaqMember(b, "definition");
    merged.lang = akhlaqPick(akhlaqMember(da, "lang"), akhlaqMember(db, "lang")).value_or(trait.lang);
    merged.istilah = akhlaqPick(akhlaqMember(da, "istilah"), akhlaqMember(db, "istilah")).value_or(trait.istilah);
    merged.daleelAyat =
        akhlaqMergeEvidence(trait.daleelAyat, akhlaqMember(a, "daleel_ayat"), akhlaqMember(b, "daleel_ayat"));
    merged.daleelAhadith =
        akhlaqMergeEvidence(trait.daleelAhadith, akhlaqMember(a, "daleel_ahadith"), akhlaqMember(b, "daleel_ahadith"));
    // Unlike the evidence, these lists are replaced whole: 5 base episodes and an overlay with 2
    // give 2.
    if (const Json* list = akhlaqBestArray(akhlaqMember(a, "seerah"), akhlaqMember(b, "seerah"))) {
        for (const Json& e : *list)
            merged.seerah.append(AkhlaqSeerah::fromJson(e));
    } else {
        merged.seerah = trait.seerah;
    }
    if (const Json* list = akhlaqBestArray(akhlaqMember(a, "aqwal"), akhlaqMember(b, "aqwal"))) {
        for (const Json& e : *list)
            merged.aqwal.append(AkhlaqQuote::fromJson(e));
    } else {
        merged.aqwal = trait.aqwal;
    }
    if (const Json* list = akhlaqBestArray(akhlaqMember(a, "fawaid"), akhlaqMember(b, "fawaid"))) {
        for (const Json& e : *list)
            merged.fawaid.append(fromStd(e.get<std::string>()));
    } else {
        merged.fawaid = trait.fawaid;
    }
    return merged;
}

AkhlaqService& AkhlaqService::instance()
{
    static AkhlaqService service;
    return service;
}

QCoro::Task<QList<AkhlaqTrait>> AkhlaqService::loadBase(const ContentRoot& root, ProphetTraitSet set)
{
    // The list is kept by set alone; the root isn't part of the key.
    if (const auto kept = m_base.find(set); kept != m_base.end())
        co_return QList<AkhlaqTrait>(kept->second); // a copy: the task's return moves from what it is given
    ++m_reads;
    // The root is held by reference across this suspension, so the caller must keep it alive until
    // the task ends.
    const std::optional<QByteArray> bytes = co_await root.read(QStringLiteral("library/") + stemOf(set) + QStringLiteral(".json"));
    std::optional<Json> json = bytes ? tryParseJson(*bytes) : std::nullopt;
    QList<AkhlaqTrait> traits;
    if (json) {
        // Throwing before the list is stored is what lets the next load read the file again.
        if (!json->is_array())
            throw AkhlaqFormatError("the trait file is not a list");
        for (const Json& element : *json) {
            if (element.is_object()) {
                // Only a boolean true hides a trait; the text "true" or the number 1 doesn't.
                const auto soon = element.find("coming_soon");
                if (soon != element.end() && soon->is_boolean() && soon->get<bool>())
                    continue;
            }
            traits.append(AkhlaqTrait::fromJson(element));
        }
    }
    // Stored only once every element has converted, so a throw halfway leaves no partial list
    // behind.
    m_base[set] = traits;
    co_return traits;
}

QCoro::Task<std::optional<Json>> AkhlaqService::overlay(const ContentRoot& root, ProphetTraitSet set, QString lang)
{
    // For the khalq set and "fr" this gives library/khalq.fr.json, which is also the cache key.
    const QString id = QStringLiteral("library/") + stemOf(set) + u'.' + lang + QStringLiteral(".json");
    if (const auto kept = m_overlays.constFind(id); kept != m_overlays.constEnd())
        co_return std::optional<Json>(*kept);
    ++m_reads;
    const std::optional<QByteArray> bytes = co_await root.read(id);
    std::optional<Json> json = bytes ? tryParseJson(*bytes) : std::nullopt;
    if (json) {
        try {
            akhlaqCheckOverlay(*json);
        } catch (const AkhlaqFormatError&) {
            // One bad item drops the overlay for all traits, and the insert below remembers that
            // as an absence, so the file isn't read again.
            json.reset();
        }
    }
    m_overlays.insert(id, json);
    co_return json;
}

QCoro::Task<QList<AkhlaqTrait>> AkhlaqService::load(const ContentRoot& root, QString lang, ProphetTraitSet set)
{
    QList<AkhlaqTrait> base = co_await loadBase(root, set);
    if (lang == u"ar")
        co_return base;
    const std::optional<Json> first = co_await overlay(root, set, lang);
    std::optional<Json> second;
    // For English the first overlay is already this file, so a second lookup would add nothing.
    if (lang != u"en")
        second = co_await overlay(root, set, QStringLiteral("en"));
    if (!first && !second)
        co_return base;
    // The pointers lead into first and second, which stay alive in this coroutine until the merge
    // is done.
    const auto entry = [](const std::optional<Json>& overlay, const QString& id) -> const Json* {
        if (!overlay)
            return nullptr;
        const auto it = overlay->find(toStd(id));
        return it == overlay->end() ? nullptr : &*it;
    };
    QList<AkhlaqTrait> merged;
    merged.reserve(base.size());
    // The base sets the order and the number of traits; overlay entries whose id it lacks are
    // ignored.
    for (const AkhlaqTrait& trait : base)
        merged.append(mergeAkhlaqTrait(trait, entry(first, trait.id), entry(second, trait.id)));
    co_return merged;
}

} // namespace zorva
