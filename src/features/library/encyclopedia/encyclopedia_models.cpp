/*
 * Turns an entries file into EncyclopediaEntry values and lays one language's texts over them.
 * loadEncyclopedia wraps readEncyclopedia, which parses the base, builds each entry with fromJson
 * and, outside Arabic, merges the overlay through withOverlay. Trouble in the base costs the whole
 * result, as nullopt or as an EncyclopediaFormatError that loadEncyclopedia turns into nullopt.
 * Trouble in the overlay costs only the overlay, and the base entries are returned.
 */
#include "features/library/encyclopedia/encyclopedia_models.h"

#include "base/log.h"
#include "content/content_root.h"

namespace zorva {

namespace {

// A missing key and a null both give an empty text, and any other type but a string throws.
// withOverlay relies on this: an empty result there means "keep the base text".
QString encyclopediaText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw EncyclopediaFormatError(std::string("entry field \"") + key + "\" is not a text");
    return fromStd(it->get<std::string>());
}

// The caller must have checked that the value is an array. Elements that are no text are passed
// over without an error: ["a", 5, "b"] gives a and b.
QStringList encyclopediaTags(const Json& value)
{
    QStringList tags;
    for (const Json& tag : value)
        if (tag.is_string())
            tags.append(fromStd(tag.get<std::string>()));
    return tags;
}

} // namespace

EncyclopediaEntry EncyclopediaEntry::fromJson(const Json& json)
{
    if (!json.is_object())
        throw EncyclopediaFormatError("an entry is not an object");
    EncyclopediaEntry entry;
    // Without a number, or with null, the entry keeps n = 0 and is still a valid entry.
    if (const auto n = json.find("n"); n != json.end() && !n->is_null()) {
        if (!n->is_number())
            throw EncyclopediaFormatError("an entry's number is not a number");
        // Takes numbers with a fraction too: the tests store 12.7 and expect 12.
        const std::optional<qint64> whole = jsonLenientInt(*n);
        if (!whole)
            throw EncyclopediaFormatError("an entry's number is out of range");
        entry.n = *whole;
    }
    entry.name = encyclopediaText(json, "name");
    entry.sub = encyclopediaText(json, "sub");
    entry.body = encyclopediaText(json, "body");
    if (const auto tags = json.find("tags"); tags != json.end() && !tags->is_null()) {
        if (!tags->is_array())
            throw EncyclopediaFormatError("an entry's tags are not a list");
        entry.tags = encyclopediaTags(*tags);
    }
    return entry;
}

EncyclopediaEntry EncyclopediaEntry::withOverlay(const Json& overlay) const
{
    EncyclopediaEntry out = *this;
    // Set before any text is looked at, so even an empty overlay object marks the entry. The
    // detail page reads this flag to decide on its note about Arabic text.
    out.overlaid = true;
    const auto replace = [&](QString& field, const char* key) {
        const QString value = encyclopediaText(overlay, key);
        // Trimming only decides whether there is anything to take; the value itself is stored with
        // its spaces.
        if (!value.trimmed().isEmpty())
            field = value;
    };
    replace(out.name, "name");
    replace(out.sub, "sub");
    replace(out.body, "body");
    // Unlike the texts, a tag list replaces the base's even when it is empty. Only a missing key
    // or null keeps the base tags.
    if (const auto tags = overlay.find("tags"); tags != overlay.end() && !tags->is_null()) {
        if (!tags->is_array())
            throw EncyclopediaFormatError("an overlay's tags are not a list");
        out.tags = encyclopediaTags(*tags);
    }
    return out;
}

QString encyclopediaOverlayId(const QString& contentId, const QString& lang)
{
    // Cuts the five characters of ".json" only when they end the id; an id without them just gets
    // the language and the ending added.
    QString base = contentId;
    if (base.endsWith(QStringLiteral(".json")))
        base.chop(5);
    return base + u'.' + lang + QStringLiteral(".json");
}

// The id and language are taken by value because the coroutine outlives its caller's expressions
// while it waits. The root is a reference and must live until the task has finished.
QCoro::Task<std::optional<QList<EncyclopediaEntry>>> readEncyclopedia(const ContentRoot& root, QString contentId,
                                                                      QString lang)
{
    const std::optional<QByteArray> bytes = co_await root.read(contentId);
    if (!bytes)
        co_return std::nullopt;
    QString error;
    const std::optional<Json> base = tryParseJson(*bytes, &error);
    // A file that was not found returned above without a word; one that does not parse leaves a
    // log line.
    if (!base) {
        logLine(QStringLiteral("library: ") + contentId + QStringLiteral(" unreadable: ") + error);
        co_return std::nullopt;
    }
    if (!base->is_array())
        throw EncyclopediaFormatError(contentId.toStdString() + ": the entries file is not a list");
    QList<EncyclopediaEntry> entries;
    try {
        for (const Json& element : *base)
            entries.append(EncyclopediaEntry::fromJson(element));
    } catch (const EncyclopediaFormatError& failure) {
        // fromJson does not know which file it reads, so the content id is added here. One bad
        // entry fails the whole file.
        throw EncyclopediaFormatError(contentId.toStdString() + ": " + failure.what());
    }
    if (lang == u"ar")
        co_return entries;
    const std::optional<QByteArray> overlayBytes = co_await root.read(encyclopediaOverlayId(contentId, lang));
    const std::optional<Json> overlay = overlayBytes ? tryParseJson(*overlayBytes) : std::nullopt;
    // An overlay that is missing, does not parse or is no object gives the plain base entries,
    // without a log line.
    if (!overlay || !overlay->is_object())
        co_return entries;
    try {
        QList<EncyclopediaEntry> merged;
        merged.reserve(entries.size());
        for (const EncyclopediaEntry& entry : entries) {
            // The key is the number's plain decimal text: entry 12 finds "12" but not "012".
            // Entries sharing a number take the same overlay, and those without one look under
            // "0".
            const auto found = overlay->find(std::to_string(entry.n));
            merged.append(found != overlay->end() && found->is_object() ? entry.withOverlay(*found) : entry);
        }
        co_return merged;
    } catch (const EncyclopediaFormatError& failure) {
        // An overlay that cannot be used is left out whole, never half applied.
        logLine(QStringLiteral("library: ") + encyclopediaOverlayId(contentId, lang) + QStringLiteral(" left out: ") +
                QString::fromUtf8(failure.what()));
        // The merge went into a separate list, so these entries are still untouched.
        co_return entries;
    }
}

QCoro::Task<std::optional<QList<EncyclopediaEntry>>> loadEncyclopedia(const ContentRoot& root, QString contentId,
                                                                      QString lang)
{
    try {
        // The task is awaited inside the try because an exception thrown in a coroutine comes out
        // at its co_await; returning the task itself would let it past the catch.
        QCoro::Task<std::optional<QList<EncyclopediaEntry>>> reading = readEncyclopedia(root, contentId, lang);
        co_return co_await std::move(reading);
    } catch (const EncyclopediaFormatError& failure) {
        logLine(QStringLiteral("library: ") + QString::fromUtf8(failure.what()));
        co_return std::nullopt;
    }
}

} // namespace zorva
