#pragma once
// Account sync's "braem" section: the children, item by item.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> braemAccountSection();

} // namespace zorva
