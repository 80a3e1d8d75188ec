#pragma once
// Text that another computer sent (a computer's name, a file name, a student's
// name) is drawn inside a run of its own: without its own direction marks, so a
// right-to-left override cannot turn it around, and isolated from what stands
// beside it, so it cannot reorder the screen's own words either.

#include <QString>
#include <QStringView>

namespace zorva {

// Without control characters and the explicit direction marks, embeddings,
// overrides and isolates (LRM, RLM, ALM, U+202A..U+202E, U+2066..U+2069).
QString withoutDirectionControls(QStringView text);

// withoutDirectionControls, as a first-strong isolate (U+2068 ... U+2069).
QString isolatedPeerText(QStringView text);

} // namespace zorva
