// Art files: SVG and PNG sprites, material files, and both through Resources and templates.

#include "platform/render/sprite.h"

#include "platform/render/detail/svg_document.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/res/asset.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;

namespace {

void ExpectColor(Color got, Color want, float tol = 0.02f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// 200 x 100 SVG pixels: the left half red, the right half clear.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/></svg>)";

// What SDL_image makes of an SVG document when asked the long way: read at its own size to learn
// that size, then rasterised at that size times `scale`. Nullptr when it cannot read it.
SDL_Surface* ReaderRaster(const std::string& text, float scale, int& ownWidth, int& ownHeight) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  SDL_Surface* surface = IMG_LoadSVG_RW(rw);
  if (surface) {
    ownWidth = surface->w;
    ownHeight = surface->h;
  }
  if (surface && scale != 1) {
    SDL_FreeSurface(surface);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    surface = IMG_LoadSizedSVG_RW(rw, std::max(1, int(std::lround(ownWidth * scale))),
                                  std::max(1, int(std::lround(ownHeight * scale))));
  }
  SDL_RWclose(rw);
  if (!surface) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return argb;
}

// The size the document states is the one the reader reads, and the texture (its pixels made
// here if they were still to come) is the reader's long-way raster at `scale`, byte for byte.
// The first difference, or "".
std::string DifferenceFromReader(const std::string& text, float scale, const Texture& t) {
  int ownWidth = 0, ownHeight = 0;
  SDL_Surface* want = ReaderRaster(text, scale, ownWidth, ownHeight);
  if (!want) return "the reader cannot read it";
  const std::optional<detail::SvgSize> stated = detail::SvgStatedSize(text);
  const SDL_Surface* got = detail::SurfaceOf(t);
  std::string why;
  if (stated && (int(std::ceil(stated->width)) != ownWidth || int(std::ceil(stated->height)) != ownHeight))
    why = "stated " + std::to_string(stated->width) + " x " + std::to_string(stated->height) + ", read " +
          std::to_string(ownWidth) + "x" + std::to_string(ownHeight);
  else if (t.width() != want->w || t.height() != want->h || got->w != want->w || got->h != want->h)
    why = "texture " + std::to_string(t.width()) + "x" + std::to_string(t.height()) + ", reader " +
          std::to_string(want->w) + "x" + std::to_string(want->h);
  for (int y = 0; y < want->h && why.empty(); ++y)
    if (std::memcmp(static_cast<const char*>(got->pixels) + size_t(y) * size_t(got->pitch),
                    static_cast<const char*>(want->pixels) + size_t(y) * size_t(want->pitch),
                    size_t(want->w) * 4) != 0)
      why = "row " + std::to_string(y);
  SDL_FreeSurface(want);
  return why;
}

class ArtFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Sprite::SetSvgRasterPixelsPerUnit(200);
    Sprite::SetSvgRasterPixelLimit(0);
  }
  TempAssets assets;
  LogCapture log;
};

