#include "platform/physics/detail/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

namespace platform::detail {
namespace {

constexpr std::size_t kGrain = 16;     // small block sizes are multiples of this (and aligned to it)
constexpr std::size_t kLargest = 512;  // the largest small block
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kSmallClasses = kLargest / kGrain;
// Larger blocks (Bullet's arrays: solver pools, island lists, the union find) come in powers of
// two up to kHuge, each kept once made; bigger requests go to malloc.
constexpr std::size_t kLargeClasses = 18;  // 1 KiB ... 128 MiB
constexpr std::size_t kHuge = kLargest << kLargeClasses;
constexpr std::size_t kClasses = kSmallClasses + kLargeClasses;
// Large blocks up to this size are carved from slabs as well, so that objects of one class made
// one after another lie side by side: rigid bodies (about 750 bytes), walked in turn by every
// pass of a step, are then read as one stream instead of one allocation among a particle's others.
constexpr std::size_t kLargestCarved = 4096;

// The class of a request of `asked` bytes (1 ... kHuge), and the size of its blocks.
std::size_t ClassOf(std::size_t asked) {
  if (asked <= kLargest) return (asked - 1) / kGrain;
  std::size_t c = kSmallClasses;
  for (std::size_t bytes = kLargest * 2; bytes < asked; bytes *= 2) ++c;
  return c;
}
std::size_t BlockBytes(std::size_t c) {
  return c < kSmallClasses ? (c + 1) * kGrain : kLargest << (c - kSmallClasses + 1);
}

// A slab of blocks of one class (small ones, or large ones up to kLargestCarved), or one larger
// block.
struct Slab {
  std::uintptr_t begin, end;
  std::size_t sizeClass;
};

struct Pools {
  std::mutex lock;  // Bullet runs on one thread; the lock keeps two engines on two threads apart
  std::array<void*, kClasses> free{};          // per size class: a list linked through the blocks
  std::array<std::size_t, kClasses> carved{};  // bytes handed out of the class's newest slab
  std::array<std::uintptr_t, kClasses> newest{};
  std::vector<Slab> slabs;  // sorted by address
};

void AddSlab(Pools& p, const Slab& s) {
  p.slabs.insert(std::upper_bound(p.slabs.begin(), p.slabs.end(), s,
                                  [](const Slab& x, const Slab& y) { return x.begin < y.begin; }),
                 s);
}

Pools& GetPools() {
  static Pools* pools = new Pools;  // never destroyed: Bullet may free blocks at exit
  return *pools;
}

const Slab* SlabOf(const Pools& p, std::uintptr_t a) {
  auto it = std::upper_bound(p.slabs.begin(), p.slabs.end(), a,
                             [](std::uintptr_t x, const Slab& s) { return x < s.begin; });
  if (it == p.slabs.begin()) return nullptr;
  --it;
  return a < it->end ? &*it : nullptr;
}

}  // namespace

void* BulletAllocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kHuge) return std::malloc(size);
  const std::size_t c = ClassOf(size), blockBytes = BlockBytes(c);
  Pools& p = GetPools();
  std::lock_guard<std::mutex> guard(p.lock);
  if (void* block = p.free[c]) {
    p.free[c] = *static_cast<void**>(block);
    return block;
  }
  if (blockBytes > kLargestCarved) {
    void* block = std::aligned_alloc(kGrain, blockBytes);
    if (!block) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    AddSlab(p, {begin, begin + blockBytes, c});
    return block;
  }
  if (p.newest[c] == 0 || p.carved[c] + blockBytes > kSlabBytes) {
    void* slab = std::aligned_alloc(kGrain, kSlabBytes);
    if (!slab) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(slab);
    AddSlab(p, {begin, begin + kSlabBytes, c});
    p.newest[c] = begin;
    p.carved[c] = 0;
  }
  void* block = reinterpret_cast<void*>(p.newest[c] + p.carved[c]);
  p.carved[c] += blockBytes;
  return block;
}

void BulletFree(void* block) {
  if (!block) return;
  Pools& p = GetPools();
  {
    std::lock_guard<std::mutex> guard(p.lock);
    if (const Slab* s = SlabOf(p, reinterpret_cast<std::uintptr_t>(block))) {
      *static_cast<void**>(block) = p.free[s->sizeClass];
      p.free[s->sizeClass] = block;
      return;
    }
  }
  std::free(block);  // a huge block, or one Bullet had from malloc before the install
}

void ReserveBulletMemory(std::span<const BulletBlocks> needs) {
  // How many blocks of each class, summed over the needs. An array takes blocks of each class it
  // passes through as it grows from one element: two, as the new block is taken while the old
  // one, often of the same class when Bullet regrows it to the exact size it needs, is still
  // copied from. (With one a class for the arrays that double, the game's pour of 1300 droplets
  // still took two or three new 512 KiB blocks a run.)
  std::array<std::size_t, kClasses> counts{};
  for (const BulletBlocks& n : needs) {
    if (n.count == 0 || n.bytes == 0) continue;
    if (n.growth == BulletBlocks::Growth::kNone) {
      if (BulletRequestBytes(n.bytes) <= kHuge) counts[ClassOf(BulletRequestBytes(n.bytes))] += n.count;
      continue;
    }
    const bool doubling = n.growth == BulletBlocks::Growth::kDoubling;
    const std::size_t most = BulletRequestBytes(n.bytes * (doubling ? std::bit_ceil(n.count) : n.count));
    const std::size_t last = most > kHuge ? kClasses - 1 : ClassOf(most);
    for (std::size_t c = ClassOf(BulletRequestBytes(n.bytes)); c <= last; ++c) counts[c] += 2;
  }
  // Taking that many blocks of each class and giving them back leaves them free for their class:
  // the ones already free are handed out and come back, the missing ones are made now.
  std::vector<void*> taken;
  for (std::size_t c = 0; c < kClasses; ++c) {
    if (counts[c] == 0) continue;
    const std::size_t bytes = BlockBytes(c);
    taken.clear();
    taken.reserve(counts[c]);
    for (std::size_t i = 0; i < counts[c]; ++i)
      if (void* block = BulletAllocate(bytes)) taken.push_back(block);
    for (void* block : taken) BulletFree(block);
  }
}

void InstallBulletMemory() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); });
}

}  // namespace platform::detail
