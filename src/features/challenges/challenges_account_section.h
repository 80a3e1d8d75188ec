#pragma once
// Account sync's "challenges" section: the user's own challenges, their progress and the points.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> challengesAccountSection();

} // namespace zorva
