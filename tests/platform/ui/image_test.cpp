/*
 * Checks the geometry that a partly filled image produces by the area and centroid of its
 * triangles, so a different split into triangles still passes. Both tests set fields on one image
 * and call PopulateMesh directly, without a canvas or a frame. The first walks through fill
 * methods, origins and directions; the second checks that the texture is cut off along with the
 * shape.
 */
#include "platform/ui/image.h"

#include "platform/scene/engine.h"
#include "tests/platform/ui/mesh_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;
using sltest::Coverage;
using sltest::Measure;

namespace {

TEST(ImageTest, FilledImagesCoverTheirAmountFromTheirOrigin) {
  struct Case {
    std::string name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 centroid;  // of the covered part, on a 100 x 100 rect centred on its pivot
  };
  // In the five eighths case the sweep is 225 degrees: the right half, area 5000 at (25, 0), plus
  // the triangle between the bottom middle and the lower left corner, area 1250 at (-50/3,
  // -100/3). Weighted by area they give (50/3, -20/3).
  const Case cases[] = {
      {"horizontal from the left", FillMethod::kHorizontal, 0, true, 0.5f, {-25, 0}},
      {"horizontal from the right", FillMethod::kHorizontal, 1, true, 0.25f, {37.5f, 0}},
      {"vertical from the bottom", FillMethod::kVertical, 0, true, 0.5f, {0, -25}},
      {"vertical from the top", FillMethod::kVertical, 1, true, 0.5f, {0, 25}},
      {"radial quarter from the top, clockwise", FillMethod::kRadial360, 2, true, 0.25f, {25, 25}},
      {"radial quarter from the top, anticlockwise", FillMethod::kRadial360, 2, false, 0.25f, {-25, 25}},
      {"radial half from the bottom, clockwise", FillMethod::kRadial360, 0, true, 0.5f, {-25, 0}},
      {"radial five eighths from the top, past three corners",
       FillMethod::kRadial360,
       2,
       true,
       0.625f,
       {50.0f / 3, -20.0f / 3}},
      {"radial eighth from the right, anticlockwise",
       FillMethod::kRadial360,
       1,
       false,
       0.125f,
       {100.0f / 3, 50.0f / 3}},
  };
  Engine engine;
  Image& image = engine.CreateObject("bar").AddComponent<Image>();
  image.rectTransform().SetSizeDelta({100, 100});
  image.imageType = ImageType::kFilled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    UiMesh mesh;
    image.PopulateMesh(mesh);
    Coverage got = Measure(mesh);
    EXPECT_NEAR(got.area, 10000 * c.amount, 1);
    EXPECT_NEAR(got.centroid.x, c.centroid.x, 0.5f);
    EXPECT_NEAR(got.centroid.y, c.centroid.y, 0.5f);
  }
  // The image still has the last radial settings here. A zero amount must give no triangles at
  // all, not triangles without area.
  image.fillAmount = 0;
  UiMesh empty;
  image.PopulateMesh(empty);
  EXPECT_TRUE(empty.indices.empty());
}

TEST(ImageTest, TextureCoordinatesFollowTheFilledPart) {
  Engine engine;
  Image& image = engine.CreateObject("bar").AddComponent<Image>();
  image.rectTransform().SetSizeDelta({200, 50});
  image.imageType = ImageType::kFilled;
  image.fillMethod = FillMethod::kHorizontal;
  image.fillAmount = 0.25f;
  UiMesh mesh;
  image.PopulateMesh(mesh);
  // Starting at 0 makes an empty mesh fail as well, because the expected right edge is at 0.25.
  float maxU = 0;
  for (const UiVertex& v : mesh.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.25f, 1e-6f);  // the left quarter of the sprite, not all of it squeezed
}

}  // namespace
