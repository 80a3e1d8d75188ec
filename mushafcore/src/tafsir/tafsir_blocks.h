#pragma once
// A marked tafsir text cut into blocks: an ayah quote that opens a block, in a
// box of its own, and the commentary after it. A quote inside a running sentence
// stays in the sentence.

#include "quran/render/text_markup.h"

#include <optional>
#include <vector>

namespace mushafcore {

struct TafsirBlock {
    std::vector<StyledSpan> quote;
    std::vector<StyledSpan> body;
    bool operator==(const TafsirBlock&) const = default;
};

// The markup converter's quote green, in the Quran text family.
bool isAyahQuote(const std::optional<TextStyle>& style);
std::vector<TafsirBlock> layoutTafsirSpans(const std::vector<StyledSpan>& spans);

} // namespace mushafcore
