/*
 * Turns the prayer guides stored as JSON into plain value structs in one language and keeps each
 * result in memory. A load looks in its cache, then reads and parses the content file, runs a
 * static builder over it, and stores the guide once all of that has succeeded. Badly typed or
 * absent fields are read as empty values, while a file that is absent, unparsable, not an object
 * or without steps or sections ends the load with HowToPrayLoadException.
 */
#include "features/prayer/how_to_pray_service.h"

#include "content/content_root.h"

#include <cmath>

namespace zorva {

namespace {

// A function-local static, so guideMap and asObject can return a reference that stays valid after
// the call even when there is no usable value.
const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

const Json& emptyArray()
{
    static const Json empty = Json::array();
    return empty;
}

// An absent key, a value that is not text and a text of spaces all give the empty string. The
// language fallback relies on the trimming: "  " becomes empty and so counts as saying nothing.
QString guideStr(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return fromStd(found->get<std::string>()).trimmed();
}

// The result refers into the given object or to the shared empty one, so the parsed file must
// outlive it.
const Json& guideMap(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : emptyObject();
}

// An object under the key counts as no list, so {"sections": {}} yields no entries to loop over.
const Json& guideList(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? *found : emptyArray();
}

// An entry that is not an object reads as an empty one.
const Json& asObject(const Json& value)
{
    return value.is_object() ? value : emptyObject();
}

// Fractions are cut off, 2.9 giving 2, and whatever cannot be read as a number gives 0.
int guideInt(const Json& object, const char* key)
{
    return jsonIntegral<int>(object, key, JsonWhole::Truncate).value_or(0);
}

// The language of one load: the Arabic value in Arabic; in English the English
// one when it says something, else the Arabic one.
struct GuideLanguage {
    // Set once per load. Every code other than "ar" makes it false, so "fr" is read as English.
    bool arabic;

    // The stem "title" reads titleAr and titleEn. The fallback runs one way: in Arabic a blank
    // titleAr stays empty even when titleEn has text.
    QString pick(const Json& object, const std::string& stem) const
    {
        const QString ar = guideStr(object, (stem + "Ar").c_str());
        if (arabic)
            return ar;
        const QString en = guideStr(object, (stem + "En").c_str());
        return en.isEmpty() ? ar : en;
    }

    // The same rule as pick, for entries whose keys are the bare "ar" and "en". An entry such as 7
    // gives an empty string.
    QString line(const Json& value) const
    {
        const Json& object = asObject(value);
        const QString ar = guideStr(object, "ar");
        if (arabic)
            return ar;
        const QString en = guideStr(object, "en");
        return en.isEmpty() ? ar : en;
    }

    // Gives one string per entry, unreadable ones included, so positions match those in the file.
    QStringList lines(const Json& list) const
    {
        QStringList out;
        for (const Json& entry : list)
            out << line(entry);
        return out;
    }

    // The Arabic wording is kept in both languages, so a blank "en" leaves the meaning empty
    // instead of repeating the Arabic there.
    PrayerRecitation recitation(const Json& value) const
    {
        const Json& object = asObject(value);
        PrayerRecitation out;
        out.label = pick(object, "label");
        out.arabic = guideStr(object, "ar");
        if (!arabic) {
            out.transliteration = guideStr(object, "tr");
            out.meaning = guideStr(object, "en");
        }
        out.source = pick(object, "source");
        return out;
    }