TEST_F(ArtFileTest, SvgHasItsSizeInUnitsAndIsRasterisedAtTheChosenResolution) {
  auto path = assets.Write("half.svg", kSvg);
  for (float ppu : {200.0f, 50.0f}) {
    SCOPED_TRACE(ppu);
    Sprite::SetSvgRasterPixelsPerUnit(ppu);
    auto sprite = Sprite::LoadFile(path);
    ASSERT_TRUE(sprite);
    EXPECT_NEAR(sprite->size().x, 2, 1e-4f);
    EXPECT_NEAR(sprite->size().y, 1, 1e-4f);
    EXPECT_EQ(sprite->texture().width(), int(2 * ppu));
    EXPECT_EQ(sprite->texture().height(), int(ppu));
    const Texture& t = sprite->texture();
    ExpectColor(t.GetPixel(t.width() / 4, t.height() / 2), {1, 0, 0, 1});
    EXPECT_NEAR(t.GetPixel(3 * t.width() / 4, t.height() / 2).a, 0, 0.01f);
  }
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

// An SVG whose document states its size simply is sized at load and rasterised when its pixels
// are first needed; one that does not is rasterised at load to learn its size. Either way the
// texture is what the reader makes of it.
TEST_F(ArtFileTest, SvgIsSizedFromItsDocumentAndRasterisedWhenFirstNeeded) {
  const struct {
    const char* name;
    const char* svg;
    bool stated;
  } cases[] = {
      {"width, height, viewBox", kSvg, true},
      {"fractions", R"(<svg width="10.2" height="20.5"><rect width="9" height="9"/></svg>)", true},
      {"pixels", R"(<svg width="30px" height="12px"><circle cx="6" cy="6" r="5"/></svg>)", true},
      {"viewBox only", R"(<svg viewBox="-5 5,40.5 20"><rect x="5" y="5" width="20" height="9"/></svg>)",
       true},
      {"width and viewBox", R"(<svg width="30" viewBox="0 0 60 10"><rect width="60" height="10"/></svg>)",
       true},
      {"space around a length", R"(<svg width="30" height=" 12 "><circle cx="6" cy="6" r="5"/></svg>)",
       false},
      {"exponent", R"(<svg width="3e1" height="12"><rect width="9" height="9"/></svg>)", false},
      {"other units", R"(<svg width="10mm" height="5mm"><rect width="9" height="9"/></svg>)", false},
      {"nested svg", R"(<svg width="10" height="10"><svg width="4" height="4"/></svg>)", false},
  };
  for (float ppu : {200.0f, 100.0f, 73.0f}) {
    Sprite::SetSvgRasterPixelsPerUnit(ppu);
    const float scale = ppu / Sprite::kSvgPixelsPerUnit;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ppu));
      EXPECT_EQ(detail::SvgStatedSize(c.svg).has_value(), c.stated);
      auto path = assets.Write("case.svg", c.svg);
      auto sprite = Sprite::LoadFile(path);
      ASSERT_TRUE(sprite) << log.Dump();
      EXPECT_EQ(sprite->texture().pixelsMade(), !c.stated);
      std::filesystem::remove(path);  // what is rasterised later was read at load
      EXPECT_EQ(DifferenceFromReader(c.svg, scale, sprite->texture()), "");
      EXPECT_TRUE(sprite->texture().pixelsMade());
    }
  }
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

