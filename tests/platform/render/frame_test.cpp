// Headless frames drawn in software: colours checked in regions, not pixel for pixel.

#include "platform/render/line_renderer.h"
#include "platform/render/liquid_container.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "tests/platform/render/frame_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

using sltest::Near;
using sltest::Str;

constexpr int kWidth = sltest::kFrameWidth, kHeight = sltest::kFrameHeight;
constexpr Color kBackground{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

class RenderFrameTest : public sltest::FrameTest {
 protected:
  std::vector<std::unique_ptr<Sprite>> sprites;

  Sprite& SolidSprite(Color color) {
    sprites.push_back(Sprite::Solid(4, 4, color, 4));  // one unit square
    return *sprites.back();
  }
};

TEST_F(RenderFrameTest, SpritesAppearWhereTheCameraSeesThem) {
  MakeCamera("Main");
  AddSprite("red", {-2, 2, 0}, SolidSprite(kRed));
  AddSprite("wide green", {1, -2, 0}, SolidSprite(kGreen), {3, 0.5f});
  Render();
  ExpectAt({-2, 2, 0}, kRed);
  ExpectAt({-2.4f, 2.4f, 0}, kRed);
  ExpectAt({-2.6f, 2, 0}, kBackground);
  ExpectAt({2.3f, -2, 0}, kGreen);
  ExpectAt({1, -2.4f, 0}, kBackground);
  ExpectAt({0, 0, 0}, kBackground);
}

// The software renderer overflows on triangles far larger than the frame with a large texture
// (texels from elsewhere, or a crash); the canvas cuts them so that every part of the sprite still
// shows its own texels. The sprite is turned a little: an upright rectangle would be blitted.
TEST_F(RenderFrameTest, ASpriteFarLargerThanTheFrameShowsItsOwnTexels) {
  MakeCamera("Main");
  // Quadrants: top left red, top right blue, bottom green.
  auto texture = std::make_unique<Texture>(1800, 1800, kGreen);
  for (int y = 0; y < 900; ++y)
    for (int x = 0; x < 1800; ++x) texture->SetPixel(x, y, x < 900 ? kRed : kBlue);
  sprites.push_back(std::make_unique<Sprite>(std::move(texture), 45.0f));
  AddSprite("huge", {3, -4, 0}, *sprites.back(), {40, 40})  // 1600 pixels on a side
      .transform()
      .SetEulerAngles({0, 0, 2});
  Render();
  ExpectAt({0, 0, 0}, kRed);
  ExpectAt({-3.6f, 4.8f, 0}, kRed);
  ExpectAt({3.5f, 2, 0}, kBlue);
  ExpectAt({0, -4.8f, 0}, kGreen);
  ExpectAt({3.6f, -4.8f, 0}, kGreen);
}

TEST_F(RenderFrameTest, CullingMaskDecidesWhatEachCameraDraws) {
  Camera& main = MakeCamera("Main");
  main.cullingMask = ~(1u << 5);
  AddSprite("hidden", {0, 0, 0}, SolidSprite(kGreen), {1, 1}, 5);
  AddSprite("shown", {2, 0, 0}, SolidSprite(kRed), {1, 1}, 0);
  // A second camera on the left half sees only layer 5.
  Camera& side = MakeCamera("Side");
  side.depth = 1;
  side.cullingMask = 1u << 5;
  side.clearFlags = CameraClearFlags::kNothing;
  side.viewportSize = {0.5f, 1};
  side.orthographicSize = 1;
  Render();
  ExpectAt({2, 0, 0}, kRed);
  EXPECT_TRUE(Near(frame->GetPixel(kWidth / 4, kHeight / 2), kGreen))
      << Str(frame->GetPixel(kWidth / 4, kHeight / 2));
  // The main camera's own view of the hidden sprite (right of the side viewport) stays empty.
  main.viewportPosition = {0.5f, 0};
  main.viewportSize = {0.5f, 1};
  side.SetEnabled(false);
  Render();
  EXPECT_TRUE(Near(frame->GetPixel(3 * kWidth / 4, kHeight / 2), kBackground));
}

TEST_F(RenderFrameTest, SortingOrderComesFirstThenFarToNear) {
  MakeCamera("Main");
  // Same order: the nearer sprite is drawn last, whatever the creation order.
  AddSprite("near", {-2, 0, -1}, SolidSprite(kRed));
  AddSprite("far", {-2.5f, 0, 1}, SolidSprite(kBlue));
  // A higher sorting order wins even from behind.
  AddSprite("behind", {2, 0, 3}, SolidSprite(kGreen)).sortingOrder = 1;
  AddSprite("front", {2.5f, 0, -3}, SolidSprite(kRed));
  Render();
  ExpectAt({-2.2f, 0, 0}, kRed);
  ExpectAt({2.2f, 0, 0}, kGreen);
}

TEST_F(RenderFrameTest, PerspectiveCameraShrinksWithDistance) {
  Camera& c = MakeCamera("FrontDesk", false);
  c.fieldOfView = 90;
  c.transform().SetPosition({0, 1, -5});
  Sprite& blue = SolidSprite(kBlue);
  AddSprite("near", {0, 1, 0}, blue, {2, 2});  // 5 units away
  AddSprite("far", {8, 1, 15}, blue, {2, 2});  // 20 units away: a quarter of the size
  Render();
  // A 90 degree view shows 2 d units at distance d: 2 units at 5 are 2 / 10 of the height.
  const float nearHalf = 0.5f * 2.0f / 10.0f * kHeight, farHalf = nearHalf / 4;
  Vector3 sNear = c.WorldToScreenPoint({0, 1, 0});
  EXPECT_TRUE(Near(frame->GetPixel(int(sNear.x + nearHalf - 3), int(sNear.y)), kBlue));
  EXPECT_TRUE(Near(frame->GetPixel(int(sNear.x + nearHalf + 3), int(sNear.y)), kBackground));
  Vector3 sFar = c.WorldToScreenPoint({8, 1, 15});
  EXPECT_TRUE(Near(frame->GetPixel(int(sFar.x), int(sFar.y + farHalf - 2)), kBlue));
  EXPECT_TRUE(Near(frame->GetPixel(int(sFar.x), int(sFar.y + farHalf + 3)), kBackground));
}

TEST_F(RenderFrameTest, LinesFollowTheirPointsInWorldOrLocalSpace) {
  MakeCamera("Main");
  SceneObject& a = engine.CreateObject("world line");
  a.transform().SetPosition({5, 5, 0});  // ignored: the points are world points
  LineRenderer& world = a.AddComponent<LineRenderer>();
  world.startWidth = world.endWidth = 0.4f;
  world.startColor = world.endColor = kGreen;
  const Vector3 pts[] = {{-3, 2, 0}, {0, 2, 0}, {0, -1, 0}};
  world.SetPositions(pts);

  SceneObject& b = engine.CreateObject("local line");
  b.transform().SetPosition({0, -3, 0});
  LineRenderer& local = b.AddComponent<LineRenderer>();
  local.useWorldSpace = false;
  local.startWidth = local.endWidth = 0.4f;
  local.startColor = kRed;
  local.endColor = kBlue;
  local.SetPositionCount(2);
  local.SetPosition(0, {-2, 0, 0});
  local.SetPosition(1, {2, 0, 0});
  local.SetPosition(2, {9, 9, 9});  // outside the count: refused
  EXPECT_EQ(local.positionCount(), 2);
  EXPECT_EQ(local.GetWorldPosition(1), Vector3(2, -3, 0));
  Render();
  ExpectAt({-1.5f, 2, 0}, kGreen);
  ExpectAt({-1.5f, 2.15f, 0}, kGreen);
  ExpectAt({-1.5f, 2.35f, 0}, kBackground);
  ExpectAt({0, 0.5f, 0}, kGreen);     // second segment, after the corner
  ExpectAt({0.1f, 2.1f, 0}, kGreen);  // the corner is closed
  ExpectAt({-1.9f, -3, 0}, kRed, 0.1f);
  ExpectAt({1.9f, -3, 0}, kBlue, 0.1f);
  ExpectAt({0, -3.35f, 0}, kBackground);
}

// Dashes and gaps are measured along the line from its first point, and a dash that reaches a
// corner turns with the line; a translucent colour lets what is behind show through.
TEST_F(RenderFrameTest, DashedLinesLeaveGapsAlongTheirLength) {
  MakeCamera("Main");
  LineRenderer& line = engine.CreateObject("dashed").AddComponent<LineRenderer>();
  line.startWidth = line.endWidth = 0.3f;
  line.startColor = line.endColor = {0, 1, 0, 0.5f};
  line.dashLength = line.gapLength = 0.5f;
  const Vector3 pts[] = {{-2.25f, 2, 0}, {0, 2, 0}, {0, -1, 0}};  // the corner 2.25 along
  line.SetPositions(pts);
  EXPECT_EQ(line.GetWorldPosition(2), Vector3(0, -1, 0));
  Render();
  const Color half{0, 0.5f, 0, 1};
  ExpectAt({-2, 2, 0}, half);            // dash 0..0.5
  ExpectAt({-1.5f, 2, 0}, kBackground);  // gap 0.5..1
  ExpectAt({-0.12f, 2, 0}, half);        // dash 2..2.5, before the corner
  ExpectAt({0, 1.88f, 0}, half);         // ... and after it
  ExpectAt({0, 1.5f, 0}, kBackground);   // gap 2.5..3
  ExpectAt({0, 1, 0}, half);             // dash 3..3.5
  ExpectAt({0, 0.5f, 0}, kBackground);   // gap 3.5..4

  // Without dashes the same line is whole.
  line.dashLength = 0;
  Render();
  ExpectAt({-1.5f, 2, 0}, half);
  ExpectAt({0, 0.5f, 0}, half);
}

TEST_F(RenderFrameTest, EmissionIsAddedWhenItsKeywordIsOn) {
  MakeCamera("Main");
  Sprite& dark = SolidSprite({0.4f, 0, 0, 1});
  SpriteRenderer& glow = AddSprite("glow", {-2, 0, 0}, dark);
  glow.material().emissionColor = {0, 0.5f, 0, 1};
  glow.material().EnableKeyword(Material::kEmission);
  SpriteRenderer& off = AddSprite("off", {2, 0, 0}, dark);
  off.material().emissionColor = {0, 0.5f, 0, 1};
  Render();
  ExpectAt({-2, 0, 0}, {0.4f, 0.5f, 0, 1});
  ExpectAt({2, 0, 0}, {0.4f, 0, 0, 1});
}

TEST_F(RenderFrameTest, OwnMaterialIsACopyOfTheSharedOne) {
  MakeCamera("Main");
  Material shared;
  shared.color = kBlue;
  Sprite& white = SolidSprite(Color::White());
  SpriteRenderer& a = AddSprite("a", {-2, 0, 0}, white);
  SpriteRenderer& b = AddSprite("b", {2, 0, 0}, white);
  a.sharedMaterial = &shared;
  b.sharedMaterial = &shared;
  b.material().color = kRed;  // b only
  Render();
  ExpectAt({-2, 0, 0}, kBlue);
  ExpectAt({2, 0, 0}, kRed);
  EXPECT_EQ(shared.color, kBlue);
}

TEST_F(RenderFrameTest, CameraDrawsIntoAColourTextureThatAQuadShows) {
  Camera& main = MakeCamera("Main");
  main.cullingMask = 1u;  // layer 0 only
  // An off-screen camera looks at a red sprite far away on layer 3 and draws it into a texture.
  RenderTexture target(64, 64);
  Camera& off = MakeCamera("Off");
  off.transform().SetPosition({100, 0, -10});
  off.orthographicSize = 1;
  off.cullingMask = 1u << 3;
  off.backgroundColor = kGreen;
  off.targetTexture = &target;
  AddSprite("subject", {100, 0, 0}, SolidSprite(kRed), {1, 1}, 3);
  SceneObject& quad = engine.CreateObject("screen");
  quad.transform().SetPosition({0, 0, 0});
  MeshRenderer& mesh = quad.AddComponent<MeshRenderer>();
  mesh.size = {4, 4};
  mesh.material().mainTexture = &target;
  Render();
  ExpectAt({0, 0, 0}, kRed);           // the middle of the texture shows the sprite
  ExpectAt({-1.6f, 1.6f, 0}, kGreen);  // its corners the off-screen camera's background
  ExpectAt({-2.2f, 0, 0}, kBackground);
  EXPECT_TRUE(Near(target.GetPixel(32, 32), kRed));
}

TEST_F(RenderFrameTest, LiquidContainerFillsFromTheBottomToItsLevel) {
  MakeCamera("Main");
  SceneObject& o = engine.CreateObject("cup liquid");
  LiquidContainer& liquid = o.AddComponent<LiquidContainer>();
  liquid.size = {2, 4};  // from y = -2 to y = 2
  liquid.bodyColor = kBlue;
  liquid.surfaceColor = kGreen;
  liquid.surfaceThickness = 0.1f;
  liquid.level = 0.5f;  // up to y = 0
  Render();
  ExpectAt({0, -1.5f, 0}, kBlue);
  ExpectAt({0, -0.2f, 0}, kGreen);
  ExpectAt({0, 0.3f, 0}, kBackground);
  EXPECT_NEAR(liquid.SurfacePoint().y, 0, 1e-5f);
  liquid.level = 1.2f;  // past full: drawn full
  Render();
  ExpectAt({0, 1.9f, 0}, kGreen);
  ExpectAt({0, 2.2f, 0}, kBackground);
}

TEST_F(RenderFrameTest, LiquidContainerStacksItsBandsToTheLevel) {
  MakeCamera("Main");
  LiquidContainer& liquid = engine.CreateObject("cup liquid").AddComponent<LiquidContainer>();
  liquid.size = {2, 4};  // from y = -2 to y = 2
  liquid.surfaceThickness = 0;
  liquid.bodyColor = kGreen;
  // Bands 1 : 3 share the liquid up to the surface at y = 0, the first at the bottom.
  liquid.level = 0.5f;
  ASSERT_TRUE(liquid.SetBand(7, kRed, 1));
  ASSERT_TRUE(liquid.SetBand(2, kBlue, 2));
  ASSERT_TRUE(liquid.SetBand(2, kBlue, 3));  // the same key: updated, not added
  ASSERT_EQ(liquid.bands().size(), 2u);
  Render();
  ExpectAt({0, -1.8f, 0}, kRed);
  ExpectAt({0, -1.35f, 0}, kBlue);
  ExpectAt({0, -0.1f, 0}, kBlue);
  ExpectAt({0, 0.1f, 0}, kBackground);
  // Without bands the liquid is one body again.
  liquid.ClearBands();
  Render();
  ExpectAt({0, -1.8f, 0}, kGreen);
  for (int key = 0; key < LiquidContainer::kMaxBands; ++key) ASSERT_TRUE(liquid.SetBand(key, kRed, 1));
  EXPECT_FALSE(liquid.SetBand(LiquidContainer::kMaxBands, kBlue, 1)) << "no band past the last";
  EXPECT_TRUE(liquid.SetBand(0, kBlue, 1)) << "a kept band can still change";
  // The inside's corners: the bottom of an empty glass and the top of a full one.
  const auto corners = liquid.InsideCorners();
  EXPECT_EQ(corners[0], (Vector3{-1, -2, 0}));
  EXPECT_EQ(corners[1], (Vector3{1, 2, 0}));
}

TEST_F(RenderFrameTest, TextMeshDrawsAroundItsAnchor) {
  MakeCamera("Main");
  SceneObject& o = engine.CreateObject("text");
  o.transform().SetPosition({1, -1, 0});
  TextMesh& text = o.AddComponent<TextMesh>();
  text.text = "88%";
  text.fontSize = 20;
  text.characterSize = 1;  // 2 units per line
  text.anchor = TextAnchor::kMiddleCenter;
  text.color = kGreen;
  Render();
  // Find the green pixels: their box is centred on the anchor and about a line high.
  int x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (frame->GetPixel(x, y).g > 0.5f) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "no text drawn";
  Vector3 anchor = camera->WorldToScreenPoint({1, -1, 0});
  const float unit = kHeight / 10.0f;
  EXPECT_NEAR((x0 + x1) / 2.0f, anchor.x, 0.2f * unit);
  EXPECT_NEAR((y0 + y1) / 2.0f, anchor.y, 0.4f * unit);
  EXPECT_GT(y1 - y0, 0.8f * unit);
  EXPECT_LT(y1 - y0, 2.0f * unit);
  EXPECT_GT(x1 - x0, 2 * unit);  // three glyphs are wider than a unit each
}

TEST_F(RenderFrameTest, FlippedSpritesShowMirroredWhetherCopiedOrDrawn) {
  MakeCamera("Main");
  // One unit, 40 texels across: exactly the frame's pixels per unit, so that a sprite on whole
  // pixels is copied and one off them is drawn as triangles.
  constexpr Color kWhite{1, 1, 1, 1};
  auto texture = std::make_unique<Texture>(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      texture->SetPixel(x, y, y < 20 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite));
  Sprite quadrants(std::move(texture), 40);
  SpriteRenderer& r = AddSprite("quadrants", {0.5f, 0.5f, 0}, quadrants);
  struct Case {
    bool flipX, flipY;
    Color topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case kCases[] = {{false, false, kRed, kGreen, kBlue, kWhite},
                         {true, false, kGreen, kRed, kWhite, kBlue},
                         {false, true, kBlue, kWhite, kRed, kGreen},
                         {true, true, kWhite, kBlue, kGreen, kRed}};
  for (const Vector3 at : {Vector3{0.5f, 0.5f, 0}, Vector3{0.513f, 0.483f, 0}})
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << "at " << at.x << " flipX " << c.flipX << " flipY " << c.flipY);
      r.transform().SetPosition(at);
      r.flipX = c.flipX;
      r.flipY = c.flipY;
      Render();
      ExpectAt(at + Vector3{-0.25f, 0.25f, 0}, c.topLeft);
      ExpectAt(at + Vector3{0.25f, 0.25f, 0}, c.topRight);
      ExpectAt(at + Vector3{-0.25f, -0.25f, 0}, c.bottomLeft);
      ExpectAt(at + Vector3{0.25f, -0.25f, 0}, c.bottomRight);
      ExpectAt(at + Vector3{0.55f, 0, 0}, kBackground);
    }
}

}  // namespace
