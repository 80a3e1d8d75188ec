#include "features/prayer_mushaf/services/arabic_matching.h"

namespace zorva {

namespace {

// The letter a code point stands for in the matching form, or 0 when it is dropped.
char16_t matchingLetterOf(char32_t c)
{
    switch (c) {
    case 0x0621: // hamza on its own
    case 0x0640: // tatweel
    case 0x0670: // superscript alef
        return 0;
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        return 0x0627;
    case 0x0624:
        return 0x0648;
    case 0x0626:
    case 0x0649:
        return 0x064A;
    case 0x0629:
        return 0x0647;
    default:
        break;
    }
    if ((c >= 0x0627 && c <= 0x063F) || (c >= 0x0641 && c <= 0x064A))
        return char16_t(c);
    // Vowel signs, Quranic annotation marks, other scripts, digits and spaces.
    return 0;
}

} // namespace

QString normalizeArabic(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Every kept letter lies in the basic plane; a surrogate pair is dropped whole.
    for (char32_t c : text.toUcs4()) {
        if (const char16_t letter = matchingLetterOf(c))
            out.append(QChar(letter));
    }
    return out;
}

QStringList splitAtWhiteSpace(QStringView text)
{
    QStringList pieces;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            pieces.append(text.mid(start, i - start).toString());
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

QStringList tokenizeArabic(QStringView text)
{
    QStringList words;
    for (const QString& piece : splitAtWhiteSpace(text)) {
        QString word = normalizeArabic(piece);
        if (!word.isEmpty())
            words.append(std::move(word));
    }
    return words;
}

} // namespace zorva
