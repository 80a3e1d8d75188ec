#pragma once
// Large blocks (page pictures, their bands, a turn's frames) are taken from the
// system and handed back to it as they are made and freed. Left to itself, glibc
// raises its threshold for that to the largest block freed so far (up to 32 MB);
// from then on pictures are carved from the heap, and the pages they leave free
// stay resident: a reading session grew by tens of megabytes nothing used.

namespace zorva {

// Called once, first thing at start-up.
void handLargeBlocksBack();

} // namespace zorva
