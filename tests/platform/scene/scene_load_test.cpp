/*
 * Checks how an engine reads its project settings and scenes from JSON in the asset folder. The
 * fixture registers a component type, writes the files and captures the log; its tests replace a
 * file where they need a faulty one and then start an engine, which reads the settings as it is
 * made. LoadScene takes an index into the scene list of those settings and replaces the roots not
 * marked to survive. The last test reads the game's own settings.
 */
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;

namespace {

class Door : public Component {
  SL_COMPONENT(Door)
 public:
  Ref<SceneObject> panel;
  std::string label;
  bool sawPanelOnCreate = false;
  // The names given here are the keys in the scene's JSON. "panel" holds a scene path there, which
  // loading turns into a handle.
  void VisitFields(FieldVisitor& v) override {
    v("panel", panel);
    v("label", label);
  }
  // Notes whether the handle was already resolved when the hook ran; looking at it after the load
  // could not tell.
  void OnCreate() override { sawPanelOnCreate = static_cast<bool>(panel); }
};

// The third scene has no file, so that index 2 can stand for a missing one.
constexpr const char* kSettings = R"({
  "layers": {"Default": 0, "UI": 5, "Cup": 9},
  "tags": ["Line"],
  "ignoreCollisions": [["UI", "Cup"]],
  "fixedStep": 0.01,
  "scenes": ["Scenes/Loading", "Scenes/Game", "Scenes/Missing"]})";

class SceneLoadTest : public ::testing::Test {
 protected:
  // The engine is not a member, because it reads the settings while being made and a test may have
  // to rewrite them first.
  SceneLoadTest() {
    ComponentRegistry::Register<Door>();
    assets.Write("ProjectSettings.json", kSettings);
    assets.Write("Resources/Scenes/Loading.json", R"({"roots": [{"name": "Splash"}]})");
    // The first root refers into the second: scene paths start with a root's name.
    assets.Write("Resources/Scenes/Game.json", R"({"roots": [
        {"name": "Desk", "tag": "Line", "layer": "Cup",
         "components": [{"type": "Door", "panel": "[UI]/Panel", "label": "front"}]},
        {"name": "[UI]", "layer": "UI", "children": [{"name": "Panel"}]}]})");
  }
  TempAssets assets;
  LogCapture logs;
};

TEST_F(SceneLoadTest, ProjectSettingsAreReadAndSetTheFixedStep) {
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
  EXPECT_EQ(engine.settings().LayerIndex("Cup"), 9);
  // 5 and 9 are UI and Cup, the pair the settings list by name as ignoring each other.
  EXPECT_FALSE(engine.settings().LayersCollide(5, 9));
  EXPECT_TRUE(engine.settings().HasTag("Line"));
  EXPECT_FLOAT_EQ(engine.clock().fixedDeltaTime, 0.01f);
  // The scene without a file counts too: the list is taken as written.
  EXPECT_EQ(engine.settings().scenes.size(), 3u);
}

TEST_F(SceneLoadTest, MalformedSettingsAreReportedAndDefaultsKept) {
  // The texts fail in different ways: JSON cut off in the middle, a layer index too large (40,
  // 1e29) or not whole (9.5), and numbers beyond a float, whose largest is about 3.4e38.
  for (const char* text :
       {R"({"layers": {"Cup": 40}})", R"({"fixedStep": )", R"({"layers": {"Cup": 1e29}})",
        R"({"layers": {"Cup": 9.5}})", R"({"fixedStep": 1e39})", R"({"gravity": [0, -1e39, 0]})"}) {
    SCOPED_TRACE(text);
    logs.lines.clear();
    assets.Write("ProjectSettings.json", text);
    Engine engine{EngineConfig{.assetsDir = assets.dir()}};
    EXPECT_EQ(logs.Count(LogLevel::kError, {"ProjectSettings.json"}), 1u) << logs.Dump();
    EXPECT_EQ(engine.settings().LayerIndex("Cup"), -1);
    // Compared with a fresh ProjectSettings rather than a number, so the test follows the default
    // if that changes.
    EXPECT_FLOAT_EQ(engine.clock().fixedDeltaTime, ProjectSettings().fixedStep);
  }
}

