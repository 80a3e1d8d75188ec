#pragma once
// Replaces the running application bundle with a downloaded release. The
// replacement runs macOS tools on a macOS application bundle; anywhere the
// application does not run from such a bundle (every build on this platform)
// nothing can be replaced, and start() says so.

#include <QString>

namespace zorva {

class UpdateInstaller {
public:
    // True when the installer was written and started (the caller then quits);
    // false, with one log line, when it could not be.
    static bool start(const QString& archive);
};

} // namespace zorva
