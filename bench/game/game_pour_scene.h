#pragma once
// The pouring scene (support/pour_scene.h) built of the game's own parts, shared by the game's
// pour benchmarks: the walls on the default layer, the floor a Cup two levels below a root as in a
// level (with its liquid display, percentage text and trigger area), the drawn line on "Line", and
// a Fanta WaterOutlet at the layout's outlet pouring every frame (generateInter = `frame`); and the
// droplets resized to another radius than the template's.

#include "bench/support/pour_scene.h"
#include "framework/register_components.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "game/register_components.h"
#include "platform/physics/collider.h"
#include "platform/physics/register.h"
#include "platform/render/liquid_container.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

#include <vector>

namespace slbench {

struct GamePourScene {
  Cup* cup = nullptr;
  WaterOutlet* outlet = nullptr;
};

// Builds the scene in `engine` (the outlet closed, nothing started yet).
inline GamePourScene BuildGamePourScene(platform::Engine& engine, const PourLayout& l, float frame) {
  static const bool registered = [] {
    platform::RegisterPhysicsComponents();
    platform::render::RegisterRenderComponents();
    OrvoFramework::RegisterFrameworkComponents();
    RegisterGameComponents();
    return true;
  }();
  (void)registered;
  const int line = engine.settings().LayerIndex("Line");
  const int cupLayer = engine.settings().LayerIndex("Cup");
  platform::SceneObject& parent = engine.CreateObject("LevelParent");
  platform::SceneObject& level = engine.CreateObject("Level", &parent.transform());
  auto box = [&](const char* name, const PourBox& b, int layer,
                 platform::Transform* under) -> platform::SceneObject& {
    platform::SceneObject& o = engine.CreateObject(name, under);
    o.SetLayer(layer);
    o.transform().SetPosition({b.centre.x, b.centre.y, b.z});
    o.transform().SetEulerAngles({0, 0, b.angle});
    o.AddComponent<platform::BoxCollider>().SetSize({b.size.x, b.size.y, b.depth});
    return o;
  };
  GamePourScene scene;
  platform::SceneObject& floor = box("Cup", l.walls[0], cupLayer, &level.transform());
  scene.cup = &floor.AddComponent<Cup>();
  scene.cup->liquidVolume =
      engine.CreateObject("Liquid", &floor.transform()).AddComponent<platform::LiquidContainer>();
  scene.cup->text = engine.CreateObject("Percent", &floor.transform()).AddComponent<platform::TextMesh>();
  scene.cup->triggerArea = engine.CreateObject("TriggerArea", &floor.transform()).transform();
  for (size_t i = 1; i < l.walls.size(); ++i) box("Wall", l.walls[i], 0, &level.transform());
  platform::SceneObject& drawn = engine.CreateObject("Line");
  box("Collider3D", l.line, line, &drawn.transform());

  platform::SceneObject& o = engine.CreateObject("Fanta");
  o.transform().SetPosition({l.outlet.x, l.outlet.y, 0});
  scene.outlet = &o.AddComponent<WaterOutlet>();
  scene.outlet->drinkName = DrinkName::Fanta;
  scene.outlet->layer = engine.settings().LayerIndex("Liquid_Fanta");
  scene.outlet->generateInter = frame;
  return scene;
}

// Resizes every pooled droplet (idle or out) from the template's solid radius `from` to `to`, the
// trigger in the template's proportion.
inline void ResizeDroplets(platform::Engine& engine, float from, float to) {
  if (to == from) return;
  std::vector<WaterBall*> balls;
  engine.FindObjectsOfType(balls, true);
  for (WaterBall* w : balls) {
    if (auto* solid = dynamic_cast<platform::SphereCollider*>(w->_collider.Get())) solid->SetRadius(to);
    if (auto* trigger = dynamic_cast<platform::SphereCollider*>(w->_Trigger.Get()))
      trigger->SetRadius(trigger->radius() * to / from);
  }
}

// The droplets (solid particles) the outlet has out: ghosts pass through everything until their
// first contact, so they are not part of the pile.
inline void DropletCentres(const WaterOutlet& outlet, std::vector<platform::Vector3>& out) {
  out.clear();
  for (const platform::Ref<WaterBall>& w : outlet.currentShowWaterList)
    if (w && w->_collider && w->_collider->enabled()) out.push_back(w->transform().position());
}

// A pour from the game's own outlet in the scene above, on its own engine (and an in-memory store
// for the haptics switch). With `stopAtTotal` the outlet stops emitting once `l.total` are out,
// as the raw pours stop (closing it would also take its particles back).
class OutletPour : public PourWorld {
 public:
  OutletPour(const platform::EngineConfig& config, const PourLayout& l, float frame, bool stopAtTotal)
      : _engine(config), _frame(frame), _total(l.total), _stopAtTotal(stopAtTotal) {
    const GamePourScene scene = BuildGamePourScene(_engine, l, frame);
    _cup = scene.cup;
    _outlet = scene.outlet;
  }
  void Pour(platform::Vector2, platform::Vector2) override {}  // the outlet pours
  void Step() override {
    if (_stopAtTotal && !_stopped && Count() >= _total) {
      _outlet->generateInter = 1e9f;
      _stopped = true;
    }
    _engine.Frame(_frame);
  }
  void Centres(std::vector<platform::Vector3>& out) const override { DropletCentres(*_outlet, out); }
  int Count() const override { return _outlet->currentShowWaterNumber; }

 protected:
  platform::KeyValueStore _store;
  platform::Engine _engine;
  Cup* _cup = nullptr;
  WaterOutlet* _outlet = nullptr;

 private:
  float _frame;
  int _total;
  bool _stopAtTotal;
  bool _stopped = false;
};

}  // namespace slbench
