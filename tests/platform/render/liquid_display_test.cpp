// The liquid display: a camera that sees only one drink's particle layer draws soft discs into a
// coverage render texture; a tinted quad shows that texture through an alpha threshold, so that a
// cluster of particles reads as one body of liquid with a clean edge.

#include "platform/render/detail/texture_pixels.h"
#include "platform/render/mesh_renderer.h"
#include "tests/platform/render/frame_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
  Camera* liquid = nullptr;
  MeshRenderer* display = nullptr;
  RenderTexture* target = nullptr;

  void SetUp() override {
    main = &MakeCamera("Main");
    main->cullingMask = ~(1u << kLiquidLayer);
  }
  void TearDown() override {
    if (target) RenderTexture::ReleaseTemporary(target);
  }

  // The display camera sits where the main camera is and renders into a texture `scale` times
  // the screen size (the dispenser asks for twice); a quad covering the main camera's view shows
  // the texture, cut at 0.5 and tinted.
  void MakeDisplay(float scale = 2) {
    target = RenderTexture::GetTemporary(int(scale * kWidth), int(scale * kHeight),
                                         RenderTextureFormat::kCoverage);
    liquid = &MakeCamera("LiquidCamera");
    liquid->cullingMask = 1u << kLiquidLayer;
    liquid->backgroundColor = Color::Clear();
    liquid->targetTexture = target;
    SceneObject& quad = engine.CreateObject("Display");
    display = &quad.AddComponent<MeshRenderer>();
    display->size = {10.0f * kWidth / kHeight, 10};
    display->material().SetTexture("_MainTex", target);
    display->material().SetColor("_Color", kTint);
    display->material().EnableKeyword(Material::kAlphaTest);
  }

  SpriteRenderer& AddParticle(Vector3 position, float diameter = 0.6f) {
    return AddSprite("WaterBall", position, *disc, {diameter, diameter}, kLiquidLayer);
  }

  // How much of the tint a frame pixel shows over the black background, 0..1.
  float TintAt(int x, int y) const {
    const Color c = frame->GetPixel(x, y);
    return std::clamp((c.g * kTint.g + c.b * kTint.b) / (kTint.g * kTint.g + kTint.b * kTint.b), 0.0f, 1.0f);
  }
};

TEST_F(LiquidDisplayTest, ClusterOfParticlesShowsAsOneTintedSurface) {
  MakeDisplay();
  // A row of particles 0.35 apart: their discs (0.6 across) overlap in their soft tails.
  for (int i = 0; i < 6; ++i) AddParticle({-0.875f + 0.35f * i, 0, 0});
  SpriteRenderer& lone = AddParticle({0, 3, 0});
  Render();
  for (float x : {-0.875f, -0.7f, 0.0f, 0.175f, 0.35f, 0.875f}) {  // on the particles and in the gaps
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(At({x, 0, 0}), kTint));
  }
  EXPECT_TRUE(Near(At({0, 3, 0}), kTint));            // a lone particle still shows, smaller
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
  MakeDisplay();
  for (int i = 0; i < 6; ++i) AddParticle({-0.875f + 0.35f * i, 0, 0});
  display->material().DisableKeyword(Material::kAlphaTest);
  Render();
  // Just above a gap the summed tails are partly covered: the tint mixes with the background.
  Color between = At({0, 0.15f, 0});
  EXPECT_FALSE(Near(between, kTint, 0.1f));
  EXPECT_FALSE(Near(between, kBackground, 0.1f));
}

