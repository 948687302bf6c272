/*
 * Checks the bit helpers on 8, 32 and 64-bit masks against literal results, so that arithmetic
 * done in the wrong width shows up as a wrong value.
 */
#include "framework/util/bitmask_utils.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;

namespace {

TEST(BitmaskUtilsTest, SingleBitsAtEachWidth) {
  // Bit 40 is out of reach of a 32-bit shift, so the one being shifted must already have the width
  // of the mask.
  EXPECT_EQ(BitmaskUtils::SetBit(uint64_t{0}, 40), uint64_t{1} << 40);
  const uint64_t high = 0xFFFFFFFF00000001ull;
  EXPECT_EQ(BitmaskUtils::UnsetBit(high, 0), 0xFFFFFFFF00000000ull);  // bits 32..63 untouched
  EXPECT_TRUE(BitmaskUtils::IsBitSet(high, 63));
  // The low half is 00000001, so bit 31 is clear although its neighbours from bit 32 up are set.
  EXPECT_FALSE(BitmaskUtils::IsBitSet(high, 31));
  EXPECT_EQ(BitmaskUtils::ToggleBit(uint32_t{0}, 31, true), 0x80000000u);
  EXPECT_EQ(BitmaskUtils::ToggleBit(uint32_t{0xFF}, 3, false), 0xF7u);
  EXPECT_EQ(BitmaskUtils::SetBit(uint8_t{1}, 7), uint8_t{0x81});
  EXPECT_EQ(BitmaskUtils::UnsetBit(uint8_t{0xFF}, 0), uint8_t{0xFE});
  // An index past the width names no bit.
  EXPECT_EQ(BitmaskUtils::SetBit(uint8_t{0}, 8), uint8_t{0});
  EXPECT_EQ(BitmaskUtils::SetBit(uint64_t{0}, 64), uint64_t{0});
  EXPECT_FALSE(BitmaskUtils::IsBitSet(uint32_t{0xFFFFFFFF}, 32));
}

TEST(BitmaskUtilsTest, MasksAtEachWidth) {
  EXPECT_EQ(BitmaskUtils::SetBits(uint8_t{0x0F}, uint8_t{0xF0}), uint8_t{0xFF});
  // Each FF byte loses its low four bits to 0F and becomes F0.
  EXPECT_EQ(BitmaskUtils::UnsetBits(uint32_t{0xFF00FF00}, uint32_t{0x0F000F00}), 0xF000F000u);
  EXPECT_EQ(BitmaskUtils::ToggleBits(uint32_t{1}, uint32_t{6}, true), 7u);
  // 7 is 111 and 6 is 110 in binary, which leaves bit 0.
  EXPECT_EQ(BitmaskUtils::ToggleBits(uint8_t{7}, uint8_t{6}, false), uint8_t{1});
  // The second mask of a 64-bit mask names bits 0..31 and leaves the high half alone.
  EXPECT_EQ(BitmaskUtils::UnsetBits(~uint64_t{0}, 0xFFFFFFFFu), 0xFFFFFFFF00000000ull);
  EXPECT_EQ(BitmaskUtils::SetBits(uint64_t{1} << 40, 1u), (uint64_t{1} << 40) | 1);
}

}  // namespace
