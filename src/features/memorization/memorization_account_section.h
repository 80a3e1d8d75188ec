#pragma once
// Account sync's "hifzSchedule" section: the memorization plans, item by item.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> hifzScheduleAccountSection();

} // namespace zorva
