#pragma once
// Programming-error checks. SL_ASSERT fires in every build type: a dead handle that is
// dereferenced must never become undefined behaviour. The hook can be replaced (tests install
// one that throws so that a death can be observed without killing the test runner).

namespace platform {

using AssertHook = void (*)(const char* condition, const char* message, const char* file, int line);

// Installs `hook` and returns the previous one; nullptr restores the default (print and abort).
AssertHook SetAssertHook(AssertHook hook);

// Called by SL_ASSERT on failure.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace platform

#define SL_ASSERT(cond, msg)                                                 \
  do {                                                                       \
    if (!(cond)) ::platform::AssertFailed(#cond, (msg), __FILE__, __LINE__); \
  } while (false)
