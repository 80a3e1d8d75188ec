#pragma once
// Account sync's sections of the reader's data: the main mushaf's place, bookmarks and stopped ayahs ("reader"), the
// other printed editions' places, bookmarks and khatmahs ("mushafEditions") and the reading record ("readingLog").

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> readerAccountSection();
std::unique_ptr<SectionBridge> mushafEditionsAccountSection();
std::unique_ptr<SectionBridge> readingLogAccountSection();

} // namespace zorva
