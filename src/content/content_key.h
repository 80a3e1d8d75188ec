#pragma once
// The public half of the makers' content signing key: it verifies every pack,
// the catalog and the release note. The private half never leaves the makers.
// Its value is the build option ZORVA_CONTENT_VERIFICATION_KEY (a placeholder
// unless a build passes the makers' key), so other content needs no code change.

#include "utils/build_info.h"

#include <QString>

namespace zorva {

// 130 hexadecimal digits: an uncompressed P-256 point.
inline QString contentVerificationKey()
{
    return QString::fromLatin1(buildinfo::contentVerificationKey());
}

} // namespace zorva
