// Bullet's block memory: a freed block is handed out again for its size class (small blocks by
// 16 bytes, large ones by powers of two), huge and foreign blocks go back to the heap, and
// blocks of different classes do not share a list.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "platform/physics/detail/bullet_memory.h"

using namespace platform::detail;

namespace {

TEST(BulletMemory, AFreedSmallBlockIsReusedForItsSizeOnly) {
  void* a = BulletAllocate(90);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  std::memset(a, 0xab, 90);
  BulletFree(a);
  void* other = BulletAllocate(200);  // another size class: not the block just freed
  EXPECT_NE(other, a);
  void* again = BulletAllocate(95);   // the same class (96 bytes): the freed block
  EXPECT_EQ(again, a);
  BulletFree(again);
  BulletFree(other);
}

TEST(BulletMemory, ManyLiveBlocksAreDistinctAndSurviveTheirNeighboursFree) {
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 5000; ++i) {  // more than one slab
    auto* b = static_cast<unsigned char*>(BulletAllocate(48));
    std::memset(b, i & 0xff, 48);
    blocks.push_back(b);
  }
  EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); i += 2) BulletFree(blocks[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) {
    for (int k = 0; k < 48; ++k) ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i & 0xff)) << i;
    BulletFree(blocks[i]);
  }
}

// An array grown a little at a time, as Bullet grows its pools to the exact size each step,
// reuses the kept block of its power-of-two class instead of a new one each time.
TEST(BulletMemory, ALargeFreedBlockIsReusedWithinItsPowerOfTwo) {
  void* a = BulletAllocate(5000);  // class 8 KiB
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  std::memset(a, 1, 5000);
  BulletFree(a);
  void* smaller = BulletAllocate(3000);  // 4 KiB: another class
  EXPECT_NE(smaller, a);
  void* grown = BulletAllocate(8192);
  EXPECT_EQ(grown, a);
  std::memset(grown, 2, 8192);
  void* next = BulletAllocate(8193);  // 16 KiB
  EXPECT_NE(next, a);
  std::memset(next, 3, 8193);
  for (int k = 0; k < 8192; ++k) ASSERT_EQ(static_cast<unsigned char*>(grown)[k], 2) << k;
  BulletFree(grown);
  BulletFree(next);
  BulletFree(smaller);
}

TEST(BulletMemory, HugeAndForeignBlocksGoBackToTheHeap) {
  const std::size_t huge = (std::size_t(512) << 18) + 1;
  void* block = BulletAllocate(huge);
  ASSERT_NE(block, nullptr);
  static_cast<unsigned char*>(block)[huge - 1] = 1;
  BulletFree(block);
  BulletFree(std::malloc(64));  // one Bullet had from malloc before the install
  BulletFree(std::malloc(4096));
  BulletFree(nullptr);
}

}  // namespace
