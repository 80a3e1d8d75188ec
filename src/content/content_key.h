#pragma once
// The public half of the makers' content signing key: it verifies every pack,
// the catalog and the release note. The private half never leaves the makers.

#include <QString>

namespace zorva {

inline QString contentVerificationKey()
{
    return QStringLiteral("045487cc96b50ad64f3e3e466687c5553362c2a39fe4f59aec790e4240c9e37d81"
                          "686d989ec8720faaeffa6ad0bb415bd9d77d165b1731c069048970a702d98f4e");
}

} // namespace zorva
