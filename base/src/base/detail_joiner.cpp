/*
 * Joins detail parts with a separator picked by script; an empty list gives an empty string.
 */
#include "base/detail_joiner.h"

namespace zorva {

QString detailJoiner(bool arabicScript)
{
    return arabicScript ? QStringLiteral("\u060C ") : QStringLiteral(" \u00B7 ");
}

QString joinDetails(const QStringList& parts, bool arabicScript)
{
    return parts.join(detailJoiner(arabicScript));
}

} // namespace zorva
