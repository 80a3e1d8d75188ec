#pragma once
// Lengths as users count them: grapheme clusters, so an emoji sequence or a
// letter with its vowel marks counts as one character and is never split.

#include <QString>

namespace mushafcore {

int graphemeClusterCount(const QString& text);
// At most `clusters` clusters from the start of `text`.
QString firstGraphemeClusters(const QString& text, int clusters);

} // namespace mushafcore
