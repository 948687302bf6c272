#pragma once
// FUZZ_EXPECT(condition): a broken promise of the code under test stops the fuzzer like a crash,
// naming the condition, so that a saved crash input says which promise it breaks.

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                      \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)