// Under a pixel limit an SVG with more pixels is rasterised at the lower resolution that gives
// about that many (within a row and a column), showing the same picture; every sprite keeps the
// size in world units it has without the limit, so that nothing laid out or drawn by it moves.
TEST_F(ArtFileTest, SvgOverThePixelLimitIsRasterisedSmallerAndKeepsItsSize) {
  const auto half = assets.Write("half.svg", kSvg);  // 400 x 200 pixels at 200 a unit
  const auto odd =
      assets.Write("odd.svg", R"(<svg width="10.2" height="20.5"><rect width="11" height="21"/></svg>)");
  const auto png = assets.dir() / "blue.png";
  ASSERT_TRUE(Texture(300, 300, Color::FromBytes(0, 128, 255)).SavePng(png));
  const struct {
    std::filesystem::path file;
    int64_t limit;
    int width, height;  // 0: about `limit` pixels in the unlimited texture's shape
  } cases[] = {
      {half, 0, 400, 200},    {half, 80000, 400, 200}, {half, 1000000, 400, 200}, {half, 20000, 200, 100},
      {half, 5000, 100, 50},  {half, 79000, 0, 0},     {half, 50, 0, 0},          {odd, 200, 0, 0},
      {odd, 1000000, 21, 42}, {png, 100, 300, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string() + " within " + std::to_string(c.limit));
    Sprite::SetSvgRasterPixelLimit(0);
    const auto whole = Sprite::LoadFile(c.file);
    Sprite::SetSvgRasterPixelLimit(c.limit);
    EXPECT_EQ(Sprite::SvgRasterPixelLimit(), c.limit);
    const auto sprite = Sprite::LoadFile(c.file);
    ASSERT_TRUE(whole && sprite) << log.Dump();
    EXPECT_EQ(sprite->size().x, whole->size().x);
    EXPECT_EQ(sprite->size().y, whole->size().y);
    const Texture& t = sprite->texture();
    if (c.width > 0) {
      EXPECT_EQ(t.width(), c.width);
      EXPECT_EQ(t.height(), c.height);
    } else {
      EXPECT_LE(int64_t(t.width()) * t.height(), c.limit + t.width() + t.height());
      EXPECT_GT(int64_t(t.width()) * t.height(), c.limit * 9 / 10);
      EXPECT_NEAR(float(t.width()) / float(t.height()),
                  float(whole->texture().width()) / float(whole->texture().height()), 0.1f);
    }
  }
  // The same picture, smaller: the left half red, the right half clear.
  Sprite::SetSvgRasterPixelLimit(20000);
  const auto smaller = Sprite::LoadFile(half);
  ASSERT_TRUE(smaller);
  const Texture& t = smaller->texture();
  ExpectColor(t.GetPixel(t.width() / 4, t.height() / 2), {1, 0, 0, 1});
  EXPECT_NEAR(t.GetPixel(3 * t.width() / 4, t.height() / 2).a, 0, 0.01f);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

// An image decoded ahead under the limit is the one its load takes, and the sprite has the same
// size and pixels as one loaded under it; one decoded without the limit is not taken by a load
// under it (the load decodes the file itself).
TEST_F(ArtFileTest, SpritesDecodedAheadUnderThePixelLimitAreTheOnesLoadedUnderIt) {
  Engine engine(EngineConfig{.assetsDir = assets.dir(), .headless = false});
  const auto WaitFor = [](const std::filesystem::path& file) {
    for (int i = 0; i < 5000 && !Sprite::DecodedAhead(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Sprite::DecodedAhead(file);
  };
  Sprite::SetSvgRasterPixelLimit(20000);
  const auto loaded = Sprite::LoadFile(assets.Write("loaded.svg", kSvg));
  const auto ahead = assets.Write("ahead.svg", kSvg);
  Sprite::DecodeAhead(ahead);
  ASSERT_TRUE(WaitFor(ahead));
  std::filesystem::remove(ahead);
  const auto sprite = Sprite::LoadFile(ahead);
  ASSERT_TRUE(loaded && sprite) << log.Dump();
  EXPECT_TRUE(sprite->texture().pixelsMade());
  EXPECT_EQ(sprite->size().x, loaded->size().x);
  EXPECT_EQ(sprite->size().y, loaded->size().y);
  ASSERT_EQ(sprite->texture().width(), loaded->texture().width());
  ASSERT_EQ(sprite->texture().height(), loaded->texture().height());
  // 20000 pixels are half the 400 x 200 of 200 a unit: what the reader makes of it at 100 a unit.
  EXPECT_EQ(DifferenceFromReader(kSvg, 1, sprite->texture()), "");
  for (int y = 0; y < sprite->texture().height(); y += 7)
    for (int x = 0; x < sprite->texture().width(); x += 7)
      ExpectColor(sprite->texture().GetPixel(x, y), loaded->texture().GetPixel(x, y), 0.001f);

  const auto other = assets.Write("other.svg", kSvg);
  Sprite::SetSvgRasterPixelLimit(0);
  Sprite::DecodeAhead(other);
  ASSERT_TRUE(WaitFor(other));
  Sprite::SetSvgRasterPixelLimit(20000);
  EXPECT_EQ(Sprite::LoadFile(other)->texture().width(), 200);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

TEST_F(ArtFileTest, PngIsAHundredPixelsPerUnit) {
  const auto path = assets.dir() / "blue.png";
  ASSERT_TRUE(Texture(50, 20, Color::FromBytes(0, 128, 255)).SavePng(path));
  auto sprite = Sprite::LoadFile(path);
  ASSERT_TRUE(sprite);
  EXPECT_NEAR(sprite->size().x, 0.5f, 1e-5f);
  EXPECT_NEAR(sprite->size().y, 0.2f, 1e-5f);
  ExpectColor(sprite->texture().GetPixel(10, 10), Color::FromBytes(0, 128, 255));
}

TEST_F(ArtFileTest, UnreadableFilesGiveNoSpriteAndALoggedReason) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"missing", "none.svg", nullptr},
      {"not svg", "junk.svg", "this is not an image"},
      {"not png", "junk.png", "plain text, not pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    auto path = c.text ? assets.Write(c.file, c.text) : assets.dir() / c.file;
    EXPECT_FALSE(Sprite::LoadFile(path));
    EXPECT_EQ(log.Count(LogLevel::kError, {c.file}), 1u) << log.Dump();
  }
}

// Text that mentions <svg> but is no SVG document with a size is refused before SDL_image reads
// it (its reader leaks such documents, which the sanitizer build would report).
TEST_F(ArtFileTest, TextThatIsNoSvgDocumentWithASizeIsRefusedWithItsReason) {
  const struct {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"text around it", "hello <svg world", "first element is not <svg>"},
      {"a bare tag", "<svg", "malformed <svg> tag"},
      {"no size", "<svg></svg>", "has no size"},
      {"nothing drawn, no size", R"(<svg><linearGradient id="a"/></svg>)", "has no size"},
      {"width only", R"(<svg width="10"></svg>)", "has no size"},
      {"zero width", R"(<svg width="0" height="10"></svg>)", "width '0'"},
      {"negative height", R"(<svg width="10" height="-5"></svg>)", "height '-5'"},
      {"percent", R"(<svg width="10%" height="10%"></svg>)", "width '10%'"},
      {"beyond a float", R"(<svg width="1e39" height="10"></svg>)", "width '1e39'"},
      {"empty view box", R"(<svg viewBox="0 0 0 0"></svg>)", "viewBox '0 0 0 0'"},
      {"short view box", R"(<svg viewBox="0 0 10"></svg>)", "viewBox"},
      {"nested svg without size", R"(<svg width="10" height="10">< svg width="0" height="0"/></svg>)",
       "width '0'"},
      {"unquoted value", "<svg width=10 height=10></svg>", "malformed <svg> tag"},
      {"unclosed comment", "<!-- <svg width=\"1\" height=\"1\">", "first element is not <svg>"},
      {"another first element", R"(<html><svg width="1" height="1"/></html>)", "first element is not <svg>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    EXPECT_FALSE(Sprite::LoadFile(assets.Write("broken.svg", c.text)));
    EXPECT_EQ(log.Count(LogLevel::kError, {"broken.svg", c.reason}), 1u) << log.Dump();
  }
}

TEST_F(ArtFileTest, SvgDocumentsWithAPrologAndEveryShippedSpriteLoad) {
  auto sprite =
      Sprite::LoadFile(assets.Write("prolog.svg",
                                    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- art -->\n"
                                    "<!DOCTYPE svg [<!ENTITY a \"b\">]>\n"
                                    R"(<svg viewBox="0,0, 20 10"><rect width="20" height="10"/></svg>)"));
  ASSERT_TRUE(sprite) << log.Dump();
  EXPECT_EQ(sprite->texture().width(), 2 * sprite->texture().height());
  int shipped = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SODALINE_ASSETS_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    ++shipped;
    auto art = Sprite::LoadFile(entry.path());
    ASSERT_TRUE(art) << entry.path();
    std::ostringstream text;
    text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    EXPECT_EQ(DifferenceFromReader(text.str(), 2, art->texture()), "") << entry.path();
  }
  EXPECT_GT(shipped, 0);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

TEST_F(ArtFileTest, MaterialFileSetsWhatItNamesAndReportsBadValues) {
  auto path = assets.Write("line.json", R"({"color": [1, 0.5, 0], "emissionColor": "#0000FF",
      "keywords": ["_EMISSION"], "cutoff": 0.3, "mainTexture": 7, "glow": 2})");
  auto m = Material::LoadFile(path);
  ASSERT_TRUE(m);
  ExpectColor(m->GetColor("_Color"), {1, 0.5f, 0, 1});
  ExpectColor(m->GetColor("_EmissionColor"), {0, 0, 1, 1});
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_NEAR(m->GetFloat("_Cutoff"), 0.3f, 1e-6f);
  EXPECT_FALSE(m->mainTexture);
  EXPECT_EQ(log.Count(LogLevel::kError, {"mainTexture"}), 1u) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::kWarning, {"glow"}), 1u) << log.Dump();
  EXPECT_FALSE(Material::LoadFile(assets.Write("bad.json", "[1, 2")));
  EXPECT_EQ(log.Count(LogLevel::kError), 2u) << log.Dump();
}

