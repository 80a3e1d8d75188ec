#pragma once
// Account sync's "tasmee" section: the page, the timer and whether the next page follows by itself.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> tasmeeAccountSection();

} // namespace zorva
