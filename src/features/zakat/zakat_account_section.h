#pragma once
// Account sync's "zakat" section: the day the zakat was last paid.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> zakatAccountSection();

} // namespace zorva
