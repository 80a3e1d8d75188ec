#pragma once
// The public half of the makers' content signing key: it verifies every pack,
// the catalog and the release note. The private half never leaves the makers.
// Its value is a build option (ZORVA_CONTENT_VERIFICATION_KEY), compiled into one
// generated source file, so a build for other content needs no code change.

#include <QString>

namespace zorva {

// 130 hexadecimal digits: an uncompressed P-256 point.
QString contentVerificationKey();

} // namespace zorva
