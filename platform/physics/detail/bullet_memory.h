#pragma once
// Bullet's small blocks (broad-phase proxies and tree nodes, contact manifolds of the predictive
// contacts, shapes) come from free lists of slabs that are kept, not from malloc: a body that
// joins the world again, as a pooled particle does at every pour, reuses the blocks its last
// leave gave back, so a steady pour allocates nothing there. Larger blocks (rigid bodies, and
// Bullet's arrays, which it grows to the exact size it needs, step after step while a pile grows,
// and frees on clear) come in powers of two from 1 KiB, each kept once made and handed out again
// for its class; those up to 4 KiB are carved from slabs too, so that bodies made one after
// another lie side by side; only blocks beyond 128 MiB go to malloc.
//
// A world that is told what to expect (World3D::Reserve) makes those blocks beforehand
// (ReserveBulletMemory): a pile that grows to that size takes kept blocks only.
//
// InstallBulletMemory() hands these to Bullet (btAlignedAllocSetCustom) once per process, the
// first time a 3D world is made (or its memory made ahead, Physics::PrepareWorldAhead). Blocks Bullet took
// from malloc before that are recognised when they come back (they lie in no slab) and go back to free. Slabs
// and large blocks are never returned: the memory held is the most that was in use at once (large blocks
// rounded up to a power of two).

#include <cstddef>
#include <span>

namespace platform::detail {

void InstallBulletMemory();

// What Bullet asks of the block memory for one of its objects or arrays of `bytes`: it aligns
// them to 16 bytes itself, on top of the hook, with room for the offset and a back pointer.
constexpr std::size_t BulletRequestBytes(std::size_t bytes) { return bytes + sizeof(void*) + 15; }

// Blocks to have ready, sizes as Bullet's objects and arrays have them (without what Bullet adds
// for its alignment): `count` blocks of `bytes` each live at once; or an array of elements of
// `bytes` that Bullet grows up to `count` of them, by doubling (push_back, expand: room for the
// next power of two) or to the exact size it needs (reserve, resize): two blocks of each class
// it passes through on its way there from one element.
struct BulletBlocks {
  enum class Growth : unsigned char { kNone, kDoubling, kExact };
  std::size_t bytes = 0;
  std::size_t count = 0;
  Growth growth = Growth::kNone;
};
// Makes sure the blocks of all `needs` together are free and kept, made now where missing.
void ReserveBulletMemory(std::span<const BulletBlocks> needs);

// Waits until the memory Physics::PrepareWorldAhead started making is made (at once when it
// started nothing).
void WaitForWorldMemoryAhead();

// The two functions handed to Bullet, for tests.
void* BulletAllocate(std::size_t size);
void BulletFree(void* block);

}  // namespace platform::detail
