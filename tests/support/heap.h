#pragma once
// What the heap holds, for tests that check that some work does not grow it (glibc's counts;
// under the address sanitizer, which owns the heap, there are none to read).

#include <cstddef>
#include <malloc.h>

namespace sltest {

// Bytes the heap has handed out and not taken back (small and mapped blocks).
inline std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Whether HeapInUse reads the heap the program uses.
constexpr bool kHeapReadable =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

}  // namespace sltest
