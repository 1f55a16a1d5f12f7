#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/memory_reuse.h"

namespace morvane {

void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
  // The C library maps larger blocks apart and gives them back when freed, and gives back a
  // heap's free top past its trim threshold: 32 MB is the largest block it lets come from a heap.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace morvane
