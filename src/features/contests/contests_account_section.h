#pragma once
// Account sync's "contests" section: whether the user shows in the rankings.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> contestsAccountSection();

} // namespace zorva
