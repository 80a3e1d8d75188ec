#pragma once
// Account sync's "zorvaLibrary" section: the page and the notes of each library book part, by the part's key (the
// book each part belongs to comes from the saved catalogue).

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> zorvaLibraryAccountSection();

} // namespace zorva
