/*
 * Tests the vector helpers in two groups. The first is pure geometry: signed angles, points along
 * a line and segment intersection, each checked against values worked out by hand. The second
 * needs a scene, so its fixture sets up a canvas with UIManager and an orthographic camera, and
 * the tests convert screen and world points into canvas units. Its expected numbers all follow
 * from the fixture's screen size and camera size, so changing either means working them out again.
 */
#include "framework/util/vector3_extend.h"

#include "framework/register_components.h"
#include "framework/ui/ui_manager.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;
using platform::Vector2;
using platform::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Vector3ExtendTest, GetAngleSignedIsTheAngleSignedByTheTurnAboutTheAxis) {
  const Vector3 z = Vector3::Forward();
  // The sign comes from the side of the axis on which the turn lies. Opposite vectors have a zero
  // cross product, and the turn from x to z has one along y, so neither has a part along z and the
  // rows expect 0 instead of 180 or 90.
  struct Case {
    Vector3 from, to, axis;
    float degrees;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, z, 90},     {{1, 0, 0}, {0, -1, 0}, z, -90},
      {{1, 0, 0}, {-1, 0, 0}, z, 0},                                       // opposite: no turn about the axis
      {{1, 0, 0}, {3, 3, 0}, z, 45},                                       // lengths do not change the angle
      {{2, 0, 0}, {-1, -1, 0}, z, -135}, {{1, 0, 0}, {0, 1, 0}, -z, -90},  // the other way round the axis
      {{1, 0, 0}, {0, 0, 1}, z, 0},  // the turn is at right angles to the axis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(Vector3Extend::GetAngleSigned(c.from, c.to, c.axis), c.degrees, 1e-3f);
  }
}

TEST(Vector3ExtendTest, PointsAlongASegment) {
  const Vector3 a{1, 2, 3}, b{5, 2, 0};  // 5 apart
  // The last argument is a fraction of the way from a to b. The difference is (4, 0, -3), so 0.5
  // gives (1 + 2, 2, 3 - 1.5).
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, b, 0.5f), {3, 2, 1.5f});
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, b, 1), b);
  // With both ends equal the result must be that point, whatever the fraction.
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, a, 0.5f), a);
  // Here the last argument is a length, and 2.5 out of 5 gives the same midpoint.
  ExpectNear(Vector3Extend::GetBetweenPointDis(a, b, 2.5f), {3, 2, 1.5f});
  // A length beyond b is not cut off: 10 is twice the segment, so the result is a + 2 * (4, 0,
  // -3).
  ExpectNear(Vector3Extend::GetBetweenPointDis(a, b, 10), {9, 2, -3});
}

