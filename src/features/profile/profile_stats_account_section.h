#pragma once
// Account sync's "stats" section: the adhkar said and the days each adhkar set was completed.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> statsAccountSection();

} // namespace zorva
