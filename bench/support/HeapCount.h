// Heap allocations counted by a replaced global operator new. A benchmark program that links
// HeapCount.cpp reads them around the work it measures: the difference is what that work allocated.
#pragma once

namespace scmj::bench {

// Allocations by every thread of the program since it started.
long long Allocations();
// Allocations by the calling thread alone (for work on one thread while others run beside it).
long long ThreadAllocations();

}  // namespace scmj::bench
