/*
 * Turns marked-up text into lists of styled spans by three separate routes: an HTML fragment
 * parsed with libxml2, plain text with bracket and quote conventions, and notes with @ marks and
 * braces. The HTML route walks the parsed tree depth first, handing each node the style inherited
 * from its parent and appending to one output list, so spans come out in reading order. The first
 * two routes share the regular-expression run finder and paint whatever lies between runs as
 * ordinary text. The helpers at the end work on finished lists: trimming whitespace, cutting at
 * line ends and writing HTML.
 */
#include "quran/render/text_markup.h"

#include "core/l10n/reader_l10n.h"

#include <QRegularExpression>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <memory>

namespace mushafcore {

namespace {

const QString kHafs = QStringLiteral("hafs");
const QString kNaskh = QStringLiteral("naskh");

StyledSpan textSpan(const QString& text, std::optional<TextStyle> style)
{
    StyledSpan span;
    span.text = text;
    span.style = std::move(style);
    return span;
}

TextStyle colourStyle(const QColor& colour, std::optional<QString> family = std::nullopt)
{
    TextStyle style;
    style.color = colour;
    style.family = std::move(family);
    return style;
}

struct Run {
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

// Collects the matches of each pattern separately and then sorts them by start, so runs of
// different kinds can overlap in the result. Callers must walk them with a cursor and skip a run
// that starts before it, which keeps the outer run and drops those nested in it. The dot in these
// patterns does not match a line end, so a run stays within one line.
std::vector<Run> runsOf(const QString& text, std::initializer_list<const char*> patterns)
{
    std::vector<Run> runs;
    for (const char* pattern : patterns) {
        const QRegularExpression expression(QString::fromUtf8(pattern));
        auto it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            runs.push_back(Run{match.capturedStart(), match.capturedEnd(), match.captured(0)});
        }
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    return runs;
}

// True when an opening mark has a closing one somewhere after it; the two need not stand at the
// edges of the run.
bool hasPair(const QString& run, QChar open, QChar close)
{
    const qsizetype at = run.indexOf(open);
    return at >= 0 && run.indexOf(close, at + 1) > at;
}

// Tests a single UTF-16 unit. The list also holds U+FEFF, which QChar::isSpace does not count as
// space.
bool isUnicodeWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A)
        || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

// Holds the output list for one conversion. An absent inherited style means that no paragraph,
// grade or bold element surrounds the node, which is different from a style with no properties
// set.
struct HtmlConverter {
    bool isDark;
    QColor plain;
    std::vector<StyledSpan> out;

    TextStyle plainStyle() const { return colourStyle(plain); }
    TextStyle quranStyle() const { return colourStyle(MarkupColours::quran(isDark), kHafs); }

    void children(xmlNode* node, const std::optional<TextStyle>& style)
    {
        for (xmlNode* child = node->children; child; child = child->next)
            parseNode(child, style);
    }

    // Adds to an inherited style but does not start one: without a surrounding style the result
    // stays empty and the text falls back to the plain colour in parseText.
    std::optional<TextStyle> over(const std::optional<TextStyle>& style, const TextStyle& added) const
    {
        if (!style)
            return std::nullopt;
        return style->merged(added);
    }

