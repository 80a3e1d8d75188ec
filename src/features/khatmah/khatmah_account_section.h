#pragma once
// Account sync's "khatmahs" section: the khatmahs of the mushafs this device reads, the rounds archived and the
// daily good-deed record.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> khatmahsAccountSection();

} // namespace zorva
