#include "bench/support/alloc_count.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SODALINE_HAS_BACKTRACE 1
#endif

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_trace{false};
thread_local bool t_inTrace = false;

// The call stack of one allocation on stderr, as module(+offset) lines (addr2line -f -C -e
// <module> <offset> names them); neither call allocates once backtrace is loaded. Without
// backtrace (the web build's C library) only the sizes.
void Trace(std::size_t size) {
  if (t_inTrace) return;
  t_inTrace = true;
  char line[64];
  const int len = std::snprintf(line, sizeof line, "-- allocation of %zu bytes\n", size);
  if (len > 0) (void)!write(2, line, size_t(len));
#ifdef SODALINE_HAS_BACKTRACE
  void* frames[40];
  backtrace_symbols_fd(frames, backtrace(frames, 40), 2);
#endif
  t_inTrace = false;
}

void Count(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_trace.load(std::memory_order_relaxed)) Trace(size);
}

// The first backtrace loads the unwinder, which allocates: done at start-up, so that turning
// the trace on inside a counted stretch adds nothing to its count.
#ifdef SODALINE_HAS_BACKTRACE
const bool g_unwinderLoaded = [] {
  void* frame[1];
  return backtrace(frame, 1) >= 0;
}();
#endif
}  // namespace

namespace slbench {
long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void TraceAllocations(bool on) { g_trace.store(on, std::memory_order_relaxed); }
}  // namespace slbench

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
// The sanitizers own malloc: count what goes through operator new only.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  Count(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#else
// glibc: the program's own malloc family, forwarding to glibc's, counts every heap allocation,
// whoever makes it: operator new, Bullet's aligned allocator and Box2D's block allocator all
// end in malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  Count(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  Count(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  Count(size);
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count(size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count(size);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count(size);
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
#endif
