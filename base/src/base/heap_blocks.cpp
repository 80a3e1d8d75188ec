#include "base/heap_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorva {

void handLargeBlocksBack()
{
#if defined(__GLIBC__)
    // Set, the threshold stays. A page's picture or its stacks' (megabytes) is above
    // it; a frame's scratch images below it are used again from the heap, without
    // the system's fresh zeroed pages on every frame.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace zorva
