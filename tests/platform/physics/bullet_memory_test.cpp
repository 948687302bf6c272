// Bullet's block memory: a freed small block is handed out again for the same size, large and
// foreign blocks go back to the heap, and blocks of different sizes do not share a list.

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

TEST(BulletMemory, LargeAndForeignBlocksGoBackToTheHeap) {
  void* large = BulletAllocate(4096);
  ASSERT_NE(large, nullptr);
  std::memset(large, 1, 4096);
  BulletFree(large);
  BulletFree(std::malloc(64));  // one Bullet had from malloc before the install
  BulletFree(nullptr);
}

}  // namespace