    void parseNode(xmlNode* node, const std::optional<TextStyle>& style)
    {
        if (node->type == XML_TEXT_NODE) {
            parseText(QString::fromUtf8(reinterpret_cast<const char*>(node->content)), style);
            return;
        }
        // Comments and other nodes that are neither text nor elements are dropped together with
        // their content.
        if (node->type != XML_ELEMENT_NODE)
            return;
        const QString tag = QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower();
        if (tag == QLatin1String("br")) {
            out.push_back(textSpan(QStringLiteral("\n"), style ? style : std::optional<TextStyle>(plainStyle())));
        } else if (tag == QLatin1String("qpc-hafs")) {
            children(node, over(style, quranStyle()));
        } else if (tag == QLatin1String("p")) {
            // A paragraph starts a style even when none is inherited, which is what lets classes
            // inside it take effect. Only the colour is reset to plain; an inherited weight,
            // family or size stays.
            const TextStyle paragraph = style ? style->merged(plainStyle()) : plainStyle();
            children(node, paragraph);
            // Looks at the last span of the whole output, not just of this paragraph. An empty
            // paragraph after a finished one therefore adds no second line end.
            const bool endsWithBreak = !out.empty() && out.back().text && out.back().text->endsWith(u'\n');
            if (!endsWithBreak)
                out.push_back(textSpan(QStringLiteral("\n"), paragraph));
        } else if (tag == QLatin1String("span")) {
            QStringList classes;
            // xmlGetProp returns an allocated copy that the caller owns, so it is freed once the
            // class names have been copied into the list.
            if (xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("class"))) {
                classes = QString::fromUtf8(reinterpret_cast<const char*>(value)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                xmlFree(value);
            }
            const auto has = [&classes](const char* name) { return classes.contains(QLatin1String(name)); };
            // A grade is tested before the other classes and takes effect even without an
            // inherited style. Its size is relative: 0.8 * 16 = 12.8 at first, and 0.8 * 12.8 =
            // 10.24 for a grade nested in a grade.
            if (has("grade")) {
                TextStyle grade = colourStyle(MarkupColours::grade(isDark));
                grade.weight = 600;
                grade.fontSize = 0.8 * (style && style->fontSize ? *style->fontSize : 16);
                children(node, style.value_or(TextStyle{}).merged(grade));
                return;
            }
            // The first matching class wins, so an element with both c5 and c1 gets the quran
            // colour. A span with none of these classes goes back to the plain colour.
            TextStyle chosen = plainStyle();
            if (has("c5"))
                chosen = colourStyle(MarkupColours::quran(isDark));
            else if (has("qpc-hafs"))
                chosen = quranStyle();
            else if (has("c4") || has("c2"))
                chosen = colourStyle(MarkupColours::note(isDark));
            else if (has("c1"))
                chosen = colourStyle(MarkupColours::emphasis(isDark));
            else if (has("book-ayah"))
                chosen = quranStyle();
            children(node, over(style, chosen));
        } else if (tag == QLatin1String("strong") || tag == QLatin1String("b")) {
            // Bold also starts a style of its own. Outside a paragraph its text then carries a
            // weight but no colour, since the plain fallback applies only where there is no style
            // at all.
            TextStyle bold;
            bold.weight = 800;
            children(node, style.value_or(TextStyle{}).merged(bold));
        } else {
            children(node, over(style, plainStyle()));
        }
    }

