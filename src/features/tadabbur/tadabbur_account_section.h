#pragma once
// Account sync's "tadabbur" section: the favourite reflections.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> tadabburAccountSection();

} // namespace zorva
