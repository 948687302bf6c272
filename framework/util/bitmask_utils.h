#pragma once
// Single-bit and mask operations on 8-, 32- and 64-bit masks. The bit index is a byte and must be
// below the mask's width; an index past the width names no bit, so the mask comes back unchanged
// (and IsBitSet says false) instead of shifting by more than the width.
//
// For 64-bit masks the second mask of SetBits/UnsetBits/ToggleBits is a 32-bit mask: it can name
// bits 0 to 31 only.

#include <cstdint>

namespace OrvoFramework {

struct BitmaskUtils {
  static constexpr uint8_t SetBit(uint8_t mask, uint8_t index) {
    return index < 8 ? uint8_t(mask | (1u << index)) : mask;
  }
  static constexpr uint32_t SetBit(uint32_t mask, uint8_t index) {
    return index < 32 ? mask | (uint32_t{1} << index) : mask;
  }
  static constexpr uint64_t SetBit(uint64_t mask, uint8_t index) {
    return index < 64 ? mask | (uint64_t{1} << index) : mask;
  }

  static constexpr uint8_t UnsetBit(uint8_t mask, uint8_t index) {
    return index < 8 ? uint8_t(mask & ~(1u << index)) : mask;
  }
  static constexpr uint32_t UnsetBit(uint32_t mask, uint8_t index) {
    return index < 32 ? mask & ~(uint32_t{1} << index) : mask;
  }
  static constexpr uint64_t UnsetBit(uint64_t mask, uint8_t index) {
    return index < 64 ? mask & ~(uint64_t{1} << index) : mask;
  }

  // SetBit when `enable`, else UnsetBit.
  static constexpr uint8_t ToggleBit(uint8_t mask, uint8_t index, bool enable) {
    return enable ? SetBit(mask, index) : UnsetBit(mask, index);
  }
  static constexpr uint32_t ToggleBit(uint32_t mask, uint8_t index, bool enable) {
    return enable ? SetBit(mask, index) : UnsetBit(mask, index);
  }
  static constexpr uint64_t ToggleBit(uint64_t mask, uint8_t index, bool enable) {
    return enable ? SetBit(mask, index) : UnsetBit(mask, index);
  }

  static constexpr bool IsBitSet(uint8_t mask, uint8_t index) {
    return index < 8 && ((mask >> index) & 1u) != 0;
  }
  static constexpr bool IsBitSet(uint32_t mask, uint8_t index) {
    return index < 32 && ((mask >> index) & 1u) != 0;
  }
  static constexpr bool IsBitSet(uint64_t mask, uint8_t index) {
    return index < 64 && ((mask >> index) & 1u) != 0;
  }

  // mask1 OR mask2.
  static constexpr uint8_t SetBits(uint8_t mask1, uint8_t mask2) { return uint8_t(mask1 | mask2); }
  static constexpr uint32_t SetBits(uint32_t mask1, uint32_t mask2) { return mask1 | mask2; }
  static constexpr uint64_t SetBits(uint64_t mask1, uint32_t mask2) { return mask1 | mask2; }

  // mask1 with the bits of mask2 cleared.
  static constexpr uint8_t UnsetBits(uint8_t mask1, uint8_t mask2) { return uint8_t(mask1 & ~mask2); }
  static constexpr uint32_t UnsetBits(uint32_t mask1, uint32_t mask2) { return mask1 & ~mask2; }
  static constexpr uint64_t UnsetBits(uint64_t mask1, uint32_t mask2) { return mask1 & ~uint64_t{mask2}; }

  // SetBits when `enable`, else UnsetBits.
  static constexpr uint8_t ToggleBits(uint8_t mask1, uint8_t mask2, bool enable) {
    return enable ? SetBits(mask1, mask2) : UnsetBits(mask1, mask2);
  }
  static constexpr uint32_t ToggleBits(uint32_t mask1, uint32_t mask2, bool enable) {
    return enable ? SetBits(mask1, mask2) : UnsetBits(mask1, mask2);
  }
  static constexpr uint64_t ToggleBits(uint64_t mask1, uint32_t mask2, bool enable) {
    return enable ? SetBits(mask1, mask2) : UnsetBits(mask1, mask2);
  }
};

}  // namespace OrvoFramework
