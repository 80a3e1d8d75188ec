/*
 * Checks an author name by reducing it to bare folded letters and then looking for the product
 * name in what is left. CardAuthor::reason first measures the raw name, then authorWords cuts it
 * at blanks, normalises each part and joins neighbours that spell the product name together. The
 * remainder around a found name decides the result: an app word makes it reserved, a piece of two
 * or more letters makes it a person's name, and nothing else asks for a full name. The word tables
 * pass through the same normalize as the input, so any change to the folding applies to both
 * sides.
 */
#include "features/cards/card_author.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace zorva {

namespace {

// The product name as it is written in Arabic (two spellings), Latin, Cyrillic,
// Bengali, Devanagari, Ethiopic, Hangul and Chinese script.
constexpr std::array<const char16_t*, 9> kAuthorProductSpellings = {
    u"زورفا", u"زاورفا", u"zorva", u"зорва", u"জোরভা", u"जोर्वा", u"ዞርቫ", u"조르바", u"佐尔瓦",
};

// Words that make a name an organisation's ("app", "team", "official", "support"...),
// in the languages the product's users write.
constexpr std::array<const char16_t*, 50> kAuthorAppWords = {
    u"تطبيق", u"برنامج", u"فريق", u"إدارة", u"رسمي", u"رسمية", u"دعم", u"مشرف", u"أدمن", u"برنامه",
    u"اپلیکیشن", u"تیم", u"رسمی", u"پشتیبانی", u"ایپ", u"ٹیم", u"سرکاری", u"app", u"application", u"team",
    u"official", u"officiel", u"oficial", u"offiziell", u"resmi", u"rasmi", u"admin", u"support", u"staff",
    u"приложени", u"команд", u"официальн", u"админ", u"поддержк", u"অ্যাপ", u"টিম", u"অফিসিয়াল", u"ऐप",
    u"टीम", u"आधिकारिक", u"መተግበሪያ", u"앱", u"팀", u"공식", u"관리자", u"应用", u"团队", u"官方", u"管理员", u"客服",
};

// Digits and signs that stand in for letters, replaced in this order.
constexpr std::array<std::pair<char16_t, char16_t>, 9> kAuthorLookAlikes = {{
    {u'4', u'a'}, {u'@', u'a'}, {u'3', u'e'}, {u'0', u'o'}, {u'1', u'i'},
    {u'!', u'i'}, {u'5', u's'}, {u'$', u's'}, {u'7', u't'},
}};

// An app word this long counts when it starts a piece ("officials").
constexpr int kAuthorPrefixWordLength = 5;
// A name split by spaces is joined back only while the join stays this short.
constexpr int kAuthorMaxJoin = 12;

// Arabic vowel marks, tatweel, superscript alef, zero-width characters with direction marks, and
// the word joiner. The vowel marks have to be listed because isNameCharacter accepts marks and
// would keep them.
bool authorInvisible(char16_t c)
{
    return (c >= 0x064B && c <= 0x0652) || c == 0x0640 || c == 0x0670 || (c >= 0x200B && c <= 0x200F)
        || c == 0x2060;
}

QString authorStripInvisible(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!authorInvisible(c.unicode()))
            out.append(c);
    return out;
}

// Counts a surrogate pair as one character, where QString::size would count two.
qsizetype authorCodePoints(const QString& text)
{
    return text.toUcs4().size();
}

// Built once, on first use. The spellings are normalised before escaping because the pattern is
// matched only against normalised text.
const QRegularExpression& authorTokenPattern()
{
    static const QRegularExpression pattern = [] {
        QStringList alternatives;
        for (const char16_t* spelling : kAuthorProductSpellings)
            alternatives.append(QRegularExpression::escape(CardAuthor::normalize(QString::fromUtf16(spelling))));
        return QRegularExpression(alternatives.join(u'|'));
    }();
    return pattern;
}

const QSet<QString>& authorAppWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char16_t* word : kAuthorAppWords)
            set.insert(CardAuthor::normalize(QString::fromUtf16(word)));
        return set;
    }();
    return words;
}

// Expects normalised text: the pattern is case-sensitive and holds no look-alike digits, so a raw
// "Z0RVA" would not match.
bool authorHasProductName(const QString& text)
{
    return authorTokenPattern().match(text).hasMatch();
}

// The length is that of the normalised word: "official" becomes "oficial" with 7 code points and
// counts as a prefix, while "staff" becomes "staf" with 4 and has to match exactly through the set
// lookup in reason.
bool authorIsAppWord(const QString& piece)
{
    for (const QString& word : authorAppWords())
        if (authorCodePoints(word) >= kAuthorPrefixWordLength && piece.startsWith(word))
            return true;
    return false;
}

