// Fonts opened from the file's bytes and prepared ahead: a text renders to the same pixels
// whether its size was prepared or not, and preparing goes only as far as its deadline allows.

#include "platform/render/detail/font.h"

#include "platform/render/detail/text_raster.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

using namespace platform;

namespace {

struct Raster {
  int w = 0, h = 0;
  std::vector<Uint8> pixels;
};

Raster Render(const char* text, int pointSize, bool bold) {
  Raster r;
  SDL_Surface* s = detail::RasterText(text, pointSize, detail::TextAlign::kCenter, bold);
  if (!s) return r;
  r.w = s->w;
  r.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    r.pixels.insert(r.pixels.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return r;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (detail::DefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core) installed";
  }
};

TEST_F(FontTest, PreparedSizesRenderTheSamePixels) {
  // Glyphs in the prepared set and out of it (the e acute), on two lines, in both weights.
  constexpr const char* kText = "Coins: 1,250\nCaf\xC3\xA9 #7";
  for (const auto& [size, bold] : {std::pair(23, false), std::pair(25, true)}) {
    const Raster cold = Render(kText, size, bold);
    ASSERT_GT(cold.w, 0);
    detail::CloseFonts();  // the size opens again below, from nothing
    detail::PrepareFontsAhead(size, size);
    EXPECT_FALSE(detail::PrepareSomeFontsAhead(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    const Raster warm = Render(kText, size, bold);
    EXPECT_EQ(warm.w, cold.w);
    EXPECT_EQ(warm.h, cold.h);
    EXPECT_TRUE(warm.pixels == cold.pixels) << (bold ? "bold" : "regular");
    detail::CloseFonts();
  }
}

TEST_F(FontTest, PreparingStopsAtItsDeadlineAndGoesOnLater) {
  detail::PrepareFontsAhead(40, 42);
  const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_TRUE(detail::PrepareSomeFontsAhead(past));  // nothing done, all six still to do
  // Asking again for sizes already waiting adds nothing; the rest is done by the next call.
  detail::PrepareFontsAhead(41, 41);
  EXPECT_FALSE(detail::PrepareSomeFontsAhead(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  EXPECT_FALSE(detail::PrepareSomeFontsAhead(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  detail::CloseFonts();
}

}  // namespace