TEST_F(LiquidDisplayTest, CoverageHasNoSeamAlongTheDiagonalOfAQuad) {
  MakeDisplay();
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

// Where the liquid shows on screen must not depend on how the texture is stored or composited:
// twice the screen (stored pixel for pixel, shown by a copy), the screen size (stored at half the
// screen, scaled up) and three times (scaled down).
class LiquidAlignmentTest : public LiquidDisplayTest, public ::testing::WithParamInterface<float> {};

TEST_P(LiquidAlignmentTest, LiquidLinesUpWithTheParticles) {
  MakeDisplay(GetParam());
  constexpr float kDiameter = 1.5f;
  // Two lone particles and a row of three that reads as one body, centred on its middle one.
  const Vector3 lone[] = {{-1.3f, 2.1f, 0}, {0.77f, -3.4f, 0}};
  const Vector3 rowCentre{1.1f, 0.63f, 0};
  for (const Vector3& p : lone) AddParticle(p, kDiameter);
  for (float dx : {-0.5f, 0.0f, 0.5f}) AddParticle(rowCentre + Vector3{dx, 0, 0}, kDiameter);
  Render();

  // The soft disc (1 - d^2)^2 passes the cutoff 0.5 at d^2 = 1 - sqrt(0.5).
  const float pixelsPerUnit = kHeight / 10.0f;
  const float edgeRadius = 0.5f * kDiameter * std::sqrt(1 - std::sqrt(0.5f)) * pixelsPerUnit;
  struct Blob {
    Vector3 centre;
    float halfWidth;  // pixels from the centre to the farthest edge, horizontally
  };
  // Pixel for pixel the liquid is centred on the particles within half a pixel. Scaled, SDL's
  // software renderer puts the quad's corners on whole pixels, which may move it by one more half.
  const double tolerance = GetParam() == 2.0f ? 0.5 : 1.0;
  const Blob blobs[] = {
      {lone[0], edgeRadius}, {lone[1], edgeRadius}, {rowCentre, edgeRadius + 0.5f * pixelsPerUnit}};
  for (const Blob& blob : blobs) {
    SCOPED_TRACE(testing::Message() << "blob at " << blob.centre.x << ", " << blob.centre.y);
    const Vector3 want = main->WorldToScreenPoint(blob.centre);
    const int reach = int(blob.halfWidth) + 8;
    double sum = 0, sx = 0, sy = 0;
    for (int y = int(want.y) - reach; y <= int(want.y) + reach; ++y)
      for (int x = int(want.x) - reach; x <= int(want.x) + reach; ++x) {
        const float w = TintAt(x, y);
        sum += w;
        sx += w * (x + 0.5);
        sy += w * (y + 0.5);
      }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, want.x, tolerance);
    EXPECT_NEAR(sy / sum, want.y, tolerance);
    if (&blob != &blobs[2]) {
      EXPECT_NEAR(sum, 3.14159 * edgeRadius * edgeRadius, 0.1 * sum);  // a lone disc's area
    }
    // The edge sits where the cutoff says, on both sides.
    int left = 0, right = 0;
    for (int x = int(want.x); TintAt(x, int(want.y)) > 0.5f; ++x) ++right;
    for (int x = int(want.x) - 1; TintAt(x, int(want.y)) > 0.5f; --x) ++left;
    EXPECT_NEAR(left, blob.halfWidth, 1.5);
    EXPECT_NEAR(right, blob.halfWidth, 1.5);
  }
}

INSTANTIATE_TEST_SUITE_P(TextureSizes, LiquidAlignmentTest, ::testing::Values(2.0f, 1.0f, 3.0f),
                         [](const auto& info) { return "Scale" + std::to_string(int(info.param)); });

// A display drawn scaled (a window smaller than the texture's storage) shows its tiles as
// separate copies, a run of tiles for each row of them: a slanted stream, whose rows differ, must
// show no row of background between them.
TEST_P(LiquidAlignmentTest, ASlantedStreamShowsNoCracksBetweenItsTiles) {
  MakeDisplay(GetParam());
  for (float t = -3; t <= 3; t += 0.05f) AddParticle({0.4f * t, t, 0});
  Render();
  int gaps = 0;
  for (float t = -2.5f; t <= 2.5f; t += 0.01f) {
    const Vector3 s = main->WorldToScreenPoint({0.4f * t, t, 0});
    gaps += TintAt(int(s.x), int(s.y)) < 0.5f ? 1 : 0;
  }
  EXPECT_EQ(gaps, 0);
}

