// Images uploaded to a renderer ahead of their first draw, a band of rows a frame: the copy is
// drawn only once it is whole, a change or the texture's end while it waits is followed, and
// nothing is made of pixels that are still to come.

#include "platform/render/detail/texture_cache.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

using namespace platform;

namespace {

// Three bands of rows at the band size of an upload ahead (256 Ki pixels).
constexpr int kWidth = 300, kHeight = 2000;
constexpr std::chrono::microseconds kOneBand{0};  // a budget of nothing still sends one band
constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class UploadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = detail::CreateSurface(kWidth, kHeight, Color::Black());
    ASSERT_TRUE(target);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    detail::ForgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }

  // What a draw of `texture` pixel for pixel shows at row y (ARGB).
  Uint32 Drawn(const Texture& texture, int y) {
    SDL_Texture* copy = detail::UploadedTexture(renderer, texture);
    EXPECT_TRUE(copy);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, copy, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
    return row[kWidth / 2];
  }

  // Paints the texture's pixels blue behind its back (no new version): a draw shows blue only if
  // it uploads again.
  static void PaintBehind(const Texture& texture) {
    SDL_Surface* s = detail::SurfaceOf(texture);
    SDL_FillRect(s, nullptr, kBlue);
  }

  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(UploadAheadTest, TheCopyIsDrawnOnlyOnceEveryBandIsUp) {
  struct Case {
    int frames;    // frames of uploading ahead before the draw
    Uint32 drawn;  // at the top, the middle and the bottom
  };
  const Case cases[] = {
      {2, kBlue},  // two bands of three: the draw uploads the whole texture itself
      {3, kRed},   // whole: the draw uploads nothing again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    Texture texture(kWidth, kHeight, Color(1, 0, 0, 1));
    detail::UploadAhead(texture);
    for (int i = 0; i < c.frames; ++i) detail::UploadSomeAhead(renderer, kOneBand);
    PaintBehind(texture);
    for (int y : {0, kHeight / 2, kHeight - 1}) EXPECT_EQ(Drawn(texture, y), c.drawn) << "row " << y;
  }
}

TEST_F(UploadAheadTest, ChangesAndEndsWhileWaitingAreFollowed) {
  Texture changed(kWidth, kHeight, Color(1, 0, 0, 1));
  auto gone = std::make_unique<Texture>(kWidth, kHeight, Color(1, 0, 0, 1));
  auto pending = detail::PendingTexture(kWidth, kHeight, [] {
    ADD_FAILURE() << "an upload ahead made pixels still to come";
    return detail::CreateSurface(kWidth, kHeight, Color::White());
  });
  detail::UploadAhead(*pending);
  detail::UploadAhead(changed);
  detail::UploadAhead(*gone);
  detail::UploadAhead(changed);  // asked twice, sent once
  detail::UploadSomeAhead(renderer, kOneBand);
  // The first band is up; a row of it changes, and the bands start again from the top.
  changed.SetPixel(kWidth / 2, 0, Color(0, 1, 0, 1));
  gone.reset();
  for (int i = 0; i < 3; ++i) detail::UploadSomeAhead(renderer, kOneBand);
  PaintBehind(changed);
  EXPECT_EQ(Drawn(changed, 0), kGreen);
  EXPECT_EQ(Drawn(changed, kHeight - 1), kRed) << "whole after three more frames";
  detail::UploadSomeAhead(renderer, kOneBand);  // nothing left, and nothing of the one gone
  EXPECT_FALSE(pending->pixelsMade());
}

// An image decoded ahead is uploaded before any texture holds it; the texture made of it takes
// that copy, and goes on with the bands that are left.
TEST_F(UploadAheadTest, ATextureMadeOfADecodedImageTakesItsCopy) {
  struct Case {
    int framesBefore;  // frames of uploading ahead before the texture is made of the image
    int framesAfter;   // and after, before the draw
    Uint32 drawn;
  };
  const Case cases[] = {
      {3, 0, kRed},   // whole before the texture was made: drawn as it is
      {2, 1, kRed},   // two bands, and the third as the texture's
      {2, 0, kBlue},  // not whole: the draw uploads the texture itself
      {0, 0, kBlue},  // nothing sent: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesBefore << " + " << c.framesAfter);
    SDL_Surface* decoded = detail::CreateSurface(kWidth, kHeight, Color(1, 0, 0, 1));
    ASSERT_TRUE(decoded);
    detail::UploadDecodedAhead(decoded);
    for (int i = 0; i < c.framesBefore; ++i) detail::UploadSomeAhead(renderer, kOneBand);
    std::unique_ptr<Texture> texture = detail::TextureFromSurface(decoded);
    detail::HandOverDecoded(decoded, texture.get());
    detail::UploadAhead(*texture);
    for (int i = 0; i < c.framesAfter; ++i) detail::UploadSomeAhead(renderer, kOneBand);
    PaintBehind(*texture);
    for (int y : {0, kHeight - 1}) EXPECT_EQ(Drawn(*texture, y), c.drawn) << "row " << y;
  }
}

}  // namespace
