// The liquid display: a camera that sees only one drink's particle layer draws soft discs into a
// coverage render texture; a tinted quad shows that texture through an alpha threshold, so that a
// cluster of particles reads as one body of liquid with a clean edge.

#include <gtest/gtest.h>

#include "platform/render/detail/texture_pixels.h"
#include "platform/render/mesh_renderer.h"
#include "tests/platform/render/frame_fixture.h"

using namespace platform;

namespace {

using sltest::Near;

constexpr int kWidth = sltest::kFrameWidth, kHeight = sltest::kFrameHeight;
constexpr int kLiquidLayer = 9;
constexpr Color kBackground{0, 0, 0, 1}, kTint{0, 0.6f, 1, 1};

class LiquidDisplayTest : public sltest::FrameTest {
 protected:
  std::unique_ptr<Sprite> disc = Sprite::SoftDisc(64, 64);
  Camera* main = nullptr;
  MeshRenderer* display = nullptr;
  RenderTexture* target = nullptr;

  void SetUp() override {
    main = &MakeCamera("Main");
    main->cullingMask = ~(1u << kLiquidLayer);
    // The display camera sits where the main camera is and renders at twice the screen size.
    target = RenderTexture::GetTemporary(2 * kWidth, 2 * kHeight, RenderTextureFormat::kCoverage);
    Camera& liquid = MakeCamera("LiquidCamera");
    liquid.cullingMask = 1u << kLiquidLayer;
    liquid.backgroundColor = Color::Clear();
    liquid.targetTexture = target;
    // A quad covering the main camera's view shows the texture, cut at 0.5 and tinted.
    SceneObject& quad = engine.CreateObject("Display");
    display = &quad.AddComponent<MeshRenderer>();
    display->size = {10.0f * kWidth / kHeight, 10};
    display->material().SetTexture("_MainTex", target);
    display->material().SetColor("_Color", kTint);
    display->material().EnableKeyword(Material::kAlphaTest);
  }
  void TearDown() override { RenderTexture::ReleaseTemporary(target); }

  SpriteRenderer& AddParticle(Vector3 position, float diameter = 0.6f) {
    return AddSprite("WaterBall", position, *disc, {diameter, diameter}, kLiquidLayer);
  }
};

TEST_F(LiquidDisplayTest, ClusterOfParticlesShowsAsOneTintedSurface) {
  // A row of particles 0.35 apart: their discs (0.6 across) overlap in their soft tails.
  for (int i = 0; i < 6; ++i) AddParticle({-0.875f + 0.35f * i, 0, 0});
  SpriteRenderer& lone = AddParticle({0, 3, 0});
  Render();
  for (float x : {-0.875f, -0.7f, 0.0f, 0.175f, 0.35f, 0.875f}) {  // on the particles and in the gaps
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(At({x, 0, 0}), kTint));
  }
  EXPECT_TRUE(Near(At({0, 3, 0}), kTint));         // a lone particle still shows, smaller
  EXPECT_TRUE(Near(At({0, 3.28f, 0}), kBackground));  // its faint rim is cut away
  EXPECT_TRUE(Near(At({0, 1.5f, 0}), kBackground));
  EXPECT_TRUE(Near(At({-2, 0, 0}), kBackground));
  // The main camera does not see the particles themselves (no white discs anywhere).
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) ASSERT_LT(frame->GetPixel(x, y).r, 0.2f) << x << "," << y;

  // The edge is clean: crossing it from liquid to background takes at most a couple of pixels.
  Vector3 top = main->WorldToScreenPoint({0.175f, 0, 0});
  int mixed = 0;
  for (int y = int(top.y); y > int(top.y) - 40; --y) {
    Color c = frame->GetPixel(int(top.x), y);
    if (!Near(c, kTint, 0.1f) && !Near(c, kBackground, 0.1f)) ++mixed;
  }
  EXPECT_LE(mixed, 2);

  // Particles that leave take their liquid with them on the next frame.
  lone.sceneObject().SetActive(false);
  Render();
  EXPECT_TRUE(Near(At({0, 3, 0}), kBackground));
  EXPECT_TRUE(Near(At({0.175f, 0, 0}), kTint));
}

TEST_F(LiquidDisplayTest, WithoutTheThresholdTheSoftDiscsShowAsTheyAre) {
  for (int i = 0; i < 6; ++i) AddParticle({-0.875f + 0.35f * i, 0, 0});
  display->material().DisableKeyword(Material::kAlphaTest);
  Render();
  // Just above a gap the summed tails are partly covered: the tint mixes with the background.
  Color between = At({0, 0.15f, 0});
  EXPECT_FALSE(Near(between, kTint, 0.1f));
  EXPECT_FALSE(Near(between, kBackground, 0.1f));
}

TEST_F(LiquidDisplayTest, CoverageHasNoSeamAlongTheDiagonalOfAQuad) {
  // A half-transparent square drawn as two triangles must cover every pixel exactly once.
  auto square = Sprite::Solid(4, 4, {1, 1, 1, 0.5f}, 4);
  SpriteRenderer& p = AddParticle({0, 0, 0}, 2);
  p.sprite = square.get();
  p.transform().SetEulerAngles({0, 0, 30});  // not axis aligned either
  Render();
  const detail::TexturePixels& px = target->pixels();
  int lo = 255, hi = 0, covered = 0;
  for (int y = 0; y < px.coverageHeight; ++y)
    for (int x = 0; x < px.coverageWidth; ++x) {
      int c = px.coverage[size_t(y) * size_t(px.coverageWidth) + size_t(x)];
      if (c == 0) continue;
      ++covered;
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    }
  // 2 x 2 units at 40 storage pixels per unit (the texture has 80, stored at half resolution).
  EXPECT_NEAR(covered, 80 * 80, 200);
  EXPECT_EQ(lo, 128);
  EXPECT_EQ(hi, 128);
}

}  // namespace
