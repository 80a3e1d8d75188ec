#pragma once
// Account sync's "tasbih" section: the tallies, the last dhikr, the user's own dhikrs, the history and the lifetime
// count.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> tasbihAccountSection();

} // namespace zorva
