/*
 * Checks the mesh of a disc or ring image by its covered area and centroid, and its pointer test
 * by single points. The fixture fills a mesh straight from the component, without rendering a
 * frame, and measures it against circle formulas. Plain field changes reach the mesh after
 * SetVerticesDirty or a change of the rect, so the order of those calls matters.
 */
#include "platform/ui/circle_image.h"

#include "platform/scene/engine.h"
#include "tests/platform/ui/mesh_coverage.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using sltest::Measure;

namespace {

class CircleImageTest : public ::testing::Test {
 protected:
  CircleImageTest() : circle(engine.CreateObject("Circle").AddComponent<CircleImage>()) {
    circle.rectTransform().SetSizeDelta({200, 200});
  }
  sltest::Coverage Drawn() const {
    UiMesh mesh;
    circle.PopulateMesh(mesh);
    return Measure(mesh);
  }

  // Declared before the circle, because members are built in this order and the circle is created
  // from the engine.
  Engine engine;
  CircleImage& circle;
};

// The outer radius is width times pivot x: 200 * 0.5 = 100, and 200 * 0.25 = 50. A ring takes its
// thickness inwards, so 30 leaves a hole of radius 70. The centroid of half a disc lies 4r / 3pi
// from the centre, about 42.4 here.
TEST_F(CircleImageTest, DrawsADiscOrARingAboutThePivotWithTheOuterRadiusFromWidthAndPivot) {
  struct Case {
    std::string name;
    bool fill;
    float thickness;
    float fillPercent;
    float pivotX;
    float area;        // covered
    Vector2 centroid;  // relative to the pivot
  };
  const float pi = kPi;
  const Case cases[] = {
      {"a disc of radius 100", true, 30, 1, 0.5f, pi * 100 * 100, {0, 0}},
      {"a ring 30 wide", false, 30, 1, 0.5f, pi * (100 * 100 - 70 * 70), {0, 0}},
      {"a ring as wide as the radius is a disc", false, 100, 1, 0.5f, pi * 100 * 100, {0, 0}},
      {"a ring wider than the radius is a disc", false, 250, 1, 0.5f, pi * 100 * 100, {0, 0}},
      {"a ring of no width is nothing", false, 0, 1, 0.5f, 0, {0, 0}},
      {"half a disc, clockwise from the top: the right half",
       true,
       0,
       0.5f,
       0.5f,
       pi * 100 * 100 / 2,
       {4 * 100 / (3 * pi), 0}},
      {"a pivot at a quarter of the width: radius 50", true, 0, 1, 0.25f, pi * 50 * 50, {0, 0}},
      {"none of the turn is nothing", true, 0, 0, 0.5f, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    circle.fill = c.fill;
    circle.thickness = c.thickness;
    circle.fillPercent = c.fillPercent;
    circle.rectTransform().SetPivot({c.pivotX, 0.5f});
    circle.SetVerticesDirty();
    const sltest::Coverage got = Drawn();
    // A polygon of 128 edges covers about 0.04 % less than its circle, well inside 0.2 %. The
    // constant keeps a tolerance for the cases with no area.
    EXPECT_NEAR(got.area, c.area, c.area * 0.002f + 1e-3f);  // 128 edges to the turn
    EXPECT_NEAR(got.centroid.x, c.centroid.x, 0.2f);
    EXPECT_NEAR(got.centroid.y, c.centroid.y, 0.2f);
  }
}

TEST_F(CircleImageTest, TheRingIsRebuiltWhenAskedOrWhenItsRectChanges) {
  circle.fill = false;
  circle.thickness = 100;
  const float disc = Drawn().area;
  // A change of the field alone leaves the geometry built by the first draw in use.
  circle.thickness = 50;
  EXPECT_EQ(Drawn().area, disc);  // not asked yet
  circle.SetVerticesDirty();
  EXPECT_NEAR(Drawn().area, kPi * (100 * 100 - 50 * 50), 30);

  // No SetVerticesDirty here: the new size alone must trigger the rebuild.
  circle.rectTransform().SetSizeDelta({400, 400});  // radius 200, still 50 wide
  EXPECT_NEAR(Drawn().area, kPi * (200 * 200 - 150 * 150), 100);
}

TEST_F(CircleImageTest, PointerHitsOnlyWhereItIsDrawn) {
  struct Case {
    std::string name;
    bool fill;
    float fillPercent;
    Vector2 local;
    bool hit;
  };
  const Case cases[] = {
      {"the hole of a ring", false, 1, {0, 0}, false},
      {"just inside the hole", false, 1, {0, 69}, false},
      {"on the ring", false, 1, {0, 85}, true},
      {"outside the circle, in a corner of the rect", false, 1, {90, 90}, false},
      {"the centre of a disc", true, 1, {0, 0}, true},
      {"the drawn right half", true, 0.5f, {50, 10}, true},
      {"the undrawn left half", true, 0.5f, {-50, 10}, false},
  };
  // With radius 100 the hole ends at 70, so 69 misses and 85 hits; {90, 90} is about 127 from the
  // centre. A filled disc ignores the thickness, so its centre hits. The answers must follow the
  // fields without SetVerticesDirty.
  circle.thickness = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    circle.fill = c.fill;
    circle.fillPercent = c.fillPercent;
    EXPECT_EQ(circle.HitTestLocal(c.local), c.hit);
  }
}

}  // namespace
