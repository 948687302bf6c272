// Bullet's block memory: a freed block is handed out again for its size class (small blocks by
// 16 bytes, large ones by powers of two), huge and foreign blocks go back to the heap, blocks
// of different classes do not share a list, and a reserve made beforehand serves later blocks.

#include "platform/physics/detail/bullet_memory.h"

#include "tests/support/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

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
  void* again = BulletAllocate(95);  // the same class (96 bytes): the freed block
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

// Blocks made by a reserve are the ones taken later: neither `count` blocks of a size at once
// nor an array grown a little at a time past several classes takes anything from the heap.
TEST(BulletMemory, AReserveIsWhatLaterBlocksAndGrowingArraysTake) {
  if (!sltest::kHeapReadable) GTEST_SKIP() << "the sanitizer owns the heap";
  // Take whatever is free in these classes first, so that only the reserve can serve below.
  std::vector<void*> held;
  for (std::size_t bytes : {std::size_t(208), std::size_t(1024), std::size_t(2048), std::size_t(4096),
                            std::size_t(8192), std::size_t(16384), std::size_t(32768), std::size_t(65536)})
    for (int i = 0; i < 40; ++i) held.push_back(BulletAllocate(bytes));

  // Sizes as Bullet's objects have them; Bullet asks for a little more (BulletRequestBytes).
  using Growth = BulletBlocks::Growth;
  const BulletBlocks needs[] = {{170, 600}, {24, 1300, Growth::kExact}, {40, 800, Growth::kDoubling}};
  ReserveBulletMemory(needs);
  std::vector<void*> small;
  small.reserve(600);
  const size_t before = sltest::HeapInUse();
  for (int i = 0; i < 600; ++i) small.push_back(BulletAllocate(BulletRequestBytes(170)));
  // Arrays as Bullet grows them: to the size it needs (24 * 1300 bytes: up to 32 KiB), and by
  // doubling (40 * 1024: up to 64 KiB); the new block is taken before the old one goes.
  void* array = nullptr;
  for (std::size_t n = 40; n <= 1300; n += 60) {
    void* grown = BulletAllocate(BulletRequestBytes(24 * n));
    std::memset(grown, 1, 24 * n);
    BulletFree(array);
    array = grown;
  }
  void* doubled = nullptr;
  for (std::size_t n = 1; n <= 1024; n *= 2) {  // 800 in room for 1024
    void* grown = BulletAllocate(BulletRequestBytes(40 * n));
    BulletFree(doubled);
    doubled = grown;
  }
  EXPECT_EQ(sltest::HeapInUse(), before);
  EXPECT_EQ(std::set<void*>(small.begin(), small.end()).size(), small.size());
  BulletFree(array);
  BulletFree(doubled);
  for (void* b : small) BulletFree(b);
  for (void* b : held) BulletFree(b);
}

}  // namespace