TEST_F(SceneLoadTest, LoadingASceneReplacesAllButTheSurvivingRoots) {
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
  ASSERT_TRUE(engine.LoadScene(0));
  Ref<SceneObject> splash(engine.FindObject("Splash"));
  ASSERT_TRUE(splash);
  SceneObject& keeper = engine.CreateObject("Keeper");
  engine.MarkSurviveSceneLoad(keeper);
  Ref<SceneObject> keeperRef(keeper);
  Ref<SceneObject> loose(engine.CreateObject("Loose"));
  // The unload notification comes between the old scene's end and the new scene's start.
  std::vector<std::string> unloads;
  engine.onSceneUnloaded.Add([&](int index) {
    // Adds a word for whatever is alive at the time: a bare "0" means that the old root was
    // already gone and the new one not yet made.
    unloads.push_back(std::to_string(index) + (splash ? " splash" : "") +
                      (engine.FindObject("Desk") ? " desk" : ""));
  });

  ASSERT_TRUE(engine.LoadScene(1));
  EXPECT_EQ(unloads, std::vector<std::string>{"0"});

  EXPECT_FALSE(splash);
  EXPECT_FALSE(loose);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  // Keeper, Desk and [UI]; Panel is a child and does not count. The survivor keeps the first
  // place.
  ASSERT_EQ(engine.rootCount(), 3u);
  EXPECT_EQ(&engine.GetRoot(0), keeperRef.Get());
  SceneObject* desk = engine.FindObject("Desk");
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(desk->tag(), "Line");
  EXPECT_EQ(desk->layer(), 9);
  Door* door = desk->GetComponent<Door>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->label, "front");
  EXPECT_EQ(door->panel.Get(), engine.FindObject("Panel"));
  EXPECT_TRUE(door->sawPanelOnCreate);  // handles across roots resolved before the hooks
  EXPECT_EQ(logs.Count(LogLevel::kError), 0u) << logs.Dump();
}

TEST_F(SceneLoadTest, MissingOrMalformedSceneIsReported) {
  assets.Write("Resources/Scenes/Loading.json", R"({"roots": 3})");
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
  engine.LoadScene(2);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/Scenes/Missing.json"}), 1u) << logs.Dump();
  engine.LoadScene(0);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/Scenes/Loading.json", "\"roots\""}), 1u) << logs.Dump();
  // The faulty scene leaves no roots behind.
  EXPECT_EQ(engine.rootCount(), 0u);
}

TEST(ProjectSettingsFileTest, GameSettingsNameTheLayersTagsAndScenes) {
  Engine engine{EngineConfig{.assetsDir = SODALINE_ASSETS_DIR}};
  const ProjectSettings& s = engine.settings();
  // The indices are spelled out, so renumbering a layer in the settings file fails here.
  const std::pair<const char*, int> kLayers[] = {{"Default", 0},
                                                 {"UI", 5},
                                                 {"Line", 8},
                                                 {"Cup", 9},
                                                 {"Wall", 10},
                                                 {"Liquid_CocaCola", 11},
                                                 {"Liquid_CocaColaLight", 12},
                                                 {"Liquid_Fanta", 13},
                                                 {"Liquid_Sprite", 14},
                                                 {"Liquid_Sinkist", 15},
                                                 {"Liquid_Onanpai", 16},
                                                 {"Liquid_RedBull", 17},
                                                 {"Liquid_UalleLight", 18}};
  for (const auto& [name, index] : kLayers) EXPECT_EQ(s.LayerIndex(name), index) << name;
  EXPECT_TRUE(s.HasTag("Line"));
  EXPECT_EQ(s.scenes, (std::vector<std::string>{"Scenes/Loading", "Scenes/Game"}));
}

}  // namespace
