/*
 * Runs the game's start-up component in a real engine and checks what it sets up and how its debug
 * keys act. Each test prepares the scene and the stored values first, then adds GameApp, since
 * start-up reads both. After that the tests run frames and judge by scene objects, stored values,
 * captured events and logged messages. The fixture registers the component types once and leaves
 * the canvas to each test, so that start-up without it can be tried too.
 */
#include "game/app/game_app.h"

#include "framework/core/mono_manager.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/register_components.h"
#include "framework/ui/ui_manager.h"
#include "game/app/god_manager.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "game/register_components.h"
#include "game/reward/game_manager.h"
#include "platform/physics/register.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using OrvoFramework::MonoManager;

namespace game_app_test {

// Counts the dispatcher's per-frame calls.
class Ticker : public OrvoFramework::BaseMono {
  SL_COMPONENT(Ticker)

 public:
  int updates = 0;
  void OnUpdate(float) override { ++updates; }
};

class GameAppTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the component types are known before GameApp
  // is added in the tests.
  static void SetUpTestSuite() {
    platform::render::RegisterRenderComponents();
    platform::RegisterPhysicsComponents();  // the level templates
    platform::RegisterUiComponents();
    OrvoFramework::RegisterFrameworkComponents();
    RegisterGameComponents();
  }
  // Kept out of the fixture's constructor because one test needs a scene without this object.
  void AddCanvas() {
    platform::SceneObject& ui = engine.CreateObject("[UI]");
    platform::RectTransform::Ensure(ui);
    ui.AddComponent<platform::Canvas>();
  }
  // Lists panel names in the order in which their events were captured, so comparing the list
  // checks the opening order as well.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& e : capture.events)
      if (e.type == "panel_shown") names.push_back(e.fields.at("name"));
    return names;
  }

  // The store and the log capture are declared ahead of the engine, so they exist before it is
  // built and outlive it when the fixture is destroyed.
  platform::KeyValueStore store;
  sltest::LogCapture logs;
  platform::Engine engine{{.assetsDir = SODALINE_ASSETS_DIR}};
  sltest::EventCapture capture;
};

TEST_F(GameAppTest, StartUpAttachesTheFirstManagersAndOpensTheStandingPanelsInOrder) {
  AddCanvas();
  platform::SceneObject& app = engine.CreateObject("App");
  app.AddComponent<GameApp>();

  EXPECT_NE(app.GetComponent<GodManager>(), nullptr);
  // GodManager's activation asked for the dispatcher before one was on this object, so the
  // accessor made its own; the one added here is a second instance that dispatches nothing.
  MonoManager* own = app.GetComponent<MonoManager>();
  ASSERT_NE(own, nullptr);
  MonoManager* dispatcher = MonoManager::OrvoInstance();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_NE(dispatcher, own);
  EXPECT_EQ(&dispatcher->sceneObject(), engine.FindObject("MonoManager"));
  Ticker& ticker = engine.CreateObject("Ticker").AddComponent<Ticker>();
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  // Two managers exist at this point. Were both to dispatch, the ticker would count 4 after two
  // frames instead of 2.
  EXPECT_EQ(ticker.updates, 2);

  platform::SceneObject* pools = engine.FindObject("ObjectPoolManager");
  ASSERT_NE(pools, nullptr);
  EXPECT_EQ(OrvoFramework::ObjectPoolManager::OrvoInstance(),
            pools->GetComponent<OrvoFramework::ObjectPoolManager>());
  EXPECT_NE(engine.FindObject("[UI]")->GetComponent<OrvoFramework::UIManager>(), nullptr);

  EXPECT_EQ(Shown(), (std::vector<std::string>{"GamePanel", "CoinPanel", "CoinTweenPanel"}));

  // The pools' object belongs to the scene; the dispatcher's own object survives a load.
  engine.settings().scenes = {"Scenes/A", "Scenes/B"};
  // The loader reports success without creating anything, so whatever is found after the load must
  // have survived it.
  engine.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
  ASSERT_TRUE(engine.LoadScene(1));
  engine.Frame(0.02f);
  EXPECT_EQ(engine.FindObject("ObjectPoolManager"), nullptr);
  EXPECT_NE(engine.FindObject("MonoManager"), nullptr);
  EXPECT_EQ(logs.Count(platform::LogLevel::kError), 0u) << logs.Dump();
}

TEST_F(GameAppTest, WithoutTheCanvasObjectStartUpSaysSoAndShowsNothing) {
  engine.CreateObject("App").AddComponent<GameApp>();
  engine.Frame(0.02f);
  // The count of 1 also shows that the frame after start-up does not repeat the error.
  EXPECT_EQ(logs.Count(platform::LogLevel::kError, {"[UI]"}), 1u) << logs.Dump();
  EXPECT_TRUE(Shown().empty());
  // The missing canvas does not stop the rest of start-up: the pools' object is still made.
  EXPECT_NE(engine.FindObject("ObjectPoolManager"), nullptr);
}

