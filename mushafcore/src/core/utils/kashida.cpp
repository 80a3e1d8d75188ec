/*
 * Stretches a line of Arabic to a width by inserting tatweels between joined letters. kashidaSlots
 * walks the line word by word and collects insertion indexes, skipping protected words;
 * kashidaJustify measures the line, shares tatweels over those slots and takes some back if the
 * shaped result is too wide. Words are compared by their skeletons, so vowel marks and existing
 * tatweels make no difference.
 */
#include "core/utils/kashida.h"

#include <algorithm>

namespace mushafcore {

namespace {

constexpr QChar kTatweel(0x0640);

bool isMark(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x064B && u <= 0x065F) || u == 0x0670 || (u >= 0x06D6 && u <= 0x06ED);
}

bool isArabicLetter(QChar c)
{
    // The first range includes the tatweel (0640), so one already in the line counts as a letter
    // that joins forward.
    const ushort u = c.unicode();
    return (u >= 0x0621 && u <= 0x064A) || u == 0x0671;
}

// Letters that join the letter after them.
bool joinsForward(QChar c)
{
    const ushort u = c.unicode();
    if (!isArabicLetter(c))
        return false;
    switch (u) {
    case 0x0621: case 0x0622: case 0x0623: case 0x0624: case 0x0625: case 0x0627: case 0x0629:
    case 0x062F: case 0x0630: case 0x0631: case 0x0632: case 0x0648: case 0x0671:
        return false;
    default:
        return true;
    }
}

bool isDivineName(const QString& skeleton)
{
    // A substring match, so forms with attached prefixes are caught too. It needs the skeleton, as
    // marks between the letters would break the match.
    return skeleton.contains(QStringLiteral("لله"));
}

} // namespace

QString arabicSkeleton(const QString& word)
{
    QString out;
    for (const QChar c : word)
        if (!isMark(c) && c != kTatweel)
            out += c;
    return out;
}

std::vector<int> kashidaSlots(const QString& line, const QStringList& neverStretched)
{
    QStringList kept;
    for (const QString& word : neverStretched)
        kept << arabicSkeleton(word);
    std::vector<int> places;
    int start = 0;
    while (start < line.size()) {
        while (start < line.size() && line[start].isSpace())
            ++start;
        int end = start;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        const QString word = line.mid(start, end - start);
        const QString skeleton = arabicSkeleton(word);
        if (!word.isEmpty() && !isDivineName(skeleton) && !kept.contains(skeleton)) {
            for (int i = start; i < end; ++i) {
                if (!joinsForward(line[i]))
                    continue;
                // Marks belong to the letter before them, so the slot lies behind them; a tatweel
                // put in front would take them over. With a marked beh at 0 and its kasra at 1,
                // the slot is 2.
                int next = i + 1;
                while (next < end && isMark(line[next]))
                    ++next;
                if (next < end && isArabicLetter(line[next]))
                    places.push_back(next);
            }
        }
        start = end;
    }
    return places;
}

QString kashidaJustify(const QString& line, qreal targetWidth, const QFontMetricsF& metrics,
                       const QStringList& neverStretched)
{
    const std::vector<int> places = kashidaSlots(line, neverStretched);
    const qreal natural = metrics.horizontalAdvance(line);
    const qreal each = metrics.horizontalAdvance(kTatweel);
    // A tatweel without width would also make the division below fail.
    if (places.empty() || natural >= targetWidth || each <= 0)
        return line;
    // Only whole tatweels count, so a remainder narrower than one stays open.
    const int total = int((targetWidth - natural) / each);
    std::vector<int> counts(places.size(), 0);
    for (int n = 0; n < total; ++n)
        ++counts[size_t(n) % places.size()];
    QString out = line;
    // From the end, so earlier indexes stay valid.
    for (size_t k = places.size(); k-- > 0;)
        if (counts[k] > 0)
            out.insert(places[k], QString(counts[k], kTatweel));
    // Shaping may make joins wider than a lone tatweel: give back until it fits.
    while (metrics.horizontalAdvance(out) > targetWidth && out.contains(kTatweel))
        out.remove(out.lastIndexOf(kTatweel), 1);
    return out;
}

} // namespace mushafcore