TEST_F(LiquidDisplayTest, EmptyDisplayDoesNoWorkAndDrawsNothing) {
  MakeDisplay();
  auto grey = Sprite::Solid(4, 4, {0.4f, 0.4f, 0.4f, 1}, 4);
  AddSprite("Backdrop", {0, 0, 1}, *grey, {4, 4});
  auto pixelsOf = [&] {
    std::vector<Color> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(frame->GetPixel(x, y));
    return out;
  };
  // What the threshold views of the texture show (they outlive a temporary's release).
  auto views = [&] {
    uint64_t sum = 0;
    for (const auto& v : target->pixels().views) sum += v.texture ? v.texture->version() : 0;
    return sum;
  };
  display->sceneObject().SetActive(false);
  Render();
  const std::vector<Color> without = pixelsOf();

  display->sceneObject().SetActive(true);
  const uint64_t version = target->version(), viewed = views();
  Render();
  Render();
  EXPECT_EQ(target->version(), version) << "an empty display was cleared or drawn";
  EXPECT_EQ(views(), viewed) << "an empty display was thresholded";
  EXPECT_TRUE(pixelsOf() == without) << "an empty display changed the frame";

  // Liquid that comes and goes leaves the display as empty as before.
  SpriteRenderer& drop = AddParticle({0.5f, 0.5f, 0});
  Render();
  EXPECT_NE(target->version(), version);
  EXPECT_TRUE(Near(At({0.5f, 0.5f, 0}), kTint));
  drop.sceneObject().SetActive(false);
  Render();
  const uint64_t cleared = target->version();
  Render();
  EXPECT_EQ(target->version(), cleared);
  EXPECT_TRUE(pixelsOf() == without);
}

TEST_F(LiquidDisplayTest, RectangleCoversWhatItsTwoTrianglesCover) {
  MakeDisplay();
  // The disc is symmetric: turned a quarter it covers the same pixels with the same coverage, but
  // the turned quad is drawn as two triangles and the upright one as a rectangle: from a stamp
  // (a particle) or sampled row by row (a disc 160 pixels across).
  for (const float diameter : {1.3f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << "diameter " << diameter);
    SpriteRenderer& p = AddParticle({0.313f, -0.271f, 0}, diameter);
    auto coverage = [&] {
      Render();
      const auto& c = target->pixels().coverage;
      return std::vector<uint8_t>(c.data(), c.data() + c.size());
    };
    const std::vector<uint8_t> upright = coverage();
    p.transform().SetEulerAngles({0, 0, 90});
    const std::vector<uint8_t> turned = coverage();
    ASSERT_EQ(upright.size(), turned.size());
    const int width = target->pixels().coverageWidth;
    long covered[2] = {0, 0};
    double total[2] = {0, 0}, sumX[2] = {0, 0}, sumY[2] = {0, 0};
    int worst = 0;
    for (size_t i = 0; i < upright.size(); ++i) {
      const uint8_t c[2] = {upright[i], turned[i]};
      for (int k = 0; k < 2; ++k) {
        covered[k] += c[k] > 0;
        total[k] += c[k];
        sumX[k] += c[k] * double(i % size_t(width));
        sumY[k] += c[k] * double(i / size_t(width));
      }
      worst = std::max(worst, std::abs(int(c[0]) - int(c[1])));
    }
    EXPECT_GT(covered[0], 1000);
    EXPECT_NEAR(covered[0], covered[1], 0.01 * covered[0]);
    EXPECT_NEAR(total[0], total[1], 0.01 * total[0]);
    // Centred on the same point within a fifth of a pixel (a rectangle samples its texture at most
    // an eighth of a pixel away from its pixel centres).
    EXPECT_NEAR(sumX[0] / total[0], sumX[1] / total[1], 0.2);
    EXPECT_NEAR(sumY[0] / total[0], sumY[1] / total[1], 0.2);
    // Pixel for pixel, a neighbouring texel of the disc at most (up to 12 apart along an axis, 17
    // diagonally).
    EXPECT_LE(worst, 18);
    p.sceneObject().SetActive(false);
  }
}

}  // namespace
