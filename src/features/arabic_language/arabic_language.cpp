/*
 * Turns the JSON catalogue into typed entries and keeps the parsed list in one process-wide cache.
 * `load` returns the cache or reads the document and hands it to `parse`, which walks root,
 * entries, passages and blocks through small readers for required and optional members. Every
 * broken rule ends in `failArabicLanguage`, whose exception leaves the whole parse, so no partial
 * list gets out. Search keys are built once per entry at the end of reading, from fields that are
 * already checked.
 */
#include "features/arabic_language/arabic_language.h"

#include "content/content_root.h"
#include "utils/arabic_text.h"
#include "utils/json.h"

#include <QRegularExpression>
#include <QSet>

namespace zorva {

namespace {

// Being `[[noreturn]]` lets functions such as `arabicCategoryNamed` end with this call and no
// return value.
[[noreturn]] void failArabicLanguage(const QString& message, const QString& value = {})
{
    throw ArabicLanguageFormatError(message, value);
}

// Null means the key is absent, while a JSON null gives a pointer to a null value, so callers that
// accept both test both. The pointer refers into the object and is valid only while that lives
// unchanged.
const Json* arabicMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Text made only of blanks counts as missing, and the result is trimmed.
QString arabicRequiredText(const Json& object, const char* key)
{
    const Json* value = arabicMember(object, key);
    if (!value || !value->is_string())
        failArabicLanguage(QStringLiteral("Missing ") + QLatin1String(key));
    const QString text = fromStd(value->get<std::string>()).trimmed();
    if (text.isEmpty())
        failArabicLanguage(QStringLiteral("Missing ") + QLatin1String(key));
    return text;
}

// Absent and null both become an empty string, but a number or list fails. Unlike required text,
// the result keeps its outer blanks.
QString arabicOptionalText(const Json& object, const char* key)
{
    const Json* value = arabicMember(object, key);
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        failArabicLanguage(QStringLiteral("Expected text for ") + QLatin1String(key));
    return fromStd(value->get<std::string>());
}

const Json& arabicArrayOf(const Json* value, const char* name)
{
    if (!value || !value->is_array())
        failArabicLanguage(QStringLiteral("Expected a list for ") + QLatin1String(name));
    return *value;
}

QUrl arabicSourceLink(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || !url.userInfo().isEmpty())
        failArabicLanguage(QStringLiteral("Invalid source URL"), text);
    return url;
}

ArabicLanguageCategory arabicCategoryNamed(const QString& name)
{
    // The comparison is exact, so "Poetry" with a capital fails.
    static const QList<std::pair<QString, ArabicLanguageCategory>> names{
        {QStringLiteral("grammar"), ArabicLanguageCategory::grammar},
        {QStringLiteral("proverbs"), ArabicLanguageCategory::proverbs},
        {QStringLiteral("wisdom"), ArabicLanguageCategory::wisdom},
        {QStringLiteral("poetry"), ArabicLanguageCategory::poetry},
    };
    for (const auto& [text, value] : names) {
        if (text == name)
            return value;
    }
    failArabicLanguage(QStringLiteral("Unknown value"), name);
}

PoetrySection arabicSectionNamed(const QString& name)
{
    if (name == u"rhyme")
        return PoetrySection::rhyme;
    if (name == u"poets")
        return PoetrySection::poets;
    failArabicLanguage(QStringLiteral("Unknown value"), name);
}

// A layout may only cut the text into parts: the same words in the same order.
QList<ArabicLanguageBlock> arabicReadingLayout(const Json* value, const QString& laidOut)
{
    // An empty result means the passage has no layout, and the entry screen then shows it whole.
    if (!value || value->is_null())
        return {};
    const Json& list = arabicArrayOf(value, "blocks");
    QList<ArabicLanguageBlock> blocks;
    QStringList texts;
    for (const Json& element : list) {
        if (!element.is_object())
            failArabicLanguage(QStringLiteral("Expected an object for block"));
        // The flag has no default: a block that leaves out "example" is rejected rather than taken
        // as false.
        const Json* example = arabicMember(element, "example");
        if (!example || !example->is_boolean())
            failArabicLanguage(QStringLiteral("Block without its kind"));
        const Json* heading = arabicMember(element, "heading");
        const QString headingText = heading && heading->is_string() ? fromStd(heading->get<std::string>()).trimmed() : QString();
        if (headingText.isEmpty())
            failArabicLanguage(QStringLiteral("Missing heading"));
        const Json* text = arabicMember(element, "text");
        const QString body = text && text->is_string() ? fromStd(text->get<std::string>()).trimmed() : QString();
        if (body.isEmpty())
            failArabicLanguage(QStringLiteral("Missing text"));
        blocks.append({headingText, body, example->get<bool>()});
        texts.append(body);
    }
    // Blanks and line breaks are levelled on both sides before comparing. Blocks "a b" and "c"
    // join to "a b c" and match the text "a\nb  c", while "a" and "c b" do not. Headings are left
    // out of the comparison, so they may add words of their own.
    if (!blocks.isEmpty() && texts.join(u' ').simplified() != laidOut.simplified())
        failArabicLanguage(QStringLiteral("Reading layout changes source text"));
    return blocks;
}

ArabicLanguagePassage readArabicPassage(const Json& object)
{
    ArabicLanguagePassage passage;
    const Json* text = arabicMember(object, "text");
    // Trimming only decides whether the passage is empty; the text itself is stored untrimmed.
    if (!text || !text->is_string() || fromStd(text->get<std::string>()).trimmed().isEmpty())
        failArabicLanguage(QStringLiteral("Empty passage"));
    passage.text = fromStd(text->get<std::string>());
    passage.explanation = arabicOptionalText(object, "explanation");
    // Each layout is checked against its own text, so both texts must be filled before these two
    // lines.
    passage.blocks = arabicReadingLayout(arabicMember(object, "blocks"), passage.text);
    passage.explanationBlocks = arabicReadingLayout(arabicMember(object, "explanationBlocks"), passage.explanation);
    return passage;
}

QString arabicSearchKeyOf(const ArabicLanguageEntry& entry)
{
    QStringList parts{entry.title, entry.author};
    if (!entry.biography.isEmpty())
        parts.append(entry.biography);
    for (const ArabicLanguagePassage& passage : entry.passages) {
        parts.append(passage.text);
        parts.append(passage.explanation);
    }
    parts.append(entry.source);
    return ArabicText::normalizeForSearch(parts.join(u' '));
}

ArabicLanguageEntry readArabicEntry(const Json& object, QSet<QString>& seenIds)
{
    const QString id = arabicRequiredText(object, "id");
    const Json* reviewed = arabicMember(object, "reviewedOn");
    // `\z` matches only at the very end, whereas `$` would also accept a line feed after the last
    // digit.
    static const QRegularExpression datePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\z"));
    // Membership has to be read before the insertion, since afterwards every id would look like a
    // duplicate.
    const bool duplicate = seenIds.contains(id);
    seenIds.insert(id);
    if (duplicate || !reviewed || !reviewed->is_string()
        || !datePattern.match(fromStd(reviewed->get<std::string>())).hasMatch())
        failArabicLanguage(QStringLiteral("Unreviewed or duplicate record"), id);

    ArabicLanguageEntry entry;
    entry.category = arabicCategoryNamed(arabicRequiredText(object, "category"));
    for (const Json& element : arabicArrayOf(arabicMember(object, "passages"), "passages")) {
        if (!element.is_object())
            failArabicLanguage(QStringLiteral("Expected an object for passage"));
        entry.passages.append(readArabicPassage(element));
    }
    if (entry.passages.isEmpty())
        failArabicLanguage(QStringLiteral("Empty entry"), id);

    const bool poetry = entry.category == ArabicLanguageCategory::poetry;
    // The rule works both ways: poetry must have both members and the other categories neither.
    // `contains` looks at the key alone, so a proverb with "section": null is rejected too.
    if (object.contains("section") != poetry || object.contains("group") != poetry)
        failArabicLanguage(QStringLiteral("Poetry placement mismatch"), id);

    entry.title = arabicRequiredText(object, "title");
    entry.author = arabicRequiredText(object, "author");
    entry.source = arabicRequiredText(object, "source");
    entry.sourceUrl = arabicSourceLink(arabicRequiredText(object, "sourceUrl"));
    entry.biography = arabicOptionalText(object, "biography");
    // A null link counts as absent. Any other value goes through the required reader, so a number
    // or blank text fails instead of being ignored.
    if (const Json* explanation = arabicMember(object, "explanationUrl"); explanation && !explanation->is_null())
        entry.explanationUrl = arabicSourceLink(arabicRequiredText(object, "explanationUrl"));
    if (poetry) {
        entry.section = arabicSectionNamed(arabicRequiredText(object, "section"));
        entry.group = arabicRequiredText(object, "group");
    }
    // The key is built last because it reads the title, author, biography, passages and source set
    // above.
    entry.searchKey = arabicSearchKeyOf(entry);
    entry.titleKey = ArabicText::normalizeForSearch(entry.title);
    return entry;
}

// With message "Unknown value" and value "prose" this gives "Unknown value: prose".
QString describeArabicFault(const QString& message, const QString& value)
{
    return value.isEmpty() ? message : message + QStringLiteral(": ") + value;
}

} // namespace

