#pragma once
// Account sync's "worshipTracker" section: the tracker's settings, its own items and the daily log.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> worshipTrackerAccountSection();

} // namespace zorva
