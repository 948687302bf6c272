#pragma once
// The real game scene in a headless engine with an in-memory store: the front desk with its
// queue, the game panel, and the panel's buttons pressed by their click lists.

#include "framework/register_components.h"
#include "framework/ui/ui_manager.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/front_desk_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/game_panel.h"
#include "game/register_components.h"
#include "platform/physics/register.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_components.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace sltest {

// Every component type the game's scene and templates name, as the program registers them.
inline void RegisterGameTypes() {
  platform::RegisterPhysicsComponents();
  platform::render::RegisterRenderComponents();
  platform::RegisterUiComponents();
  OrvoFramework::RegisterFrameworkComponents();
  RegisterGameComponents();
}

class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    RegisterGameTypes();
    platform::EngineConfig config;
    config.assetsDir = assetsDir;
    config.seed = seed;
    config.screenSize = screen;
    store.SetInt("Level", level);
    engine = std::make_unique<platform::Engine>(config);
    ASSERT_TRUE(platform::LoadSceneFile(*engine, "Scenes/Game"));
    engine->Frame(kDt);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_NE(Queue(), nullptr);
  }
  void TearDown() override { engine.reset(); }

  GamePanel* Panel() {
    GamePanel* panel = nullptr;
    OrvoFramework::UIManager::OrvoInstance()->GetPanel(panel);
    return panel;
  }
  CustomerManager* Queue() { return engine->FindObjectOfType<CustomerManager>(); }
  GameScenesManager* Stations() { return GameScenesManager::OrvoInstance(); }

  // The panel's child at `path`, or nullptr.
  platform::SceneObject* PanelChild(std::string_view path) {
    platform::Transform* t = Panel()->transform().Find(path);
    return t ? &t->sceneObject() : nullptr;
  }
  bool PanelChildShown(std::string_view path) {
    platform::SceneObject* o = PanelChild(path);
    return o && o->activeInHierarchy();
  }
  // Clicks the button at `path` as a release over it would.
  void Click(std::string_view path) {
    platform::SceneObject* o = PanelChild(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->GetComponent<platform::Button>()->onClick.Invoke();
  }
  void Run(float seconds) { RunFrames(*engine, seconds, kDt); }

  uint64_t seed = 1;
  std::filesystem::path assetsDir = SODALINE_ASSETS_DIR;
  platform::Vector2 screen{750, 1334};
  int level = 1;
  platform::KeyValueStore store;  // in memory; made before the engine so the run reads it
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace sltest
