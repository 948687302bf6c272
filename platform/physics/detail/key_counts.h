#pragma once
// Counts of 64-bit keys in one open-addressed table, for the contact scan's touching pairs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::detail {

// A set of non-zero keys, each with a count, in one open-addressed table: no allocation while it
// holds at most half its room (Reserve).
class KeyCounts {
 public:
  void Reserve(size_t keys);
  void Add(uint64_t key);
  // Takes one count off; true when that was the last.
  bool Remove(uint64_t key);
  bool Contains(uint64_t key) const { return !_keys.empty() && _keys[Find(key)] == key; }

 private:
  size_t Find(uint64_t key) const;  // its slot, or the empty one where it would go
  void Grow(size_t slots);
  std::vector<uint64_t> _keys;  // 0: empty
  std::vector<uint32_t> _counts;
  size_t _size = 0;
};

}  // namespace platform::detail