TEST(Vector3ExtendTest, TryGetIntersectPoint) {
  // A hit needs a crossing strictly inside both segments. In the end point row the first segment
  // stops at (2, 2, 0), exactly on the second, and that still counts as a miss.
  struct Case {
    const char* name;
    Vector3 a, b, c, d;
    bool hit;
    Vector3 point;
  } cases[] = {
      {"crossing at one interior point", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, true, {2, 2, 0}},
      {"crossing off centre, in 3D", {0, 0, 1}, {2, 0, 1}, {1.5f, -1, 1}, {1.5f, 3, 1}, true, {1.5f, 0, 1}},
      {"collinear overlap counts as parallel", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, false, {}},
      {"parallel apart", {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, false, {}},
      {"different planes", {0, 0, 0}, {4, 4, 0}, {0, 4, 1}, {4, 0, 1}, false, {}},
      {"lines cross beyond the segments", {0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 0}, false, {}},
      {"touching at an end point", {0, 0, 0}, {2, 2, 0}, {0, 4, 0}, {4, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that no row expects, so a miss has to write zero to the output and may not
    // leave it as it was.
    Vector3 point{9, 9, 9};
    EXPECT_EQ(Vector3Extend::TryGetIntersectPoint(c.a, c.b, c.c, c.d, point), c.hit);
    ExpectNear(point, c.point);
  }
}

// A phone of 1080 x 2340 pixels: the "[UI]" canvas, which carries UIManager, is 750 x 1625
// units; an orthographic camera sees 10 world units from bottom to top, centred on the origin.
// The framework's start-up makes UIManager's canvas the default one.
class GUIPositionTest : public ::testing::Test {
 protected:
  GUIPositionTest() : engine({.screenSize = {1080, 2340}}) {
    RegisterFrameworkComponents();
    platform::SceneObject& ui = engine.CreateObject("[UI]");
    // The layout is run by hand because no frame has passed yet, and the conversions need the
    // canvas size: 1080 pixels become 750 units, so 2340 become 1625.
    ui.AddComponent<platform::Canvas>().UpdateLayout();
    ui.AddComponent<UIManager>();
    camera.orthographic = true;
    // This is half the visible height, hence 10 units from bottom to top.
    camera.orthographicSize = 5;
    camera.transform().SetPosition({0, 0, -10});
  }

  // Must stay declared before the camera, whose initialiser creates an object in this engine.
  platform::Engine engine;
  platform::Camera& camera = engine.CreateObject("Main Camera").AddComponent<platform::Camera>();
};

TEST_F(GUIPositionTest, ScreenPointsBecomeCanvasUnitsFromTheCentreWithYUp) {
  struct Case {
    const char* name;
    Vector2 screen;  // pixels, origin top left
    Vector2 gui;
  } cases[] = {
      {"the centre", {540, 1170}, {0, 0}},
      {"the top left corner", {0, 0}, {-375, 812.5f}},
      {"the bottom right corner", {1080, 2340}, {375, -812.5f}},
      {"a quarter of the way in from the left, at the top quarter", {270, 585}, {-187.5f, 406.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the quarter point, x is 750 / 4 - 375 = -187.5 and y is 812.5 - 1625 / 4 = 406.25.
    const Vector2 got = Vector3Extend::ScreenToGUIPosition(c.screen);
    EXPECT_NEAR(got.x, c.gui.x, 1e-3f);
    EXPECT_NEAR(got.y, c.gui.y, 1e-3f);
  }
  // Another rect than the canvas: scaled to its size instead.
  platform::RectTransform& half = platform::RectTransform::Ensure(engine.CreateObject("Half"));
  half.SetSizeDelta({375, 100});
  const Vector2 got = Vector3Extend::ScreenToGUIPosition({0, 0}, &half);
  // The top left corner of a 375 x 100 rect lies half its size from the centre.
  EXPECT_NEAR(got.x, -187.5f, 1e-3f);
  EXPECT_NEAR(got.y, 50, 1e-3f);
}

TEST_F(GUIPositionTest, WorldPointsAreSeenByTheMainCameraOrTheOneGiven) {
  // 2340 pixels for 10 units: one unit is 234 pixels, or 162.5 canvas units.
  Vector2 got = Vector3Extend::WorldToGUIPosition({1, 2, 0});
  EXPECT_NEAR(got.x, 162.5f, 1e-2f);
  EXPECT_NEAR(got.y, 325, 1e-2f);

  platform::Camera& wide = engine.CreateObject("Wide").AddComponent<platform::Camera>();
  wide.orthographic = true;
  // Twice the size shows 20 units over the same 1625, so one world unit shrinks to 81.25 canvas
  // units and both results halve.
  wide.orthographicSize = 10;
  wide.transform().SetPosition({0, 0, -10});
  got = Vector3Extend::WorldToGUIPosition({1, 2, 0}, &wide);
  EXPECT_NEAR(got.x, 81.25f, 1e-2f);
  EXPECT_NEAR(got.y, 162.5f, 1e-2f);
}

TEST_F(GUIPositionTest, WithoutACameraTheResultIsZeroAndAWarning) {
  sltest::LogCapture logs;
  platform::Destroy(camera.sceneObject());
  engine.Frame(0.02f);
  EXPECT_EQ(Vector3Extend::WorldToGUIPosition({1, 2, 0}), Vector2(0, 0));
  // Zero is also the proper answer for a point at the centre of the view, so the warning is what
  // sets this case apart.
  EXPECT_EQ(logs.Count(platform::LogLevel::kWarning, {"WorldToGUIPosition"}), 1u) << logs.Dump();
}

}  // namespace
