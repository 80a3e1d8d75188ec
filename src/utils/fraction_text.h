#pragma once
// "3 / 49" laid out left to right in both languages, in the interface's digits:
// in a right-to-left line the bidirectional rules would otherwise swap the two
// numbers around the slash.

#include "utils/arabic_digits.h"

#include <QString>

namespace zorva {

inline QString leftToRightFraction(qint64 done, qint64 total, bool arabic)
{
    return QStringLiteral("\u202D") + arabicDigits(done, arabic) + QStringLiteral(" / ") + arabicDigits(total, arabic)
           + QStringLiteral("\u202C");
}

} // namespace zorva