TEST_F(ArtFileTest, TemplatesReachSpritesAndMaterialsByResourcePath) {
  render::RegisterRenderComponents();
  assets.Write("Resources/Art/Half.svg", kSvg);
  assets.Write("Resources/Materials/Tint.json", R"({"color": "#00FF00", "mainTexture": "Art/Half"})");
  assets.Write("Resources/Props/Sign.json", R"({"name": "Sign", "components": [
      {"type": "SpriteRenderer", "sprite": "Art/Half", "material": "Materials/Tint", "sortingOrder": 2}]})");
  Engine engine(EngineConfig{.assetsDir = assets.dir()});
  auto* sign = Resources::Load<Template>("Props/Sign");
  ASSERT_TRUE(sign) << log.Dump();
  SceneObject& o = Instantiate(*sign);
  auto* r = o.GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->sprite);
  EXPECT_EQ(r->sprite->resourcePath(), "Art/Half");
  EXPECT_NEAR(r->sprite->size().x, 2, 1e-4f);
  EXPECT_EQ(r->sortingOrder, 2);
  ASSERT_TRUE(r->sharedMaterial);
  ExpectColor(r->sharedMaterial->color, {0, 1, 0, 1});
  ASSERT_TRUE(r->sharedMaterial->mainTexture);
  EXPECT_EQ(r->sharedMaterial->mainTexture->width(), 400);
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::kWarning), 0u) << log.Dump();
}