    void parseText(QString text, const std::optional<TextStyle>& style)
    {
        // Trimming drops the spaces at the node's edges, and the last replacement below puts one
        // back at the end, so neighbouring nodes do not run together: "a" becomes "a ". A node of
        // whitespace alone ends as an empty span.
        text = text.trimmed();
        static const QRegularExpression spaceQuote(QStringLiteral("\\s\""));
        static const QRegularExpression quoteSpace(QStringLiteral("\"\\s"));
        // A comma directly followed by text gets a space, so "a,b" becomes "a, b".
        static const QRegularExpression comma(QStringLiteral(",(?=\\S)"));
        // Real elements have been taken out by the parser, so this catches tags that arrive as
        // text, such as ones written with escaped angle brackets.
        static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
        static const QRegularExpression end(QStringLiteral("(?<=\\S)(?=<|$)"));
        text.replace(spaceQuote, QStringLiteral(" \""));
        text.replace(quoteSpace, QStringLiteral("\" "));
        text.replace(comma, QStringLiteral(", "));
        text.replace(tags, QStringLiteral(" "));
        text.replace(end, QStringLiteral(" "));
        const std::optional<TextStyle> base = style ? style : std::optional<TextStyle>(plainStyle());
        const std::vector<Run> runs = runsOf(text, {"\\{(.*?)\\}", "\\((.*?)\\)", "\\[(.*?)\\]", "\\-(.*?)\\-", "«(.*?)»"});
        if (runs.empty()) {
            out.push_back(textSpan(text, base));
            return;
        }
        qsizetype cursor = 0;
        for (const Run& run : runs) {
            // The run lies inside one already written. In "x [a {b} c] y" the square run goes from
            // 2 to 11 and moves the cursor to 11, so the brace run starting at 5 is passed over.
            if (run.start < cursor)
                continue;
            if (run.start > cursor)
                out.push_back(textSpan(text.mid(cursor, run.start - cursor), base));
            // A pair anywhere in the run decides, so square brackets around a brace pair count as
            // a quotation. Other runs get the note colour.
            const bool quran = hasPair(run.text, u'{', u'}') || hasPair(run.text, u'(', u')');
            out.push_back(textSpan(run.text, style.value_or(TextStyle{}).merged(
                                                 quran ? quranStyle() : colourStyle(MarkupColours::note(isDark)))));
            cursor = run.end;
        }
        if (cursor < text.size())
            out.push_back(textSpan(text.mid(cursor), base));
    }
};

} // namespace

// An unset property in the argument means keep, so merging can replace a property but cannot clear
// one.
TextStyle TextStyle::merged(const TextStyle& over) const
{
    TextStyle result = *this;
    if (over.color)
        result.color = over.color;
    if (over.family)
        result.family = over.family;
    if (over.weight)
        result.weight = over.weight;
    if (over.fontSize)
        result.fontSize = over.fontSize;
    return result;
}

std::vector<StyledSpan> toStyledText(const QString& html, bool isDark, const QColor& plain)
{
    HtmlConverter converter{isDark, plain, {}};
    // The fragment goes into a body of its own, as a browser parses a fragment.
    const QByteArray bytes = QByteArrayLiteral("<html><body>") + html.toUtf8() + QByteArrayLiteral("</body></html>");
    // The document owns the nodes, so it must outlive the walk; the spans hold copies of the text.
    // The options silence parser messages about loose markup and forbid network access.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> document(
        htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    if (!document)
        return {};
    xmlNode* body = nullptr;
    if (xmlNode* root = xmlDocGetRootElement(document.get())) {
        for (xmlNode* node = root->children; node && !body; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>("body")) == 0)
                body = node;
        }
    }
    if (!body)
        return {};
    // The walk starts without a style, so text directly in the body takes the plain colour
    // whatever its class, except inside a grade or bold element.
    converter.children(body, std::nullopt);
    return std::move(converter.out);
}

std::vector<StyledSpan> customTextSpans(const QString& input)
{
    std::vector<StyledSpan> spans;
    if (input.isEmpty())
        return spans;
    QString text = input;
    // Matches a full stop or colon with the spaces after it, unless a closing square bracket
    // follows with no opening one before it, which means the mark is inside brackets. In "a. [b.
    // c]" only the first stop matches.
    static const QRegularExpression sentence(QStringLiteral("(\\.|\\:)(?![^\\[]*\\])\\s*"));
    {
        QString broken;
        qsizetype last = 0;
        auto it = sentence.globalMatch(input);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // The line end goes after the matched spaces, so "a. b" becomes "a. " and "b" on two
            // lines. Runs are searched in this broken text, so their positions refer to it and not
            // to the input.
            broken += input.mid(last, match.capturedEnd() - last) + u'\n';
            last = match.capturedEnd();
        }
        text = broken + input.mid(last);
    }
    qsizetype cursor = 0;
    for (const Run& run : runsOf(text, {"\"(.*?)\"", "\\{(.*?)\\}", "\\((.*?)\\)", "\\[(.*?)\\]", "\\-(.*?)\\-"})) {
        if (run.start < cursor)
            continue;
        if (run.start > cursor)
            spans.push_back(textSpan(text.mid(cursor, run.start - cursor), std::nullopt));
        TextStyle style;
        // Braces or parentheses are tested first and win over a surrounding quote. What is left
        // after the second test is a quoted run. The colours equal the light values of
        // MarkupColours, as no darkness is passed in.
        if (hasPair(run.text, u'{', u'}') || hasPair(run.text, u'(', u')'))
            style = colourStyle(QColor(0xFF008000u), kHafs);
        else if (hasPair(run.text, u'[', u']') || run.text.startsWith(u'-'))
            style = colourStyle(QColor(0xFF814714u));
        else
            style = colourStyle(QColor(0xFFA24308u), kNaskh);
        spans.push_back(textSpan(run.text, style));
        cursor = run.end;
    }
    if (cursor < text.size())
        spans.push_back(textSpan(text.mid(cursor), std::nullopt));
    return spans;
}

