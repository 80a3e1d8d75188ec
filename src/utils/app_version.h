#pragma once
// The application's version text, "<version>+<build number>", as packs, the
// catalog and updates compare it.

#include <QString>

namespace zorva {

class AppVersion {
public:
    // Resolved once per process.
    static QString resolve();
};

} // namespace zorva
