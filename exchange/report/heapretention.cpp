#include "exchange/report/heapretention.h"

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

// glibc's ceiling for its adaptive mmap threshold, and its usual trim threshold at that size.
const int MmapThreshold = 32 * 1024 * 1024;
const int TrimThreshold = 2 * MmapThreshold;

} // namespace

HeapRetention::HeapRetention()
{
    mallopt(M_MMAP_THRESHOLD, MmapThreshold);
    mallopt(M_TRIM_THRESHOLD, TrimThreshold);
}

HeapRetention::~HeapRetention()
{
    malloc_trim(0);
}
#else
HeapRetention::HeapRetention() = default;
HeapRetention::~HeapRetention() = default;
#endif
