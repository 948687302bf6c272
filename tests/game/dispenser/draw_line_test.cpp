// Line drawing: segments that are drawn and solid at once, refusal against walls and the cup with
// the failed-line preview, commitment at z = -0.5, taps that leave nothing, and ClearAll.

#include "game/dispenser/draw_line.h"

#include "framework/pool/object_pool_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace platform;

namespace {

class DrawLineTest : public sltest::DispenserTest {
 protected:
  using FinishCallback = decltype(DrawLine::finishDraw)::CallbackType;

  DrawLineTest() {
    SceneObject& eye = Object("Camera", {0, 0, -10});
    camera = &eye.AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6.67f;
    SceneObject& drawer = Object("DrawLine");
    draw = &drawer.AddComponent<DrawLine>();
    draw->mainCamera = *camera;
    draw->lineColor = {0.2f, 0.6f, 1, 1};
    draw->failedLineColor = {1, 0.2f, 0.2f, 1};
    fx = &Object("LineFX", {}, &drawer.transform());
    fx->SetActive(false);
    draw->lineFX = *fx;
    // A wall standing on the line x = 2 (2D box on "Wall"; its 3D box on the default layer).
    Box("Wall", {2, 0, 0}, {0.3f, 4, 1}, Layer("Wall"));
    stations = &Object("Stations").AddComponent<GameScenesManager>();
    Frames(1);  // the stations start at the front desk
    stations->EnterDeverageDispenserScene();
  }

  void Pointer(InputState::PointerEvent type, Vector3 world) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    engine.input().QueuePointer(type, {s.x, s.y});
    Frames(1);
  }
  void Press(Vector3 at) { Pointer(InputState::PointerEvent::kDown, at); }
  void Move(Vector3 to) { Pointer(InputState::PointerEvent::kMove, to); }
  void Release(Vector3 at) { Pointer(InputState::PointerEvent::kUp, at); }

  std::vector<SceneObject*> Lines() {
    std::vector<SceneObject*> lines;
    engine.FindAllWithTag("Line", lines);
    return lines;
  }
  SceneObject* Failed() { return engine.FindObject("FailedLine"); }

  Camera* camera = nullptr;
  GameScenesManager* stations = nullptr;
  DrawLine* draw = nullptr;
  SceneObject* fx = nullptr;
};

TEST_F(DrawLineTest, EachNewPointerPositionAddsASegmentThatIsSolidAtOnce) {
  Press({-3, 1, 0});
  Move({-2, 1, 0});
  Move({-2, 0, 0});
  EXPECT_TRUE(fx->activeSelf()) << "the pointer effect follows while drawing";
  EXPECT_NEAR(fx->transform().position().y, 0, 1e-3f);
  ASSERT_EQ(Lines().size(), 1u);
  SceneObject& line = *Lines()[0];
  EXPECT_EQ(line.name(), "Line");
  EXPECT_EQ(line.transform().parent(), nullptr);
  LineRenderer* renderer = line.GetComponent<LineRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->positionCount(), 3);
  EXPECT_EQ(renderer->startColor, draw->lineColor);
  EXPECT_FLOAT_EQ(renderer->startWidth, 0.1f);
  EXPECT_EQ(draw->listPoint.size(), 3u);
  ASSERT_EQ(line.childCount(), 2u);

  // The second segment: from (-2, 1) down to (-2, 0), centred between them, x axis along it.
  SceneObject& segment = line.GetChild(1);
  EXPECT_EQ(segment.name(), "Collider");
  EXPECT_EQ(segment.layer(), 0);
  const Vector3 centre = segment.transform().position();
  EXPECT_NEAR(centre.x, -2, 1e-3f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-3f);
  EXPECT_NEAR(centre.z, 0, 1e-6f);
  const Vector3 along = segment.transform().right();
  EXPECT_NEAR(along.x, 0, 1e-4f);
  EXPECT_NEAR(along.y, -1, 1e-4f);
  auto* box2D = segment.GetComponent<BoxCollider2D>();
  ASSERT_NE(box2D, nullptr);
  EXPECT_NEAR(box2D->size().x, 1, 1e-3f);
  EXPECT_FLOAT_EQ(box2D->size().y, 0.1f);
  ASSERT_EQ(segment.childCount(), 1u);
  SceneObject& solid = segment.GetChild(0);
  EXPECT_EQ(solid.name(), "Collider3D");
  EXPECT_EQ(solid.layer(), Layer("Line"));
  auto* box3D = solid.GetComponent<BoxCollider>();
  ASSERT_NE(box3D, nullptr);
  EXPECT_NEAR(box3D->size().x, 1, 1e-3f);
  EXPECT_FLOAT_EQ(box3D->size().y, 0.1f);
  EXPECT_FLOAT_EQ(box3D->size().z, 1);

  // Holding still adds nothing; the release commits the line behind the liquid plane.
  Move({-2, 0, 0});
  EXPECT_EQ(line.childCount(), 2u);
  int finished = 0;
  const FinishCallback onFinish([&finished] { ++finished; });
  DrawLine::finishDraw += onFinish;
  Release({-2, 0, 0});
  DrawLine::finishDraw -= onFinish;
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(line.transform().position(), (Vector3{0, 0, -0.5f}));
  EXPECT_NEAR(segment.transform().position().z, -0.5f, 1e-6f);
  EXPECT_EQ(Lines().size(), 1u) << "a committed line stays";
}