ArabicLanguageFormatError::ArabicLanguageFormatError(const QString& message, const QString& value)
    : std::runtime_error(describeArabicFault(message, value).toStdString()), m_message(message), m_value(value)
{
}

ArabicLanguageUnavailable::ArabicLanguageUnavailable()
    : std::runtime_error("ArabicLanguageUnavailable: library/arabic_language.json is not installed")
{
}

QList<ArabicLanguageVerse> ArabicLanguagePassage::verseLines() const
{
    QStringList lines;
    // For "a\n\n b \nc" the lines are a, b and c, giving the verses (a, b) and (c, nothing). Blank
    // lines are dropped before pairing, so they do not shift the halves.
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    QList<ArabicLanguageVerse> verses;
    for (qsizetype i = 0; i < lines.size(); i += 2)
        verses.append({lines[i], i + 1 < lines.size() ? std::optional<QString>(lines[i + 1]) : std::nullopt});
    return verses;
}

QString ArabicLanguageEntry::attributedText() const
{
    QStringList parts{title, author};
    // Empty parts are skipped, since joining them would leave a double gap between paragraphs.
    if (!biography.isEmpty())
        parts.append(biography);
    for (const ArabicLanguagePassage& passage : passages) {
        parts.append(passage.text);
        if (!passage.explanation.isEmpty())
            parts.append(passage.explanation);
    }
    parts.append(source);
    // The encoded form writes Arabic letters in the path as percent codes, so the link stays plain
    // ASCII.
    parts.append(sourceUrl.toString(QUrl::FullyEncoded));
    return parts.join(QStringLiteral("\n\n"));
}

