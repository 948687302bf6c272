#include "framework/util/swipe_screen.h"

#include "framework/util/slide_gesture.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OrvoFramework;
using platform::InputState;
using platform::Vector2;
using platform::Vector3;

namespace {

// Drives the pointer frame by frame on a 750 x 1334 screen (pixels, origin top left).
class SwipeTest : public ::testing::Test {
 protected:
  void Frame(InputState::PointerEvent type, Vector2 at) {
    engine.input().QueuePointer(type, at);
    engine.input().BeginFrame();
  }
  void Press(Vector2 at) { Frame(InputState::PointerEvent::kDown, at); }
  void Move(Vector2 at) { Frame(InputState::PointerEvent::kMove, at); }
  void Release(Vector2 at) { Frame(InputState::PointerEvent::kUp, at); }
  // The recognised direction of one call.
  Vector3 Poll(float distance, bool updateStart = true, bool once = false) {
    Swipe* swipe = nullptr;
    tracking = SwipeScreen::GetInputDirection(distance, swipe, updateStart, once);
    return swipe ? swipe->direction : Vector3{9, 9, 9};
  }

  sltest::TempAssets assets;
  platform::Engine engine{{.assetsDir = assets.dir()}};
  bool tracking = false;
  const Vector2 start{375, 700};
};

TEST_F(SwipeTest, ADragMustBeLongerThanTheDistance) {
  Press(start);
  EXPECT_EQ(Poll(100), Vector3::Zero());
  EXPECT_TRUE(tracking);
  Move({375, 600});  // exactly 100 pixels towards the top of the screen
  EXPECT_EQ(Poll(100), Vector3::Zero());
  EXPECT_TRUE(tracking);
  Move({375, 599});
  EXPECT_EQ(Poll(100), Vector3::Up());
}

TEST_F(SwipeTest, TheDirectionFollowsTheAngleFromStraightUpAsThePlayerSeesIt) {
  struct Case {
    float degreesClockwiseFromUp;
    Vector3 direction;
  } cases[] = {{0, Vector3::Up()},      {30, Vector3::Up()},    {60, Vector3::Right()},
               {100, Vector3::Right()}, {150, Vector3::Down()}, {180, Vector3::Down()},
               {240, Vector3::Left()},  {310, Vector3::Left()}, {-30, Vector3::Up()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degreesClockwiseFromUp);
    const float a = c.degreesClockwiseFromUp * platform::kDeg2Rad;
    Press(start);
    Poll(50);
    Move({start.x + 200 * std::sin(a), start.y - 200 * std::cos(a)});  // screen y grows downwards
    EXPECT_EQ(Poll(50), c.direction);
    Release(start);
    Poll(50);
  }
}

TEST_F(SwipeTest, OncePerPressOrRepeatedFromAFixedStart) {
  // GetOnce: one swipe per press, and the drag is no longer tracked after it.
  Press(start);
  Poll(50, true, true);
  Move({375, 600});
  EXPECT_EQ(Poll(50, true, true), Vector3::Up());
  Move({375, 400});
  EXPECT_EQ(Poll(50, true, true), Vector3::Zero());
  EXPECT_FALSE(tracking);
  Release({375, 400});
  Poll(50, true, true);
  Press(start);
  Poll(50, true, true);
  Move({500, 700});
  EXPECT_EQ(Poll(50, true, true), Vector3::Right());
  Release({500, 700});
  Poll(50);

  // Without moving the start, every frame of a long drag repeats the swipe; with it, the drag
  // is measured afresh.
  for (bool updateStart : {false, true}) {
    SCOPED_TRACE(updateStart);
    Press(start);
    Poll(50, updateStart);
    Move({375, 800});
    std::vector<Vector3> seen;
    for (int i = 0; i < 3; ++i) {
      engine.input().BeginFrame();  // the next frames, with the pointer held still
      seen.push_back(Poll(50, updateStart));
    }
    const Vector3 later = updateStart ? Vector3::Zero() : Vector3::Down();
    EXPECT_EQ(seen, (std::vector<Vector3>{Vector3::Down(), later, later}));
    Release({375, 800});
    Poll(50);
  }
}

TEST_F(SwipeTest, WhileThePointerIsUpNothingIsTrackedButTheEndPointAndAnglesFollowIt) {
  Press({100, 1000});
  Poll(500);
  Release({100, 1000});
  EXPECT_EQ(Poll(500), Vector3::Zero());
  EXPECT_FALSE(tracking);

  struct Case {
    Vector2 pointer;
    Vector3 preciseDir;
    float angleX, angleY;
  } cases[] = {
      {{100, 800}, {0, 1, 0}, 90, 0},     // towards the top of the screen
      {{300, 1000}, {1, 0, 0}, 0, -90},   // to the right
      {{100, 1200}, {0, -1, 0}, -90, 0},  // towards the bottom: the turn from up to down is no turn about z
  };
  for (const Case& c : cases) {
    Move(c.pointer);
    Swipe* swipe = nullptr;
    EXPECT_FALSE(SwipeScreen::GetInputDirection(500, swipe));
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->startPoint, Vector3(100, 334, 0));  // bottom-left origin: 1334 - 1000
    EXPECT_EQ(swipe->endPoint, Vector3(c.pointer.x, 1334 - c.pointer.y, 0));
    EXPECT_EQ(swipe->preciseDir, c.preciseDir);
    EXPECT_NEAR(swipe->angleX, c.angleX, 1e-3f);
    EXPECT_NEAR(swipe->angleY, c.angleY, 1e-3f);
  }
}

TEST_F(SwipeTest, ANewRunStartsANewTracker) {
  Press(start);
  Poll(50);
  EXPECT_TRUE(SwipeScreen::activeInput);
  platform::Engine next{{.assetsDir = assets.dir()}};
  EXPECT_FALSE(SwipeScreen::activeInput);
  EXPECT_EQ(SwipeScreen::mousePos, Vector3::Zero());
}

TEST(SlideGestureTest, ReportsTheMovementPerFrameInReferenceUnitsAndZeroWhileUp) {
  sltest::TempAssets assets;
  platform::Engine engine{{.assetsDir = assets.dir(), .screenSize = {1500, 2668}}};
  auto& gesture = engine.CreateObject("Gesture").AddComponent<SlideGesture>();
  std::vector<Vector3> slides;
  gesture.OnSlide.Add([&](Vector3 v) { slides.push_back(v); });
  auto frame = [&](InputState::PointerEvent type, Vector2 at) {
    engine.input().QueuePointer(type, at);
    engine.Frame(0.02f);
  };
  engine.Frame(0.02f);                                 // up
  frame(InputState::PointerEvent::kDown, {100, 500});  // pressed: no movement yet
  frame(InputState::PointerEvent::kMove, {200, 500});  // 100 px right on a 1500 px screen
  frame(InputState::PointerEvent::kMove, {200, 400});  // 100 px towards the top of a 2668 px screen
  frame(InputState::PointerEvent::kUp, {250, 300});    // released
  engine.Frame(0.02f);
  EXPECT_EQ(slides,
            (std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {50, 0, 0}, {0, 50, 0}, {0, 0, 0}, {0, 0, 0}}));
}

}  // namespace