// Returns a root that holds the base style, with the text in its children; only empty input gives
// the root a text of its own. Children are flat, and marks inside a marked part are kept as
// ordinary characters.
StyledSpan buildMarkedContentSpan(const TextStyle& style, const QString& input)
{
    StyledSpan root;
    root.style = style;
    if (input.isEmpty()) {
        root.text = QString();
        return root;
    }
    QString content = input;
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanks(QStringLiteral("[ \\t]{2,}"));
    content.replace(br, QStringLiteral(" "));
    content.remove(QStringLiteral("&quot;"));
    content.replace(u'\n', u' ');
    content.replace(u'\r', u' ');
    // Must come after the line ends were turned into spaces, or the ones added here would be lost.
    // The next step collapses spaces and tabs only, so they survive it too.
    content.replace(QStringLiteral("---{عند الوصل}---"), QStringLiteral("\n---{عند الوصل}---\n"));
    content.replace(blanks, QStringLiteral(" "));

    // Gold parts set just colour and weight, leaving the size to the root's style.
    TextStyle gold = colourStyle(MarkupColours::kGold);
    gold.weight = 700;
    TextStyle goldHafs = gold;
    goldHafs.family = kHafs;
    const TextStyle hafs = style.merged(TextStyle{std::nullopt, kHafs, std::nullopt, std::nullopt});
    const auto add = [&root](const QString& text, const TextStyle& s) { root.children.push_back(textSpan(text, s)); };

    qsizetype cursor = 0;
    while (cursor < content.size()) {
        qsizetype next = -1;
        QChar which;
        // Finds the nearest opening mark of the three from the cursor on.
        for (QChar c : {QChar(u'@'), QChar(u'{'), QChar(u'(')}) {
            const qsizetype at = content.indexOf(c, cursor);
            if (at >= 0 && (next < 0 || at < next)) {
                next = at;
                which = c;
            }
        }
        if (next < 0) {
            add(content.mid(cursor), style);
            break;
        }
        if (next > cursor)
            add(content.mid(cursor, next - cursor), style);
        const QChar close = which == u'@' ? u'/' : (which == u'{' ? u'}' : u')');
        const qsizetype closing = content.indexOf(close, next + 1);
        // An unclosed mark ends the parsing: in "a @b (c)" the whole of "@b (c)" stays in the base
        // style, the parentheses included.
        if (closing < 0) {
            add(content.mid(next), style);
            break;
        }
        const QString inside = content.mid(next + 1, closing - next - 1);
        cursor = closing + 1;
        if (which == u'@') {
            if (!inside.isEmpty())
                add(inside, gold);
            // The closing slash is not shown, so a space stands in for it unless one already
            // follows. At the end of the content the space is added as well.
            if (cursor >= content.size() || !content.at(cursor).isSpace())
                add(QStringLiteral(" "), style);
        } else if (which == u'{') {
            // The ornate parentheses are not mirrored in right-to-left text, so U+FD3F comes first
            // to open the quotation. They keep the base colour and take the hafs family, while the
            // inside is gold.
            add(QStringLiteral("\uFD3F"), hafs);
            if (!inside.isEmpty())
                add(inside, goldHafs);
            add(QStringLiteral("\uFD3E"), hafs);
        } else {
            add(QStringLiteral("("), style);
            if (!inside.isEmpty())
                add(inside, gold);
            add(QStringLiteral(")"), style);
        }
    }
    return root;
}

