/*
 * Implements the six setters through one helper that reads the whole position, lets a small lambda
 * overwrite the chosen coordinates and writes it back. Read and write must use the same space:
 * under an unrotated, unscaled parent at x = 10, SetPosX to 5 gives local x -5 in world space, but
 * local x 5 and world x 15 with kSelf.
 */
#include "framework/util/scene_object_extend.h"

namespace OrvoFramework {
namespace {

// Rewrites the position in the chosen space through `edit`.
template <class Edit>
void EditPosition(platform::Transform& t, platform::Space space, Edit edit) {
  if (space == platform::Space::kSelf) {
    // The edit works on a copy, so it reaches the transform only through the setter call.
    platform::Vector3 p = t.localPosition();
    edit(p);
    t.SetLocalPosition(p);
  } else {
    platform::Vector3 p = t.position();
    edit(p);
    t.SetPosition(p);
  }
}

}  // namespace

void TransformExtend::SetPosX(platform::Transform& t, float x, platform::Space space) {
  EditPosition(t, space, [x](platform::Vector3& p) { p.x = x; });
}
void TransformExtend::SetPosY(platform::Transform& t, float y, platform::Space space) {
  EditPosition(t, space, [y](platform::Vector3& p) { p.y = y; });
}
void TransformExtend::SetPosZ(platform::Transform& t, float z, platform::Space space) {
  EditPosition(t, space, [z](platform::Vector3& p) { p.z = z; });
}
void TransformExtend::SetPosXY(platform::Transform& t, float x, float y, platform::Space space) {
  EditPosition(t, space, [x, y](platform::Vector3& p) { p.x = x, p.y = y; });
}
void TransformExtend::SetPosXZ(platform::Transform& t, float x, float z, platform::Space space) {
  EditPosition(t, space, [x, z](platform::Vector3& p) { p.x = x, p.z = z; });
}
void TransformExtend::SetPosYZ(platform::Transform& t, float y, float z, platform::Space space) {
  EditPosition(t, space, [y, z](platform::Vector3& p) { p.y = y, p.z = z; });
}

}  // namespace OrvoFramework