    PrayerGuideSection section(const Json& value) const
    {
        const Json& object = asObject(value);
        PrayerGuideSection out;
        out.title = pick(object, "title");
        const auto numbered = object.find("numbered");
        // The type is checked before get<bool>, so the text "true" gives false instead of a type
        // error.
        out.numbered = numbered != object.end() && numbered->is_boolean() && numbered->get<bool>();
        for (const Json& entry : guideList(object, "items")) {
            const Json& item = asObject(entry);
            PrayerGuideItem read;
            read.text = line(item);
            read.note = pick(item, "note");
            const auto dhikr = item.find("dhikr");
            // Being an object is enough here: {} gives a recitation with empty fields, while a
            // text gives none.
            if (dhikr != item.end() && dhikr->is_object())
                read.recitation = recitation(*dhikr);
            out.items.append(read);
        }
        out.done = pick(object, "done");
        out.casesTitle = pick(object, "casesTitle");
        out.cases = lines(guideList(object, "cases"));
        const auto evidence = object.find("evidence");
        // Stricter than the dhikr test above: an empty object counts as no evidence.
        if (evidence != object.end() && evidence->is_object() && !evidence->empty()) {
            PrayerGuideEvidence e;
            e.title = pick(*evidence, "title");
            e.lead = pick(*evidence, "lead");
            e.arabic = guideStr(*evidence, "ar");
            if (!arabic) {
                e.transliteration = guideStr(*evidence, "tr");
                // "meaningEn" comes first and "en" is used when it is blank, so " " with "Meaning"
                // gives "Meaning".
                const QString meaning = guideStr(*evidence, "meaningEn");
                e.meaning = meaning.isEmpty() ? guideStr(*evidence, "en") : meaning;
            }
            e.source = pick(*evidence, "source");
            out.evidence = e;
        }
        return out;
    }
};

// The id is taken by value because the coroutine uses it after suspending, when a caller's
// temporary would be gone. The root is a reference and must live until the read ends.
QCoro::Task<Json> readGuideObject(const ContentRoot& root, QString contentId)
{
    const std::optional<QByteArray> bytes = co_await root.read(contentId);
    if (!bytes)
        throw HowToPrayLoadException(contentId + QStringLiteral(" is not installed"));
    QString error;
    const std::optional<Json> parsed = tryParseJson(*bytes, &error);
    if (!parsed)
        throw HowToPrayLoadException(contentId + QStringLiteral(" is not valid JSON: ") + error);
    if (!parsed->is_object())
        throw HowToPrayLoadException(contentId + QStringLiteral(" is not an object"));
    co_return *parsed;
}

} // namespace

QString toName(PrayerTextGuideKind kind)
{
    switch (kind) {
    case PrayerTextGuideKind::eid: return QStringLiteral("eid");
    case PrayerTextGuideKind::janazah: return QStringLiteral("janazah");
    case PrayerTextGuideKind::istikhara: return QStringLiteral("istikhara");
    }
    // Reached for a value outside the enumerators. Without a default label, the compiler can warn
    // when a new kind is not handled above.
    return {};
}

// Part of both the file path and the cache key, so changing a name in toName also changes which
// file is read.
QString contentIdOf(PrayerTextGuideKind kind)
{
    return QStringLiteral("how_to_pray_") + toName(kind);
}

HowToPrayService& HowToPrayService::instance()
{
    static HowToPrayService service;
    return service;
}

// Uses no cache and no I/O, so it can run over any parsed document.
PrayerStepsGuide HowToPrayService::stepsOf(const Json& file, bool arabic)
{
    const GuideLanguage lang{arabic};
    PrayerStepsGuide guide;
    for (const Json& entry : guideList(file, "steps")) {
        // An entry that is not an object still becomes a step with empty fields, so it counts
        // towards the check after the loop.
        const Json& object = asObject(entry);
        PrayerStep step;
        step.number = guideInt(object, "n");
        step.title = lang.pick(object, "title");
        step.posture = lang.pick(object, "posture");
        step.intro = lang.pick(object, "intro");
        step.note = lang.pick(object, "note");
        step.image = guideStr(object, "image");
        for (const Json& line : guideList(object, "lines"))
            step.recitations.append(lang.recitation(line));
        guide.steps.append(step);
    }
    if (guide.steps.isEmpty())
        throw HowToPrayLoadException(QStringLiteral("library/how_to_pray.json has no steps"));
    const Json& recap = guideMap(file, "recap");
    guide.recap.title = lang.pick(recap, "title");
    guide.recap.lines = lang.lines(guideList(recap, "lines"));
    guide.recap.done = lang.pick(recap, "done");
    guide.recap.after = lang.pick(recap, "after");
    for (const Json& entry : guideList(file, "flows")) {
        const Json& object = asObject(entry);
        guide.flows.append({lang.pick(object, "title"), lang.lines(guideList(object, "lines"))});
    }
    return guide;
}

// The content id serves the error text alone; the guide itself does not carry it.
PrayerTextGuide HowToPrayService::textGuideOf(const Json& file, const QString& contentId, bool arabic)
{
    const GuideLanguage lang{arabic};
    PrayerTextGuide guide;
    for (const Json& entry : guideList(file, "sections"))
        guide.sections.append(lang.section(entry));
    if (guide.sections.isEmpty())
        throw HowToPrayLoadException(contentId + QStringLiteral(" has no sections"));
    guide.intro = lang.pick(file, "intro");
    return guide;
}

// The cache key is the code as given, so "en" and "fr" hold separate guides built by the same
// English rule.
QCoro::Task<std::shared_ptr<const PrayerStepsGuide>> HowToPrayService::steps(const ContentRoot& root,
                                                                             QString languageCode)
{
    if (const auto cached = m_steps.value(languageCode))
        co_return cached;
    const bool arabic = languageCode == QLatin1String("ar");
    const Json file = co_await readGuideObject(root, QString::fromLatin1(kStepsId));
    auto guide = std::make_shared<const PrayerStepsGuide>(stepsOf(file, arabic));
    // Comes after the builder has returned, so a load that throws leaves no entry and the next
    // call reads the file again.
    m_steps.insert(languageCode, guide);
    co_return guide;
}

QCoro::Task<std::shared_ptr<const PrayerTextGuide>> HowToPrayService::textGuide(const ContentRoot& root,
                                                                               PrayerTextGuideKind kind,
                                                                               QString languageCode)
{
    // For the Eid guide in English the key is "how_to_pray_eid.en", so kinds and languages do not
    // collide in the one hash.
    const QString key = contentIdOf(kind) + QLatin1Char('.') + languageCode;
    if (const auto cached = m_guides.value(key))
        co_return cached;
    const bool arabic = languageCode == QLatin1String("ar");
    const QString id = QStringLiteral("library/") + contentIdOf(kind) + QStringLiteral(".json");
    const Json file = co_await readGuideObject(root, id);
    auto guide = std::make_shared<const PrayerTextGuide>(textGuideOf(file, id, arabic));
    m_guides.insert(key, guide);
    co_return guide;
}

} // namespace zorva
