/*
 * Counts 64-bit keys by linear probing in two parallel arrays whose length is a power of two, so a
 * mask can wrap the indices. Adding keeps the table at most half full, so each probe meets an
 * empty slot and stops.
 */
#include "platform/physics/detail/key_counts.h"

#include <algorithm>
#include <bit>

namespace platform::detail {
namespace {

size_t Home(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask; }

}  // namespace

void KeyCounts::Reserve(size_t keys) {
  if (_keys.size() < 2 * keys) Grow(std::bit_ceil(2 * keys));
}

// Needs a non-empty table; Remove and Contains check that first, and Add grows it.
size_t KeyCounts::Find(uint64_t key) const {
  const size_t mask = _keys.size() - 1;
  size_t i = Home(key, mask);
  while (_keys[i] != 0 && _keys[i] != key) i = (i + 1) & mask;
  return i;
}

void KeyCounts::Grow(size_t slots) {
  std::vector<uint64_t> keys(slots, 0);
  std::vector<uint32_t> counts(slots, 0);
  keys.swap(_keys);
  counts.swap(_counts);
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] != 0) {
      // The swap has already put the empty arrays in place, so this probes the new table.
      const size_t j = Find(keys[i]);
      _keys[j] = keys[i];
      _counts[j] = counts[i];
    }
}

void KeyCounts::Add(uint64_t key) {
  if (2 * (_size + 1) > _keys.size()) Grow(std::max<size_t>(16, 2 * _keys.size()));
  const size_t i = Find(key);
  if (_keys[i] == 0) {
    _keys[i] = key;
    ++_size;
  }
  ++_counts[i];
}

bool KeyCounts::Remove(uint64_t key) {
  if (_keys.empty()) return false;
  size_t i = Find(key);
  if (_keys[i] != key) return false;
  if (--_counts[i] > 0) return false;
  // Backward shift: the keys after it that would find it empty move up into the gap.
  const size_t mask = _keys.size() - 1;
  for (size_t j = (i + 1) & mask; _keys[j] != 0; j = (j + 1) & mask) {
    const size_t home = Home(_keys[j], mask);
    // Moves a key only if its home is not past the gap: with i=3, j=5, home 2 moves (3>=2), home 4
    // stays (1<2).
    if (((j - home) & mask) >= ((j - i) & mask)) {
      _keys[i] = _keys[j];
      _counts[i] = _counts[j];
      i = j;
    }
  }
  _keys[i] = 0;
  _counts[i] = 0;
  --_size;
  return true;
}

}  // namespace platform::detail