TEST_F(DrawLineTest, DropletsRollOnADrawnLine) {
  Press({-3, 0, 0});
  Move({-1, -1, 0});
  Release({-1, -1, 0});
  WaterOutlet& outlet = Outlet(DrinkName::Fanta, {-2.5f, 2, 0});
  outlet.Open();
  Frames(1, 0.1f);
  outlet.Close();
  outlet.lastRemoWaterTimeInter = -1000;
  // The three fall 0.1 apart and turn solid one after another on the line, the later ones
  // beside the earlier: one is nudged up the slope before it rolls down.
  Frames(60);
  ASSERT_EQ(outlet.currentShowWaterList.size(), 3u);
  for (const auto& ball : outlet.currentShowWaterList) {
    EXPECT_FALSE(ball->isGhost());
    // Caught by the slope: to the right of where they fell and above the ground below it.
    EXPECT_GT(ball->transform().position().x, -2.5f);
    EXPECT_GT(ball->transform().position().y, -2);
  }
}

TEST_F(DrawLineTest, AStrokeIntoAWallIsRefusedAndShownUntilThePointerIsInViewAgain) {
  Press({0, 0, 0});
  Move({1, 0, 0});
  Move({3, 0, 0});  // through the wall at x = 2
  ASSERT_NE(Failed(), nullptr);
  EXPECT_EQ(draw->listPoint.size(), 2u) << "no point past the wall";
  EXPECT_TRUE(draw->failedHit);
  LineRenderer* failed = Failed()->GetComponent<LineRenderer>();
  ASSERT_EQ(failed->positionCount(), 2);
  EXPECT_NEAR(failed->GetPosition(0).x, 1, 1e-3f);
  EXPECT_NEAR(failed->GetPosition(1).x, 3, 1e-3f);
  EXPECT_EQ(failed->startColor, draw->failedLineColor);
  EXPECT_FALSE(Failed()->CompareTag("Line"));

  Move({3, 1, 0});  // still behind the wall: the preview follows
  EXPECT_NEAR(failed->GetPosition(1).y, 1, 1e-3f);
  EXPECT_EQ(draw->listPoint.size(), 2u);

  Move({1, 1, 0});  // back in view of (1, 0): accepted, preview gone
  EXPECT_EQ(draw->listPoint.size(), 3u);
  Frames(1);
  EXPECT_EQ(Failed(), nullptr);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->childCount(), 2u);

  // Into the cup: refused the same way; releasing takes the preview away.
  Box("CupWall", {-2, 0, 0}, {0.3f, 4, 1}, Layer("Cup"));
  Frames(1);
  Move({-3, 1, 0});
  EXPECT_NE(Failed(), nullptr);
  Release({-3, 1, 0});
  Frames(1);
  EXPECT_EQ(Failed(), nullptr);
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(DrawLineTest, ATapLeavesNoLineAndClearAllTakesEveryLineEvenMidStroke) {
  Press({0, 0, 0});
  ASSERT_EQ(Lines().size(), 1u) << "a line object exists while the pointer is down";
  Release({0, 0, 0});
  Frames(1);
  EXPECT_TRUE(Lines().empty());

  Press({-3, 0, 0});
  Move({-3, 1, 0});
  Release({-3, 1, 0});
  Press({0, 0, 0});
  Move({0, 1, 0});
  ASSERT_EQ(Lines().size(), 2u);
  draw->ClearAll();
  Frames(1);
  EXPECT_TRUE(Lines().empty());
  // The stroke goes on without a line; its release finds none and commits nothing.
  int finished = 0;
  const FinishCallback onFinish([&finished] { ++finished; });
  DrawLine::finishDraw += onFinish;
  Move({0, 2, 0});
  Release({0, 2, 0});
  DrawLine::finishDraw -= onFinish;
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DrawLineTest, NothingIsDrawnWhileTheFrontDeskIsShown) {
  stations->EnterFrontDeskScene();
  Press({-1, 1, 0});
  Move({0, 1, 0});
  EXPECT_TRUE(Lines().empty());
  Release({0, 1, 0});
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(fx->activeSelf());

  stations->EnterDeverageDispenserScene();
  Press({-1, 1, 0});
  Move({0, 1, 0});
  EXPECT_EQ(Lines().size(), 1u);
}

