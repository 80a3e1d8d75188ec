#pragma once
// The go-to-page field of an edition's index: what a typed text jumps to.

#include <QStringView>

#include <optional>

namespace zorva {

// The typed number clamped to 1..pageCount; nothing for text that is not a number.
std::optional<int> editionGoToPage(QStringView typed, int pageCount);

} // namespace zorva
