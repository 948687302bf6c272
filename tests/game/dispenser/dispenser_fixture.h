#pragma once
// A small dispenser scene built in code over the game's own assets (project settings, the
// particle, ice and display templates): outlets, a cup two levels below a root (as in a level),
// boxes on chosen layers, and a record of the haptics calls.

#include "framework/register_components.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "game/register_components.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/liquid_container.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sltest {

class DispenserTest : public ::testing::Test {
 protected:
  // One physics step per frame.
  static constexpr float kStep = 0.02f;

  DispenserTest() {
    platform::RegisterPhysicsComponents();
    platform::render::RegisterRenderComponents();
    OrvoFramework::RegisterFrameworkComponents();
    RegisterGameComponents();
  }

  static platform::EngineConfig Config() {
    platform::EngineConfig config;
    config.assetsDir = SODALINE_ASSETS_DIR;
    return config;
  }

  void Frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }

  int Layer(std::string_view name) { return engine.settings().LayerIndex(name); }

  platform::SceneObject& Object(std::string name, platform::Vector3 at = {},
                                platform::Transform* parent = nullptr) {
    platform::SceneObject& o = engine.CreateObject(std::move(name), parent);
    o.transform().SetPosition(at);
    return o;
  }

  // A static 3D box on `layer`, with a 2D box on the same object.
  platform::SceneObject& Box(std::string name, platform::Vector3 at, platform::Vector3 size, int layer = 0,
                             platform::Transform* parent = nullptr) {
    platform::SceneObject& o = Object(std::move(name), at, parent);
    o.SetLayer(layer);
    o.AddComponent<platform::BoxCollider>().SetSize(size);
    o.AddComponent<platform::BoxCollider2D>().SetSize({size.x, size.y});
    return o;
  }

  // An outlet whose particles are on its kind's layer (what WaterOutletManager would set).
  WaterOutlet& Outlet(DrinkName kind, platform::Vector3 at, platform::Transform* parent = nullptr) {
    platform::SceneObject& o = Object(std::string(DrinkNameText(kind)), at, parent);
    auto& tap = o.AddComponent<platform::BoxCollider>();
    tap.SetIsTrigger(true);
    tap.SetSize({0.7f, 0.7f, 3});
    WaterOutlet& outlet = o.AddComponent<WaterOutlet>();
    outlet.drinkName = kind;
    outlet.color = {1, 0.5f, 0, 1};
    outlet.layer = kind == DrinkName::Ice ? 0 : Layer(LiquidLayerName(kind));
    return outlet;
  }

  // A cup of `capacity` at "LevelParent/Level/Cup" whose bottom (an absorbing box on "Cup") is
  // centred at `at`.
  Cup& MakeCup(platform::Vector3 at, int capacity = 100) {
    platform::SceneObject& parent = Object("LevelParent");
    platform::SceneObject& level = Object("Level", {}, &parent.transform());
    platform::SceneObject& o = Box("Cup", at, {2, 0.3f, 1}, Layer("Cup"), &level.transform());
    Cup& cup = o.AddComponent<Cup>();
    cup.maxNumber = capacity;
    cup.liquidVolume = Object("Liquid", at + platform::Vector3{0, 1, 0}, &o.transform())
                           .AddComponent<platform::LiquidContainer>();
    cup.text = Object("Percent", at, &o.transform()).AddComponent<platform::TextMesh>();
    cup.triggerArea = Object("TriggerArea", at, &o.transform()).transform();
    return cup;
  }

  // Particles of the outlet, oldest first.
  static std::vector<platform::Ref<WaterBall>> Particles(const WaterOutlet& outlet) {
    return outlet.currentShowWaterList;
  }

  // Haptics calls so far ("SoftImpact", "Continuous").
  std::vector<std::string> HapticCalls() const {
    std::vector<std::string> calls;
    for (const auto& e : events.events)
      if (e.type == "haptics") calls.push_back(e.fields.value("call", std::string()));
    return calls;
  }

  LogCapture logs;
  EventCapture events;
  platform::KeyValueStore store;  // in memory: the haptics switch
  platform::Engine engine{Config()};
};

}  // namespace sltest