QString ArabicLanguageEntry::quote(const QString& text) const
{
    return QStringList{text, author + QStringLiteral(" — ") + source, sourceUrl.toString(QUrl::FullyEncoded)}.join(
        QStringLiteral("\n\n"));
}

QList<ArabicLanguageEntry> ArabicLanguage::parse(const QByteArray& document)
{
    Json root;
    try {
        root = parseJson(document);
    } catch (const JsonDecodeError& error) {
        // The parser's own error is turned into the format error, so callers handle one type for
        // malformed and for invalid documents.
        failArabicLanguage(QString::fromUtf8(error.what()));
    }
    if (!root.is_object())
        failArabicLanguage(QStringLiteral("Expected an object for catalogue"));
    const Json* schema = arabicMember(root, "schema");
    // Reading the number as a double accepts both 1 and 1.0; 1.5 and the string "1" fail.
    if (!schema || !schema->is_number() || schema->get<double>() != 1)
        failArabicLanguage(QStringLiteral("Invalid schema"));
    // One set serves the whole document, so ids must be unique across categories, not just within
    // one.
    QSet<QString> seenIds;
    QList<ArabicLanguageEntry> entries;
    for (const Json& element : arabicArrayOf(arabicMember(root, "entries"), "entries")) {
        if (!element.is_object())
            failArabicLanguage(QStringLiteral("Expected an object for entry"));
        entries.append(readArabicEntry(element, seenIds));
    }
    if (entries.isEmpty())
        failArabicLanguage(QStringLiteral("Empty catalogue"));
    return entries;
}

// `root` is held by reference across the await, so it must outlive the read. Two loads started
// before the first finishes each read and parse the document, and the later one's list stays
// cached.
QCoro::Task<ArabicLanguageEntries> ArabicLanguage::load(const ContentRoot& root)
{
    if (cache())
        co_return cache();
    const std::optional<QByteArray> bytes = co_await root.read(kContentId);
    if (!bytes)
        throw ArabicLanguageUnavailable();
    // `parse` runs before the assignment, so an exception leaves the cache as it was.
    auto entries = std::make_shared<const QList<ArabicLanguageEntry>>(parse(*bytes));
    cache() = entries;
    co_return entries;
}

void ArabicLanguage::release()
{
    // Only the cache's share is dropped; a caller still holding the pointer keeps its list.
    cache().reset();
}

ArabicLanguageEntries& ArabicLanguage::cache()
{
    // Returned by reference so that `load` and `release` change this one pointer in place.
    static ArabicLanguageEntries entries;
    return entries;
}

} // namespace zorva
