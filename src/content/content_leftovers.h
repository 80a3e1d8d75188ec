#pragma once
// What installations and downloads leave behind that nothing will use again,
// deleted at start, once interrupted commits were finished and the registry
// scanned: staging folders with nothing to resume or whose pack is installed
// at that version or newer, and downloaded pack files, finished or partial,
// that do not begin as a pack signed with the verification key or whose pack
// is installed at that version or newer. What a later install or download of
// a pack that is not installed yet would resume is kept.

#include <QString>

namespace zorva {

struct ContentPaths;
class ContentRegistry;

// Never throws: what cannot be deleted is logged and tried again at the next start.
void removeContentLeftovers(const ContentPaths& paths, const ContentRegistry& registry, const QString& verificationKey);

} // namespace zorva
