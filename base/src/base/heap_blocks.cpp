#include "base/heap_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorva {

void handLargeBlocksBack()
{
#if defined(__GLIBC__)
    // glibc's own starting threshold; once set, it stays there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace zorva
