#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

void DefaultHook(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
  std::fflush(stderr);
}

AssertHook g_hook = &DefaultHook;

}  // namespace

AssertHook SetAssertHook(AssertHook hook) {
  AssertHook previous = g_hook;
  g_hook = hook ? hook : &DefaultHook;
  return previous;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  g_hook(condition, message, file, line);
  // A hook that returns (instead of throwing) still must not let execution continue.
  std::abort();
}

}  // namespace platform