// A long, gently sloped line under a stream holds it, however it was drawn: slowly (many short
// segments, each much shorter than the line is thick) or fast (a few long ones), from either end.
// Every particle that falls on it stays on it until it rolls off its low end: the first ones,
// which turn solid on the line, and the later ones, which turn solid under those already there
// (a falling particle passes through the others) and are pressed into the line by them.
TEST_F(DrawLineTest, AGentleLineHoldsTheStreamWhicheverWayAndSpeedItWasDrawn) {
  struct Case {
    float degrees;
    int segments;
    bool rightToLeft;
  };
  const Case cases[] = {{5, 120, false}, {5, 120, true}, {5, 3, false},    {5, 3, true},     {10, 120, false},
                        {10, 120, true}, {10, 3, false}, {10, 3, true},    {15, 120, false}, {15, 120, true},
                        {15, 3, false},  {15, 3, true},  {30, 120, false}, {30, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.segments << " segments, "
                                    << (c.rightToLeft ? "right to left" : "left to right"));
    draw->ClearAll();
    // From (-3, 0) down to the right, 3 wide; the stream falls on its upper half.
    const float drop = 3 * std::tan(c.degrees * kDeg2Rad);
    auto along = [&](float u) { return Vector3{-3 + 3 * u, -drop * u, 0}; };
    const float from = c.rightToLeft ? 1.f : 0.f, to = 1 - from;
    Press(along(from));
    for (int i = 1; i <= c.segments; ++i)
      Move(along(from + (to - from) * static_cast<float>(i) / c.segments));
    Release(along(to));
    WaterOutlet& outlet = Outlet(DrinkName::Fanta, {-2.2f, 1.5f, 0});
    outlet.Open();
    std::set<const WaterBall*> poured, through;
    for (int frame = 0; frame < 200; ++frame) {
      if (frame == 100) outlet.Close();       // two seconds of pouring
      outlet.lastRemoWaterTimeInter = -1000;  // no clean-up
      Frames(1);
      for (const auto& ball : outlet.currentShowWaterList) {
        poured.insert(ball.Get());
        const Vector3 at = ball->transform().position();
        const float u = (at.x + 3) / 3;
        if (u < 0.05f || u > 0.95f) continue;  // off the ends it falls freely
        // Below the line's lower face by more than a droplet's radius.
        if (at.y < -drop * u - 0.12f) through.insert(ball.Get());
      }
    }
    EXPECT_GE(poured.size(), 40u);
    EXPECT_EQ(through.size(), 0u) << "of " << poured.size();
    for (const auto& ball : Particles(outlet))
      OrvoFramework::ObjectPoolManager::OrvoInstance()->DeSpawn(ball->sceneObject());
    Destroy(outlet.sceneObject());
    Frames(1);
  }
}

}  // namespace
