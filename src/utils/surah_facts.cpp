/*
 * Reduces the text to a bare lower-case word, without Arabic vowel marks or article, and then
 * decides by its first letters alone.
 */
#include "utils/surah_facts.h"

#include <QString>

namespace zorva {

std::optional<bool> revelationTypeIsMakki(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x064B && u <= 0x0652) || u == 0x0670)
            continue; // tanween, harakat, shadda, sukun, superscript alef
        plain.append(c);
    }
    plain = plain.trimmed();
    // Needs the trimmed text: "  المكية " becomes "المكية", then "مكية", which matches "مك"
    // whatever ending follows.
    if (plain.startsWith(QStringLiteral(u"ال")))
        plain.remove(0, 2);
    plain = plain.toLower();

    if (plain.startsWith(QStringLiteral(u"مك")) || plain.startsWith(u"mecc") || plain.startsWith(u"makk"))
        return true;
    if (plain.startsWith(QStringLiteral(u"مد")) || plain.startsWith(u"medin") || plain.startsWith(u"madan"))
        return false;
    return std::nullopt;
}

} // namespace zorva