TEST_F(GameAppTest, KeyCAddsAThousandCoinsOncePerPress) {
  AddCanvas();
  // Stored before GameApp is added, so that the counter starts from 250 and not from an empty
  // store.
  store.SetInt("MoneyNumber", 250);
  engine.CreateObject("App").AddComponent<GameApp>();
  engine.Frame(0.02f);  // the counter starts and shows 250
  std::vector<std::pair<int, int>> changes;
  // Registered after the first frame, which keeps the initial load out of the record and puts this
  // listener behind the one that saves.
  GameManager::OrvoInstance()->coinNumber.RegisterOnValueChange([&changes](int before, int after) {
    changes.emplace_back(before, after);
    return true;
  });
  engine.input().QueueKey(platform::Key::kC, true);
  engine.Frame(0.02f);
  // A handler that looked at whether the key is down, not at the press itself, would add another
  // 1000 here and leave two entries in changes.
  engine.Frame(0.02f);  // still held: not a new press
  engine.input().QueueKey(platform::Key::kC, false);
  engine.Frame(0.02f);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{250, 1250}}));
  EXPECT_EQ(store.GetInt("MoneyNumber"), 1250);  // the saving listener ran before the recorder
}

TEST_F(GameAppTest, KeysCAndNAtTheLargestValuesKeepThemWithAWarning) {
  AddCanvas();
  // Gives the levels that key N builds an object to sit under.
  engine.CreateObject("LevelParent");
  store.SetInt("Level", std::numeric_limits<int>::max());
  // Only 10 below the limit, so adding 1000 would overflow an int; the sum has to stop at the
  // largest value.
  store.SetInt("MoneyNumber", std::numeric_limits<int>::max() - 10);
  engine.CreateObject("App").AddComponent<GameApp>();
  engine.Frame(0.02f);
  for (platform::Key key : {platform::Key::kC, platform::Key::kN}) engine.input().QueueKey(key, true);
  engine.Frame(0.02f);
  EXPECT_EQ(store.GetInt("MoneyNumber"), std::numeric_limits<int>::max());
  // There is no number after this one, so completing the level must leave it as it is and not wrap
  // round to a negative number.
  EXPECT_EQ(store.GetInt("Level"), std::numeric_limits<int>::max());
  EXPECT_EQ(logs.Count(platform::LogLevel::kWarning, {"coins"}), 1u) << logs.Dump();
  EXPECT_EQ(logs.Count(platform::LogLevel::kWarning, {"largest level number"}), 1u) << logs.Dump();
}

TEST_F(GameAppTest, NLRAndCInOneFrameRunInThatOrder) {
  AddCanvas();
  engine.CreateObject("LevelParent");
  store.SetInt("Level", 3);
  store.SetInt("MoneyNumber", 10);
  engine.CreateObject("App").AddComponent<GameApp>();
  engine.Frame(0.02f);
  // Drops the events of start-up, so that the writes collected below come from the key frame
  // alone.
  capture.events.clear();
  // Queued in exactly the reverse of the expected order, which shows that the order comes from the
  // way the keys are checked and not from the order of their arrival.
  for (platform::Key key : {platform::Key::kC, platform::Key::kR, platform::Key::kL, platform::Key::kN})
    engine.input().QueueKey(key, true);
  engine.Frame(0.02f);

  // N completes level 3 and builds 4, L steps back to 3 and builds it, R builds 3 again, C pays.
  std::vector<std::string> writes;
  // Keeps only writes to the store, each as key=value text, so that one comparison covers keys,
  // values and order.
  for (const auto& e : capture.events)
    if (e.type == "store")
      writes.push_back(e.fields.at("key").get<std::string>() + "=" + e.fields.at("value").dump());
  // R leaves no entry because it builds level 3 again without changing the number. The coins go
  // from 10 to 1010 after both level writes, which puts C last.
  EXPECT_EQ(writes, (std::vector<std::string>{"Level=4", "Level=3", "MoneyNumber=1010"}));
  LevelManager* levels = LevelManager::OrvoInstance();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->levelNumber(), 3);
  EXPECT_TRUE(levels->Playing);
  // One level object stays: each build replaced the one before.
  platform::Transform& parent = engine.FindObject("LevelParent")->transform();
  // Three builds took place within one frame, so the replaced level objects must already have left
  // the parent by the end of it.
  EXPECT_EQ(parent.childCount(), 1u);
  EXPECT_EQ(parent.GetChild(0).sceneObject().GetComponent<LevelBehaviour>(), levels->currentLevel.Get());
  EXPECT_EQ(logs.Count(platform::LogLevel::kError), 0u) << logs.Dump();
}

}  // namespace game_app_test
