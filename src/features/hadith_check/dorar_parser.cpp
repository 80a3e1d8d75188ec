/*
 * Reads the site's answers: it parses their HTML leniently with libxml2 and cuts labelled text
 * into fields. results() takes the search answer, resultIds() the search page and fullMatn() a
 * copy page. Results and ids meet through DorarHadith::matchKey, so both sides have to cut and
 * clean their fields alike, which between() does for both. A label that is not found leaves its
 * field empty. Calls share nothing but constant label lists and patterns.
 */
#include "features/hadith_check/dorar_parser.h"

#include "utils/json.h"

#include <QRegularExpression>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>

namespace zorva::dorar_parser {

namespace {

// The order is part of the contract: fromInfoText and metaKey pick labels by position, and
// copyTextLabels takes the first five, so the takhrij label must stay last.
const QStringList& resultLabels()
{
    static const QStringList labels{QStringLiteral("الراوي"),          QStringLiteral("المحدث"),
                                    QStringLiteral("المصدر"),          QStringLiteral("الصفحة أو الرقم"),
                                    QStringLiteral("خلاصة حكم المحدث"), QStringLiteral("التخريج")};
    return labels;
}

const QStringList& copyTextLabels()
{
    static const QStringList labels = resultLabels().mid(0, 5);
    return labels;
}

// The colon, plain or full-width, is required, so the same word inside running text does not count
// as a label. The Unicode option lets \s match a no-break space before the colon.
QRegularExpression labelPattern(const QString& label)
{
    return QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("\\s*[:：]"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// A parsed HTML document that frees itself.
struct DorarDocFree {
    void operator()(htmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DorarDoc = std::unique_ptr<xmlDoc, DorarDocFree>;

// The encoding is named because the bytes are UTF-8 whatever charset the page declares. The result
// may be null, which eachDorarElement treats as a document without elements.
DorarDoc parseDorarHtml(const QString& html)
{
    const QByteArray bytes = html.toUtf8();
    return DorarDoc(htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                   HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
}

// Every element under `node`, in document order.
void eachDorarElement(xmlNodePtr node, const std::function<void(xmlNodePtr)>& visit)
{
    // An element is visited before its children. resultIds depends on this order to pair a copy
    // text with the link after it.
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            visit(child);
            eachDorarElement(child, visit);
        }
    }
}

void eachDorarElement(const DorarDoc& doc, const std::function<void(xmlNodePtr)>& visit)
{
    if (!doc)
        return;
    // Top-level nodes can include a document type or comments, which the type check passes over.
    for (xmlNodePtr child = doc->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) {
            visit(child);
            eachDorarElement(child, visit);
        }
}

// Keeps a missing attribute (none) apart from an empty one. libxml2 hands out a copy here, which
// has to go back through xmlFree.
std::optional<QString> dorarAttribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Joins the text of all descendants, so markup inside a wording does not cut it short.
QString dorarTextContent(xmlNodePtr node)
{
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Compares whole class names: an element of class "hadith-info" must not count as "hadith", or
// results() would take details for wordings.
bool hasDorarClass(xmlNodePtr node, QStringView name)
{
    const std::optional<QString> classes = dorarAttribute(node, "class");
    if (!classes)
        return false;
    for (QStringView word : QStringView(*classes).split(QChar(u' '), Qt::SkipEmptyParts))
        if (word.trimmed() == name)
            return true;
    return false;
}

bool isDorarTag(xmlNodePtr node, const char* tag)
{
    return node->name && qstricmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

DorarHadith fromInfoText(const QString& wording, const QString& info)
{
    const QStringList& labels = resultLabels();
    DorarHadith hadith;
    hadith.text = wording;
    hadith.narrator = between(info, labels[0], labels);
    hadith.scholar = between(info, labels[1], labels);
    hadith.source = between(info, labels[2], labels);
    hadith.pageNumber = between(info, labels[3], labels);
    hadith.ruling = between(info, labels[4], labels);
    hadith.takhrij = between(info, labels[5], labels);
    return hadith;
}

// Builds the match key from a link's copy text. Tags, pipes and brackets become spaces first;
// otherwise "[المحدث: scholar0] |" would give the scholar as "scholar0] |" and miss the key of the
// search answer.
std::optional<QString> metaKey(QString copyText)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    copyText.replace(tag, QStringLiteral(" "));
    for (const QChar c : {QChar(u'|'), QChar(u'['), QChar(u']')})
        copyText.replace(c, QChar(u' '));
    const QStringList& labels = copyTextLabels();
    DorarHadith keyed;
    keyed.scholar = between(copyText, labels[1], labels);
    keyed.source = between(copyText, labels[2], labels);
    keyed.pageNumber = between(copyText, labels[3], labels);
    // A scholar alone does not identify a result, since several results of the same scholar would
    // then share one key.
    if (keyed.source.isEmpty() && keyed.pageNumber.isEmpty())
        return std::nullopt;
    return keyed.matchKey();
}

QString jsonValueAsText(const Json& value)
{
    if (value.is_string())
        return fromStd(value.get<std::string>());
    return fromStd(value.dump());
}

} // namespace

// Folds white space, no-break spaces included, and drops separators at the front: " | : a  b"
// becomes "a b". Separators at the end stay.
QString clean(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression lead(QStringLiteral("^[|\\-–—:\\s]+"), QRegularExpression::UseUnicodePropertiesOption);
    QString t = text;
    t.replace(QChar(0x00A0), QChar(u' '));
    t = t.replace(spaces, QStringLiteral(" ")).trimmed();
    return t.remove(lead).trimmed();
}

// The dash is required and the digits are not: "12 - text" becomes "text", while "12 text" is left
// alone.
QString stripOrdinal(const QString& text)
{
    static const QRegularExpression ordinal(QStringLiteral("^\\s*[0-9٠-٩]*\\s*[-–—]\\s*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString t = text;
    const QRegularExpressionMatch m = ordinal.match(t);
    if (m.hasMatch())
        t.remove(m.capturedStart(), m.capturedLength());
    return t.trimmed();
}

namespace {

// The first match of `label` at or after `from` that is not the tail of a longer
// label of the list ("المحدث" inside "خلاصة حكم المحدث"): the site's labels may come
// in any order, and the ruling's label must not stand for the scholar's.
QRegularExpressionMatch labelMatch(const QString& text, const QString& label, const QStringList& labels,
                                   qsizetype from)
{
    const QRegularExpression pattern = labelPattern(label);
    // After a rejected match the search resumes one character further on, so a genuine label later
    // in the text is still found.
    for (QRegularExpressionMatch m = pattern.match(text, from); m.hasMatch();
         m = pattern.match(text, m.capturedStart() + 1)) {
        bool inner = false;
        for (const QString& longer : labels) {
            if (longer == label || !longer.endsWith(label))
                continue;
            // Length of the part before the shared ending: 16 - 6 = 10 for "خلاصة حكم المحدث" and
            // "المحدث". A match at 25 is rejected when characters 15 to 24 equal that part. The
            // test on the start keeps the position from going negative.
            const qsizetype head = longer.size() - label.size();
            if (m.capturedStart() >= head && QStringView(text).mid(m.capturedStart() - head, head) == QStringView(longer).left(head))
                inner = true;
        }
        if (!inner)
            return m;
    }
    return {};
}

} // namespace

// Takes the text from the label's colon up to the nearest other label after it, or to the end of
// the text. For "المصدر: book الصفحة أو الرقم: 0" the source is "book". An absent label gives an
// empty string.
QString between(const QString& text, const QString& label, const QStringList& labels)
{
    const QRegularExpressionMatch found = labelMatch(text, label, labels, 0);
    if (!found.hasMatch())
        return {};
    const qsizetype start = found.capturedEnd();
    qsizetype end = text.size();
    for (const QString& other : labels) {
        if (other == label)
            continue;
        // Looks only past the label, and the smallest start wins, because the list's order need
        // not be the order in the text.
        const QRegularExpressionMatch next = labelMatch(text, other, labels, start);
        if (next.hasMatch() && next.capturedStart() < end)
            end = next.capturedStart();
    }
    return clean(text.mid(start, end - start));
}

bool looksBlocked(const QString& body)
{
    // The marks below are matched against lowered text, so each must be written in lower case.
    const QString lower = body.toLower();
    for (const char* mark : {"attention required", "you have been blocked", "cf-error", "enable cookies",
                             "cdn-cgi/challenge"})
        if (lower.contains(QLatin1String(mark)))
            return true;
    return false;
}

QString extractHtml(const QString& body)
{
    const QString lead = body.trimmed();
    // Anything that does not open like JSON is taken as HTML unchanged. Text that does, but fails
    // to parse or is not an object, yields nothing, which results() reports as no results.
    if (!lead.startsWith(u'{') && !lead.startsWith(u'['))
        return body;
    const std::optional<Json> decoded = tryParseJson(body.toUtf8());
    if (!decoded || !decoded->is_object())
        return {};
    const Json& object = *decoded;
    // When ahadith holds no usable string, control falls through to a result key at the top level.
    if (const auto a = object.find("ahadith"); a != object.end()) {
        if (a->is_object()) {
            if (const auto r = a->find("result"); r != a->end() && r->is_string())
                return fromStd(r->get<std::string>());
        } else if (a->is_string()) {
            return fromStd(a->get<std::string>());
        }
    }
    if (const auto r = object.find("result"); r != object.end() && r->is_string())
        return fromStd(r->get<std::string>());
    return {};
}

QList<DorarHadith> results(const QString& body)
{
    const QString html = extractHtml(body);
    if (html.trimmed().isEmpty())
        return {};
    // The node pointers collected below point into this document, so it has to stay alive until
    // the loop is done.
    const DorarDoc doc = parseDorarHtml(html);
    QList<xmlNodePtr> wordings;
    QList<xmlNodePtr> infos;
    eachDorarElement(doc, [&](xmlNodePtr node) {
        if (hasDorarClass(node, u"hadith"))
            wordings.append(node);
        if (hasDorarClass(node, u"hadith-info"))
            infos.append(node);
    });
    QList<DorarHadith> found;
    for (qsizetype i = 0; i < wordings.size(); ++i) {
        // Cleaning comes first so that the ordinal pattern meets plain single spaces.
        const QString wording = stripOrdinal(clean(dorarTextContent(wordings[i])));
        QString info;
        // Wordings and details are paired by position. A wording beyond the last details element
        // falls back on its parent's whole text, from which between() picks the labelled parts.
        if (i < infos.size())
            info = dorarTextContent(infos[i]);
        else if (xmlNodePtr parent = wordings[i]->parent; parent && parent->type == XML_ELEMENT_NODE)
            info = dorarTextContent(parent);
        found.append(fromInfoText(wording, clean(info)));
    }
    return found;
}

QHash<QString, QString> resultIds(const QString& searchPage)
{
    const DorarDoc doc = parseDorarHtml(searchPage);
    QHash<QString, QString> ids;
    // The latest copy text not yet claimed by a link; a newer one replaces it.
    std::optional<QString> pending;
    eachDorarElement(doc, [&](xmlNodePtr node) {
        if (const std::optional<QString> copy = dorarAttribute(node, "data-clipboard-text")) {
            pending = copy;
            return;
        }
        if (!isDorarTag(node, "a"))
            return;
        const std::optional<QString> tag = dorarAttribute(node, "tag");
        const std::optional<QString> href = dorarAttribute(node, "href");
        // Links that do not qualify leave the pending text in place for a later one.
        if (!tag || !href || !href->contains(QStringLiteral("/h/")) || !pending)
            return;
        const QString id = tag->trimmed();
        const std::optional<QString> key = metaKey(*pending);
        // The first id for a key stays; later results with the same key do not overwrite it.
        if (!id.isEmpty() && key && !ids.contains(*key))
            ids.insert(*key, id);
        // Cleared even when no key came out, so the next link cannot claim this result's text.
        pending.reset();
    });
    return ids;
}

QString fullMatn(const QString& body)
{
    const QString trimmed = body.trimmed();
    // The limit counts UTF-16 units of the untrimmed body; 15000 still passes.
    if (trimmed.isEmpty() || body.size() > 15000)
        return {};
    QString text;
    // A page that only looks like JSON (broken, or not the shape the site sends)
    // is read as the HTML page it then is.
    if (trimmed.startsWith(u'"') || trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        const std::optional<Json> decoded = tryParseJson(trimmed.toUtf8());
        if (decoded && decoded->is_string()) {
            text = fromStd(decoded->get<std::string>());
        } else if (decoded && decoded->is_object()) {
            // The first key present in this order decides, even if its value is empty.
            for (const char* key : {"text", "hadith", "matn", "result"})
                if (const auto v = decoded->find(key); v != decoded->end()) {
                    text = jsonValueAsText(*v);
                    break;
                }
        }
    }
    // Also reached by valid JSON that gave no text, such as an array or an object without those
    // keys.
    if (text.isEmpty()) {
        const DorarDoc doc = parseDorarHtml(body);
        eachDorarElement(doc, [&](xmlNodePtr node) {
            // The emptiness test makes the first body with text win. Reading the body alone keeps
            // the page's title out of the wording.
            if (text.isEmpty() && isDorarTag(node, "body"))
                text = dorarTextContent(node);
        });
    }
    return cleanCopyMatn(text);
}

QString cleanCopyMatn(const QString& text)
{
    // Matches a literal backslash followed by n, or by u and four hex digits: escapes that were
    // never decoded. Such text is dropped whole.
    static const QRegularExpression escapes(QStringLiteral("\\\\u[0-9a-fA-F]{4}|\\\\n"));
    QString t = clean(text);
    if (t.contains(escapes))
        return {};
    // These phrases belong to the site's own menus and information pages, so one of them rejects
    // the entire text and does not merely shorten it.
    for (const char16_t* phrase : {u"التعريف بالموقع", u"لجنة الإشراف", u"تطبيقات الجوال", u"موسوعة التفسير",
                                   u"الموسوعة الحديثية", u"اتصل بنا"})
        if (t.contains(QString::fromUtf16(phrase)))
            return {};
    // The ruling's label comes before المحدث, which is its ending; the other way round, the cut
    // would leave "خلاصة حكم" behind on the wording.
    for (const char16_t* marker : {u"خلاصة حكم المحدث:", u"الراوي:", u"المحدث:", u"المصدر:", u"موقع الدرر"}) {
        const qsizetype at = t.indexOf(QString::fromUtf16(marker));
        // Cuts only when at least 41 characters stand before the marker: one found at 41 is cut
        // off with all that follows, one at 40 stays in the text.
        if (at >= 41)
            t = t.left(at).trimmed();
    }
    return stripOrdinal(t);
}

} // namespace zorva::dorar_parser
