#pragma once
// Account sync's "prayer_mushaf" section: the prayer mushaf's ayah, text size and light.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> prayerMushafAccountSection();

} // namespace zorva