// A loading screen's work: the scene's images decoded on worker threads, taken as they are ready,
// and handed to the scene's build, which reads no image file itself (a name that is no sprite
// field's is loaded ahead too, and left untaken).
TEST_F(ArtFileTest, ImagesLoadedAheadAreTheOnesTheSceneBuildTakes) {
  render::RegisterRenderComponents();
  assets.Write("Resources/Art/Half.svg", kSvg);
  assets.Write("Resources/Art/Unused.svg", kSvg);
  assets.Write("Resources/Scenes/Shop.json", R"({"roots": [
      {"name": "Sign", "components": [{"type": "SpriteRenderer", "sprite": "Art/Half"}]},
      {"name": "Art/Unused"}]})");
  Engine engine(EngineConfig{.assetsDir = assets.dir(), .headless = false});
  const std::string_view images[] = {".svg"};
  EXPECT_EQ(NamedFiles(engine, "Scenes/Shop", images), (std::vector<std::string>{"Art/Half", "Art/Unused"}));

  const std::type_index sprite = typeid(Sprite);
  for (const std::string& path : NamedFiles(engine, "Scenes/Shop", images))
    Sprite::DecodeAhead(*Resources::FileOf(path, sprite));
  auto decoded = [&](std::string_view path) {
    return Sprite::DecodedAhead(*Resources::FileOf(path, sprite));
  };
  int left = 2;
  for (int frame = 0; frame < 1000 && left > 0; ++frame) {
    left = PreloadSceneAssets(engine, "Scenes/Shop", sprite, images, 1, decoded);
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(left, 0);

  const uint64_t loads = Resources::loadCount();
  ASSERT_TRUE(LoadSceneFile(engine, "Scenes/Shop")) << log.Dump();
  EXPECT_EQ(Resources::loadCount(), loads + 1) << "the scene file itself, and no image";
  auto* r = engine.FindObject("Sign")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r && r->sprite);
  EXPECT_EQ(r->sprite->resourcePath(), "Art/Half");
  const Texture& t = r->sprite->texture();
  EXPECT_EQ(t.width(), 400);
  ExpectColor(t.GetPixel(t.width() / 4, t.height() / 2), {1, 0, 0, 1});
  EXPECT_EQ(Resources::Load<Sprite>("Art/Half")->texture().width(), 400) << "a later load reads the file";
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

// A headless run draws only the frame of a screenshot: it decodes nothing ahead, a loading
// screen's wait for the decoder ends at once, and the sprites loaded wait to be drawn.
TEST_F(ArtFileTest, HeadlessEnginesDecodeNothingAhead) {
  assets.Write("Resources/Art/Half.svg", kSvg);
  assets.Write(
      "Resources/Scenes/Shop.json",
      R"({"roots": [{"name": "Sign", "components": [{"type": "SpriteRenderer", "sprite": "Art/Half"}]}]})");
  render::RegisterRenderComponents();
  Engine engine(EngineConfig{.assetsDir = assets.dir()});
  const std::type_index sprite = typeid(Sprite);
  const std::string_view images[] = {".svg"};
  const std::filesystem::path file = *Resources::FileOf("Art/Half", sprite);
  Sprite::DecodeAhead(file);
  EXPECT_TRUE(Sprite::DecodedAhead(file));
  EXPECT_EQ(PreloadSceneAssets(engine, "Scenes/Shop", sprite, images, 1,
                               [&](std::string_view path) {
                                 return Sprite::DecodedAhead(*Resources::FileOf(path, sprite));
                               }),
            0);
  const Texture& t = Resources::Load<Sprite>("Art/Half")->texture();
  EXPECT_FALSE(t.pixelsMade());
  EXPECT_EQ(t.width(), 400);
  ExpectColor(t.GetPixel(t.width() / 4, t.height() / 2), {1, 0, 0, 1});
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
}

}  // namespace
