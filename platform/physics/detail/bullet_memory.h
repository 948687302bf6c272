#pragma once
// Bullet's small blocks (broad-phase proxies and tree nodes, contact manifolds of the predictive
// contacts, shapes) come from free lists of slabs that are kept, not from malloc: a body that
// joins the world again, as a pooled particle does at every pour, reuses the blocks its last
// leave gave back, so a steady pour allocates nothing there. Larger blocks (Bullet's arrays,
// which it grows to the exact size it needs, step after step while a pile grows, and frees on
// clear) come in powers of two from 1 KiB, each kept once made and handed out again for its
// class; only blocks beyond 128 MiB go to malloc.
//
// InstallBulletMemory() hands these to Bullet (btAlignedAllocSetCustom) once per process, the
// first time a 3D world is made. Blocks Bullet took from malloc before that are recognised when
// they come back (they lie in no slab) and go back to free. Slabs and large blocks are never
// returned: the memory held is the most that was in use at once (large blocks rounded up to a
// power of two).

#include <cstddef>

namespace platform::detail {

void InstallBulletMemory();

// The two functions handed to Bullet, for tests.
void* BulletAllocate(std::size_t size);
void BulletFree(void* block);

}  // namespace platform::detail
