#pragma once
// Account sync's "ayahNotes" section: the notes on ayahs, item by item.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> ayahNotesAccountSection();

} // namespace zorva
