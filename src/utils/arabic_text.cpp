#include "utils/arabic_text.h"

#include "utils/arabic_digits.h"


namespace zorva {

namespace {

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool isDiacritic(char32_t c)
{
    return inRange(c, 0x0610, 0x061A) || inRange(c, 0x064B, 0x065F) || c == 0x0670 || inRange(c, 0x06D6, 0x06DC)
        || inRange(c, 0x06DF, 0x06E8) || inRange(c, 0x06EA, 0x06ED);
}

// Characters that leave no trace in a search key (and do not separate words).
bool isDroppedForSearch(char32_t c)
{
    return inRange(c, 0x064B, 0x0652) || c == 0x0670 || c == 0x0640 || c == 0x0621 || inRange(c, 0x0653, 0x065F)
        || inRange(c, 0x06D6, 0x06ED);
}

// The character written to the search key for c, or 0 when c separates words.
char32_t searchFold(char32_t c)
{
    switch (c) {
    case 0x0622: // alef with madda
    case 0x0623: // alef with hamza above
    case 0x0625: // alef with hamza below
    case 0x0671: // alef wasla
        return 0x0627;
    case 0x0629: // teh marbuta
        return 0x0647;
    case 0x0649: // alef maksura
    case 0x0626: // yeh with hamza
        return 0x064A;
    case 0x0624: // waw with hamza
        return 0x0648;
    default:
        break;
    }
    if (inRange(c, 0x0600, 0x06FF) || inRange(c, U'0', U'9') || inRange(c, U'a', U'z'))
        return c;
    if (inRange(c, U'A', U'Z'))
        return c - U'A' + U'a';
    return 0;
}

// Calls f for each code point of text; a lone surrogate counts as a code point of
// its own, so that nothing is lost or replaced on the way.
template <typename F>
void forEachCodePoint(QStringView text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

void appendCodePoint(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

QString ArabicText::stripDiacritics(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        if (!isDiacritic(c))
            appendCodePoint(out, c);
    });
    return out;
}

QString ArabicText::normalizeForSearch(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool afterSeparator = true; // so leading separators write nothing
    forEachCodePoint(text, [&](char32_t c) {
        if (isDroppedForSearch(c))
            return;
        if (const char32_t folded = searchFold(c)) {
            appendCodePoint(out, folded);
            afterSeparator = false;
        } else {
            if (!afterSeparator)
                out.append(QLatin1Char(' '));
            afterSeparator = true;
        }
    });
    // Only a separator can have left a blank at the end.
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString ArabicText::toLatinDigits(QStringView text)
{
    return westernDigits(text).trimmed();
}

} // namespace zorva
