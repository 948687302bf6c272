#include "platform/render/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/render/material.h"

using namespace platform;

namespace {

class SpriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sl_sprite_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    log::SetStderrEnabled(false);
    log::Sinks().Add(_sink);
  }
  void TearDown() override {
    log::Sinks().Remove(_sink);
    log::SetStderrEnabled(true);
    Sprite::SetSvgRasterPixelsPerUnit(200);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }

  std::filesystem::path dir;
  std::vector<std::string> errors;

 private:
  Callback<void(LogLevel, std::string_view)> _sink = [this](LogLevel level, std::string_view text) {
    if (level == LogLevel::kError) errors.emplace_back(text);
  };
};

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

TEST_F(SpriteFileTest, SvgHasItsSizeInUnitsAndIsRasterisedAtTheChosenResolution) {
  auto path = Write("half.svg", kSvg);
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
  EXPECT_TRUE(errors.empty());
}

TEST_F(SpriteFileTest, PngIsAHundredPixelsPerUnit) {
  ASSERT_TRUE(Texture(50, 20, Color::FromBytes(0, 128, 255)).SavePng(dir / "blue.png"));
  auto sprite = Sprite::LoadFile(dir / "blue.png");
  ASSERT_TRUE(sprite);
  EXPECT_NEAR(sprite->size().x, 0.5f, 1e-5f);
  EXPECT_NEAR(sprite->size().y, 0.2f, 1e-5f);
  ExpectColor(sprite->texture().GetPixel(10, 10), Color::FromBytes(0, 128, 255));
}

TEST_F(SpriteFileTest, UnreadableFilesGiveNoSpriteAndALoggedReason) {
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
    errors.clear();
    std::filesystem::path path = c.text ? Write(c.file, c.text) : dir / c.file;
    EXPECT_FALSE(Sprite::LoadFile(path));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
  }
}

TEST_F(SpriteFileTest, MaterialFileSetsWhatItNamesAndReportsBadValues) {
  auto path = Write("line.json", R"({"color": [1, 0.5, 0], "emissionColor": [0, 0, 1, 1],
      "keywords": ["_EMISSION"], "floats": {"_Cutoff": 0.3, "_Glow": "bright"}, "mainTexture": 7})");
  auto m = Material::LoadFile(path);
  ASSERT_TRUE(m);
  ExpectColor(m->GetColor("_Color"), {1, 0.5f, 0, 1});
  ExpectColor(m->GetColor("_EmissionColor"), {0, 0, 1, 1});
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_NEAR(m->GetFloat("_Cutoff"), 0.3f, 1e-6f);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("mainTexture"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("floats._Glow"), std::string::npos) << errors[1];
  errors.clear();
  EXPECT_FALSE(Material::LoadFile(Write("bad.json", "[1, 2")));
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
