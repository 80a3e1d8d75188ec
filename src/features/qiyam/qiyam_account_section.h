#pragma once
// Account sync's "qiyamMushaf" section: the qiyam mushaf's ayah, text size, scroll speed and rak'ahs.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> qiyamMushafAccountSection();

} // namespace zorva
