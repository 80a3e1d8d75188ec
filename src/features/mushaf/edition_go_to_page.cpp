/*
 * Clamps in 64 bits before narrowing to int, so an oversized number such as 99999999999 becomes
 * the last page instead of overflowing.
 */
#include "features/mushaf/edition_go_to_page.h"

#include "utils/arabic_digits.h"

#include <algorithm>

namespace zorva {

std::optional<int> editionGoToPage(QStringView typed, int pageCount)
{
    const std::optional<qint64> number = parseTypedInt(typed);
    if (!number)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*number, 1, std::max(1, pageCount)));
}

} // namespace zorva
