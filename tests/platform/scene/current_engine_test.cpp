#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/res/asset.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using sltest::TempAssets;

namespace {

std::vector<float> g_scalesSeenAtDestroy;

// Reads the clock from its destruction hook, which runs while its engine ends.
class ClockReader : public Component {
  SL_COMPONENT(ClockReader)

 public:
  void OnDestroy() override { g_scalesSeenAtDestroy.push_back(Time::timeScale()); }
};

std::string LoadWhere() {
  auto* text = Resources::Load<TextAsset>("Texts/Where");
  return text ? text->text() : "<none>";
}

// The static accessors read the parts of whichever engine is current: the newest while it lives
// (its own objects' destruction hooks included), the one before it again once it has ended.
TEST(CurrentEngineTest, AccessorsFollowTheCurrentEngineAndReturnToThePreviousOne) {
  TempAssets outerAssets, innerAssets;
  outerAssets.Write("Resources/Texts/Where.txt", "outer");
  innerAssets.Write("Resources/Texts/Where.txt", "inner");
  g_scalesSeenAtDestroy.clear();

  Engine outer{EngineConfig{.assetsDir = outerAssets.dir(), .seed = 3}};
  outer.clock().timeScale = 0.5f;
  {
    Engine inner{EngineConfig{.assetsDir = innerAssets.dir(), .seed = 11}};
    inner.clock().timeScale = 0.25f;
    inner.input().QueuePointer(InputState::PointerEvent::kDown, {4, 5});
    inner.input().BeginFrame();
    inner.CreateObject("reader").AddComponent<ClockReader>();

    EXPECT_EQ(Time::timeScale(), 0.25f);
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition().x, 4);
    RandomSource innerCopy = inner.random();
    EXPECT_EQ(Random::Range(0, 1 << 30), innerCopy.Range(0, 1 << 30));
    EXPECT_EQ(LoadWhere(), "inner");
    EXPECT_EQ(inner.assets().size(), 1u);
  }
  EXPECT_EQ(g_scalesSeenAtDestroy, std::vector<float>{0.25f});

  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(Input::GetPointer());
  RandomSource outerCopy = outer.random();
  EXPECT_EQ(Random::Range(0, 1 << 30), outerCopy.Range(0, 1 << 30));
  EXPECT_EQ(LoadWhere(), "outer");
  EXPECT_EQ(outer.assets().size(), 1u);
}

}  // namespace
