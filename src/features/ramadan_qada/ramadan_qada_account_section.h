#pragma once
// Account sync's "ramadanQada" section: the record of each Ramadan's days.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> ramadanQadaAccountSection();

} // namespace zorva