StyledSpan spanWithText(const StyledSpan& span, const QString& text)
{
    StyledSpan copy = span;
    copy.text = text;
    return copy;
}

// Children are written inside the parent's span element, so a property they leave unset is
// inherited from it. A span with no style properties adds no element.
QString styledSpanHtml(const StyledSpan& span)
{
    QStringList css;
    if (span.style) {
        if (span.style->color)
            css << QStringLiteral("color:%1").arg(span.style->color->name());
        if (span.style->weight)
            css << QStringLiteral("font-weight:%1").arg(*span.style->weight);
        // Keeps the part of the family name after the last slash. Single quotes are used because
        // the style attribute itself stands in double ones.
        if (span.style->family)
            css << QStringLiteral("font-family:'%1'").arg(qlFontFamily(span.style->family->section(u'/', -1)));
        if (span.style->fontSize)
            css << QStringLiteral("font-size:%1px").arg(*span.style->fontSize);
    }
    // Escaping comes before the line ends are replaced, or the break tags would be escaped too.
    QString inner = span.text ? span.text->toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>")) : QString();
    for (const StyledSpan& child : span.children)
        inner += styledSpanHtml(child);
    // Filling both places in one call keeps a "%1" in the text from being taken for a place to
    // fill.
    return css.isEmpty() ? inner : QStringLiteral("<span style=\"%1\">%2</span>").arg(css.join(u';'), inner);
}

std::vector<StyledSpan> trimSpanEdges(const std::vector<StyledSpan>& input)
{
    std::vector<StyledSpan> spans = input;
    const auto allWhite = [](const QString& text) { return std::all_of(text.begin(), text.end(), isUnicodeWhitespace); };
    // An empty text counts as white and is removed as well. A span without text or with children
    // ends the removal, since its children may hold something visible.
    while (!spans.empty() && spans.front().text && spans.front().children.empty() && allWhite(*spans.front().text))
        spans.erase(spans.begin());
    // The first span left can still begin with spaces. One with children keeps its place even if
    // its own text becomes empty.
    if (!spans.empty() && spans.front().text) {
        const QString& text = *spans.front().text;
        qsizetype i = 0;
        while (i < text.size() && isUnicodeWhitespace(text.at(i)))
            ++i;
        if (i > 0)
            spans.front() = spanWithText(spans.front(), text.mid(i));
    }
    while (!spans.empty() && spans.back().text && spans.back().children.empty() && allWhite(*spans.back().text))
        spans.pop_back();
    if (!spans.empty() && spans.back().text) {
        const QString& text = *spans.back().text;
        qsizetype end = text.size();
        while (end > 0 && isUnicodeWhitespace(text.at(end - 1)))
            --end;
        if (end < text.size())
            spans.back() = spanWithText(spans.back(), text.left(end));
    }
    return spans;
}

std::vector<std::vector<StyledSpan>> splitSpansIntoParagraphs(const std::vector<StyledSpan>& spans)
{
    std::vector<std::vector<StyledSpan>> paragraphs;
    std::vector<StyledSpan> current;
    // Ends the current paragraph. One that trims down to nothing is not stored, so repeated line
    // ends leave no empty paragraphs.
    const auto close = [&] {
        std::vector<StyledSpan> trimmed = trimSpanEdges(current);
        if (!trimmed.empty())
            paragraphs.push_back(std::move(trimmed));
        current.clear();
    };
    for (const StyledSpan& span : spans) {
        // Spans with children are not cut, even where their text holds a line end; they go whole
        // into the current paragraph.
        if (!span.text || !span.children.empty() || !span.text->contains(u'\n')) {
            current.push_back(span);
            continue;
        }
        // "one\n\ntwo" gives the pieces "one", "" and "two". The paragraph is closed before the
        // second and the third, and the empty middle one is dropped, which leaves two paragraphs.
        // Each piece keeps the style of the span it came from.
        const QStringList pieces = span.text->split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                close();
            if (!pieces[i].isEmpty())
                current.push_back(spanWithText(span, pieces[i]));
        }
    }
    close();
    return paragraphs;
}

} // namespace mushafcore
