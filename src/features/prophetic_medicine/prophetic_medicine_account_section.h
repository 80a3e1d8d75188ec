#pragma once
// Account sync's "propheticMedicine" section: the saved entries.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> propheticMedicineAccountSection();

} // namespace zorva