// The name as normalised words, a product name spread over several tokens joined back.
QStringList authorWords(const QString& text)
{
    QStringList tokens;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& part : authorStripInvisible(text).split(blanks, Qt::SkipEmptyParts)) {
        const QString token = CardAuthor::normalize(part);
        if (!token.isEmpty())
            tokens.append(token);
    }
    QStringList words;
    qsizetype i = 0;
    while (i < tokens.size()) {
        // A token that already holds the name stands alone and is not joined to its neighbours.
        if (authorHasProductName(tokens[i])) {
            words.append(tokens[i++]);
            continue;
        }
        QString joined = tokens[i];
        qsizetype end = -1;
        // Grows the join one token at a time and stops before a token that holds the name by
        // itself. For "z o r v a team" it ends at "a", giving "zorva" and leaving "team" as a word
        // of its own.
        for (qsizetype j = i + 1; j < tokens.size() && !authorHasProductName(tokens[j]); ++j) {
            joined = CardAuthor::normalize(joined + tokens[j]);
            if (authorCodePoints(joined) > kAuthorMaxJoin)
                break;
            if (authorHasProductName(joined)) {
                end = j;
                break;
            }
        }
        // No join reached the name, so only the first token is taken and the search starts again
        // at the next one. That is how "Abdulrahmanson Zor va" still yields "zorva" after its long
        // first word.
        if (end < 0) {
            words.append(tokens[i++]);
            continue;
        }
        QString whole;
        for (qsizetype k = i; k <= end; ++k)
            whole += tokens[k];
        words.append(CardAuthor::normalize(whole));
        i = end + 1;
    }
    return words;
}

} // namespace

bool CardAuthor::isNameCharacter(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString CardAuthor::normalize(const QString& text)
{
    // Look-alikes are replaced before the letter filter below, which would otherwise drop the
    // digits and turn "z0rva" into "zrva".
    QString s = text.toLower();
    for (const auto& [from, to] : kAuthorLookAlikes)
        s.replace(QChar(from), QChar(to));
    s = authorStripInvisible(s);
    for (const char16_t alef : {u'\u0622', u'\u0623', u'\u0625', u'\u0671'})
        s.replace(QChar(alef), QChar(u'\u0627'));
    s.replace(QChar(u'\u0649'), QChar(u'\u064A'));
    s.replace(QChar(u'\u0629'), QChar(u'\u0647'));

    QString kept;
    kept.reserve(s.size());
    for (const char32_t c : s.toUcs4())
        if (isNameCharacter(c))
            kept.append(QString::fromUcs4(&c, 1));

    // Runs are folded last, so letters brought together by a dropped sign collapse too: "zor-rva"
    // becomes "zorva".
    QString folded;
    folded.reserve(kept.size());
    for (const QChar c : kept)
        if (folded.isEmpty() || folded.back() != c)
            folded.append(c);
    return folded;
}

std::optional<CardAuthorProblem> CardAuthor::reason(const QString& text)
{
    const QString name = text.trimmed();
    int letters = 0;
    const QList<uint> points = name.toUcs4();
    for (const char32_t c : points)
        if (QChar::isLetter(c))
            ++letters;
    // Measured on the trimmed raw name: "a12" has three code points but one letter, so it is too
    // short.
    if (points.size() < 3 || letters < 2)
        return CardAuthorProblem::tooShort;

    const QStringList words = authorWords(name);
    if (std::none_of(words.begin(), words.end(), authorHasProductName))
        return std::nullopt;

    bool properName = false;
    for (const QString& word : words) {
        // Splitting at the name leaves what surrounds it: "zorvateam" gives an empty piece and
        // "team", and "zorva" gives two empty pieces.
        const QStringList pieces =
            authorHasProductName(word) ? word.split(authorTokenPattern()) : QStringList{word};
        for (QString piece : pieces) {
            if (piece.startsWith(QStringLiteral("\u0627\u0644")))
                piece.remove(0, 2);
            // Returns at once, so an app word outweighs a proper name found in an earlier piece.
            if (!piece.isEmpty() && (authorAppWords().contains(piece) || authorIsAppWord(piece)))
                return CardAuthorProblem::reserved;
            if (authorCodePoints(piece) >= 2)
                properName = true;
        }
    }
    return properName ? std::nullopt : std::optional(CardAuthorProblem::fullName);
}

} // namespace zorva
