/*
 * Turns a pointer press into a tap on an outlet. Each frame that passes the pause, camera and
 * press checks casts one ray from the pointer through the dispenser camera. An outlet on the hit
 * object goes to WaterOutletManager, which decides whether it opens or closes.
 */
#include "game/dispenser/player_control.h"

#include "game/dispenser/water_outlet.h"
#include "game/dispenser/water_outlet_manager.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

platform::Camera* PlayerControl::DispenserCamera(platform::Engine& engine) {
  if (auto* control = engine.FindObjectOfType<PlayerControl>())
    if (platform::Camera* camera = control->_camera.Get()) return camera;
  return platform::Camera::main();
}

void PlayerControl::VisitFields(platform::FieldVisitor& v) { v("_camera", _camera); }

void PlayerControl::OnFrame() {
  // The game stands still (paused): the outlets take no taps.
  if (platform::Time::timeScale() <= 0) return;
  platform::Camera* camera = _camera.Get();
  if (!camera || !camera->sceneObject().activeInHierarchy() || !platform::Input::GetPointerDown()) return;
  const platform::Ray ray = camera->ScreenPointToRay(platform::Input::pointerPosition());
  const std::optional<platform::RaycastHit> hit = platform::Physics::Raycast(ray, kRayLength);
  platform::SceneObject* object = hit ? hit->object.Get() : nullptr;
  // Only the reported object itself is searched, not its parents, so an outlet's WaterOutlet must
  // sit on the object that the ray reports.
  WaterOutlet* outlet = object ? object->GetComponent<WaterOutlet>() : nullptr;
  if (!outlet) return;
  if (WaterOutletManager* manager = WaterOutletManager::OrvoInstance()) manager->SetWaterOutlet(*outlet);
}
