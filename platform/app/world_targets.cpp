/*
 * Turns the path of a scene object into the screen point where a tap on it lands. Resolve finds
 * the object, picks the camera that shows its layer and projects the object's position, and is
 * registered as the resolver of "world". An object that is inactive, seen by no screen camera or
 * off screen yields no point.
 */
#include "platform/app/world_targets.h"

#include "platform/app/tap_targets.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <string>
#include <vector>

namespace platform::app {
namespace {

SceneObject* FindByPath(Engine& engine, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (size_t i = 0; i < engine.rootCount(); ++i) {
    SceneObject& root = engine.GetRoot(i);
    if (root.name() != rootName || root.isDestroyRequested()) continue;
    if (slash == std::string_view::npos) return &root;
    // For "Table/Cup/Lid" the root is "Table" and Find gets "Cup/Lid"; when that finds nothing,
    // the next root of the same name is tried.
    if (Transform* t = root.transform().Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

// The screen camera drawn last among those that see `layer`.
Camera* CameraFor(int layer) {
  std::vector<Camera*> cameras;
  Camera::GetAllCameras(cameras);
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    if (c->targetTexture || (c->cullingMask & (1u << layer)) == 0) continue;
    // With equal depths the camera later in the list wins.
    if (!best || c->depth >= best->depth) best = c;
  }
  return best;
}

std::optional<Vector2> Resolve(std::string_view path, std::string* whyNot) {
  // No reason is set here, so TapTargets::Resolve supplies its general one.
  if (!Engine::HasCurrent()) return std::nullopt;
  Engine& engine = Engine::Current();
  SceneObject* o = FindByPath(engine, path);
  if (!o) {
    *whyNot = "no such object";
    return std::nullopt;
  }
  if (!o->activeInHierarchy()) {
    *whyNot = "not active";
    return std::nullopt;
  }
  Camera* camera = CameraFor(o->layer());
  if (!camera) {
    *whyNot = "no camera shows it";
    return std::nullopt;
  }
  const Vector3 s = camera->WorldToScreenPoint(o->transform().position());
  const Vector2 size = camera->targetSize();
  // A z of 0 or less is not in front of the camera. The far edges are exclusive: at a width of
  // 450, x must stay below 450.
  if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= size.x || s.y >= size.y) {
    *whyNot = "off screen";
    return std::nullopt;
  }
  return Vector2{s.x, s.y};
}

}  // namespace

void InstallWorldTapTargets() { TapTargets::Install("world", Resolve); }

}  // namespace platform::app
