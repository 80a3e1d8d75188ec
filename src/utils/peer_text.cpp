/*
 * Drops unwanted UTF-16 units one by one; isolatedPeerText strips first and wraps afterwards, so a
 * U+2069 in the input cannot close the isolate early.
 */
#include "utils/peer_text.h"

namespace zorva {

QString withoutDirectionControls(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tab and line feed count as controls too.
        const bool control = u <= 0x1F || (u >= 0x7F && u <= 0x9F);
        const bool direction = u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
                               (u >= 0x2066 && u <= 0x2069);
        if (!control && !direction)
            out.append(c);
    }
    return out;
}

QString isolatedPeerText(QStringView text)
{
    return QChar(0x2068) + withoutDirectionControls(text) + QChar(0x2069);
}

} // namespace zorva
