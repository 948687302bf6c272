// A steady pour in the game scene, recorded as the program records it (the event log written to
// a file), allocates nothing: the frames of level 1's cup filling from a straight pour, each with
// its absorbed particles, drop sounds and haptics pulses, make no heap allocation once the
// pour is under way. Counted by this program's own operator new (the game's allocations all
// go through it; SQLite's and SDL's malloc do not).

#include "game/dispenser/cup.h"
#include "game/dispenser/water_outlet.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "platform/app/event_recorder.h"
#include "platform/scene/template.h"
#include "tests/game/game_scene_fixture.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

std::atomic<long> g_counted{0};
std::atomic<bool> g_counting{false};

}  // namespace

// Not under the address sanitizer, which replaces these itself.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

void* Allocate(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_counted.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace platform;

// The game's types over its own assets, and nothing else listening to the run's events.
class SteadyPourAllocTest : public ::testing::Test {
 protected:
  SteadyPourAllocTest() { sltest::RegisterGameTypes(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  static EngineConfig Config() {
    EngineConfig config;
    config.assetsDir = SODALINE_ASSETS_DIR;
    return config;
  }

  KeyValueStore store;  // in memory
  Engine engine{Config()};
};

size_t Lines(const std::filesystem::path& file, std::string_view containing) {
  std::ifstream in(file);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(containing) != std::string::npos ? 1 : 0;
  return n;
}

TEST_F(SteadyPourAllocTest, RecordedFramesOfASteadyPourAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer owns operator new";
#endif
  sltest::TempAssets temp;  // a fresh folder for the log
  const std::filesystem::path log = temp.dir() / "events.jsonl";
  app::EventRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.OpenFile(log, &error)) << error;
  recorder.SetClock(&engine.clock());

  ASSERT_TRUE(LoadSceneFile(engine, "Scenes/Game"));
  Frames(1);
  GameScenesManager::OrvoInstance()->EnterDeverageDispenserScene();
  LevelManager::OrvoInstance()->ShowLevel(1);
  Frames(1);
  ASSERT_TRUE(LevelManager::OrvoInstance()->currentLevel);
  Cup* cup = LevelManager::OrvoInstance()->currentLevel->cup.Get();
  ASSERT_NE(cup, nullptr);
  for (const auto& outlet : WaterOutletManager::OrvoInstance()->waterOutlets())
    if (outlet->drinkName == DrinkName::Fanta) WaterOutletManager::OrvoInstance()->SetWaterOutlet(*outlet);
  Frames(5 * 50);  // the first pour: the stream reaches the cup and the cup starts to fill
  const float before = cup->number;
  const size_t dropsBefore = Lines(log, "\"type\":\"audio\""),
               pulsesBefore = Lines(log, "\"type\":\"haptics\"");

  g_counted = 0;
  g_counting = true;
  Frames(5 * 50);
  g_counting = false;

  EXPECT_EQ(g_counted.load(), 0) << "heap allocations in 250 frames of steady pouring";
  // The counted frames did the work that used to allocate: particles absorbed, each with a drop
  // sound in the log, and haptics pulses.
  EXPECT_GT(cup->number, before + 5);
  EXPECT_FALSE(cup->IsFull());
  EXPECT_GT(Lines(log, "\"type\":\"audio\""), dropsBefore + 50);
  EXPECT_GT(Lines(log, "\"type\":\"haptics\""), pulsesBefore + 10);
}

}  // namespace
