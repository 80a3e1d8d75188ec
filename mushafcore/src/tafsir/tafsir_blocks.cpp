/*
 * Cuts styled spans into blocks, each with an ayah quote, a body or both. One pass over the spans
 * uses the open quote and the last visible character to decide where each span goes.
 */
#include "tafsir/tafsir_blocks.h"

namespace mushafcore {

namespace {

bool isBlankText(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// Where a sentence ends, a quote opens a block of its own.
bool endsSentence(QChar last)
{
    static const QString enders = QStringLiteral(".!\u061F?:\u061B\n");
    // A null character means no text came before, so a quote at the very start opens a block.
    return last.isNull() || enders.contains(last);
}

} // namespace

bool isAyahQuote(const std::optional<TextStyle>& style)
{
    if (!style || !style->color || !style->family)
        return false;
    const QRgb colour = style->color->rgba();
    if (colour != 0xFF008000u && colour != 0xFF6FCF8Eu)
        return false;
    const QString& family = *style->family;
    // The slash matters: a family ending in "/hafs" matches, but "myhafs" does not.
    return family == QLatin1String("hafs") || family.endsWith(QLatin1String("/hafs"));
}

std::vector<TafsirBlock> layoutTafsirSpans(const std::vector<StyledSpan>& spans)
{
    std::vector<TafsirBlock> blocks;
    std::vector<StyledSpan> quote;
    std::vector<StyledSpan> body;
    bool inQuote = false;
    QChar last;
    const auto flush = [&] {
        // A block left empty on both sides by trimming is dropped, so flushing with nothing
        // gathered adds nothing.
        TafsirBlock block{trimSpanEdges(quote), trimSpanEdges(body)};
        if (!block.quote.empty() || !block.body.empty())
            blocks.push_back(std::move(block));
        quote.clear();
        body.clear();
        inQuote = false;
    };
    for (const StyledSpan& span : spans) {
        const QString text = span.text.value_or(QString());
        const bool isQuote = isAyahQuote(span.style);
        if (!isQuote) {
            // Blank text does not close a quote, so quote spans on both sides of it stay together.
            if (inQuote && isBlankText(text)) {
                quote.push_back(span);
            } else {
                inQuote = false;
                body.push_back(span);
            }
        } else if (inQuote) {
            quote.push_back(span);
        } else if (endsSentence(last)) {
            flush();
            inQuote = true;
            quote.push_back(span);
        } else {
            body.push_back(span);
        }
        // Trailing spaces are passed over: after "said: " the colon lets a quote open a block,
        // while after "he said " the quote stays in the body. A blank span changes the last
        // character only if it holds a line break.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        if (end > 0)
            last = text.at(end - 1);
        else if (text.contains(u'\n'))
            last = u'\n';
    }
    flush();
    return blocks;
}

} // namespace mushafcore
