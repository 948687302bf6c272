// Sprites drawn through the SDL canvas in runs: pixel for pixel what SDL's software renderer shows
// for the same sprites copied one by one (each a scaled, blended copy with linear filtering).

#include "platform/render/detail/texture_pixels.h"
#include "tests/platform/render/frame_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = sltest::kFrameWidth, kHeight = sltest::kFrameHeight;

class SpriteBatchTest : public sltest::FrameTest {
 protected:
  struct Placed {
    SpriteRenderer* renderer;
    const Sprite* sprite;
  };
  std::vector<std::unique_ptr<Sprite>> sprites;
  std::vector<Placed> placed;  // in drawing order

  // A texture whose every texel differs from its neighbours, in colour and in alpha, so that a
  // texel taken from one place too far shows.
  Sprite& GradientSprite(int size, float hue) {
    auto texture = std::make_unique<Texture>(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float fx = float(x) / float(size - 1), fy = float(y) / float(size - 1);
        texture->SetPixel(x, y, {fx, hue * fy, 1 - fx * fy, 0.3f + 0.7f * std::fabs(fx - fy)});
      }
    sprites.push_back(std::make_unique<Sprite>(std::move(texture), float(size)));
    return *sprites.back();
  }

  SpriteRenderer& Place(Sprite& sprite, Vector3 at, Vector2 size, int order) {
    SpriteRenderer& r = AddSprite("s", at, sprite, size);
    r.sortingOrder = order;  // drawing order, whatever the sort's ties
    placed.push_back({&r, &sprite});
    return r;
  }

  // The same sprites as SDL_RenderCopyEx of each onto the frame, its edges rounded to whole
  // pixels, with the sprite path's blending, filtering and colour.
  std::unique_ptr<Texture> Reference() const {
    SDL_Surface* surface = detail::CreateSurface(kWidth, kHeight, Color::Black());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Texture*> textures;
    for (const Placed& p : placed) {
      SDL_Surface* s = detail::SurfaceOf(p.sprite->texture());
      SDL_Texture* t =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
      SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      const Color c = p.renderer->color;
      SDL_SetTextureColorMod(t, Uint8(std::lround(c.r * 255)), Uint8(std::lround(c.g * 255)),
                             Uint8(std::lround(c.b * 255)));
      SDL_SetTextureAlphaMod(t, Uint8(std::lround(c.a * 255)));
      const Vector3 at = p.renderer->transform().position();
      const Vector2 half = p.renderer->drawnSize() * 0.5f;
      const Vector3 a = camera->WorldToScreenPoint(at + Vector3{-half.x, half.y, 0});
      const Vector3 b = camera->WorldToScreenPoint(at + Vector3{half.x, -half.y, 0});
      const int x0 = int(std::floor(a.x + 0.5f)), y0 = int(std::floor(a.y + 0.5f));
      const SDL_Rect dst{x0, y0, int(std::floor(b.x + 0.5f)) - x0, int(std::floor(b.y + 0.5f)) - y0};
      const int flip =
          (p.renderer->flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.renderer->flipY ? SDL_FLIP_VERTICAL : 0);
      SDL_RenderCopyEx(renderer, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
      textures.push_back(t);
    }
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    return detail::TextureFromSurface(surface);  // owns the surface
  }

  void ExpectSameAsReference() {
    Render();
    const std::unique_ptr<Texture> want = Reference();
    ASSERT_TRUE(want);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (frame->GetPixel(x, y) != want->GetPixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "): got "
                            << sltest::Str(frame->GetPixel(firstX, firstY)) << ", want "
                            << sltest::Str(want->GetPixel(firstX, firstY));
  }
};

// A run of one texture at a few sizes (so that the stretches kept for it are told apart by
// size), overlapping in a fixed order, with a second texture between, a tinted one, a flipped
// one and some across the frame's edges.
TEST_F(SpriteBatchTest, ScaledSpritesShowSdlsOwnScaledCopies) {
  MakeCamera("Main");  // 40 pixels a unit
  Sprite& disc = GradientSprite(32, 0.8f);
  Sprite& other = GradientSprite(20, 0.2f);
  int order = 0;
  for (int i = 0; i < 24; ++i) {
    const float x = -3.2f + 0.27f * float(i % 8) + 0.013f * float(i), y = -2.0f + 0.31f * float(i / 8);
    Place(i % 7 == 3 ? other : disc, {x, y, 0}, {1.13f + 0.01f * float(i % 3), 1.07f}, order++);
  }
  Place(disc, {1.1f, 1.3f, 0}, {0.61f, 0.93f}, order++).color = {0.9f, 0.5f, 0.2f, 0.7f};
  Place(disc, {0.4f, 2.2f, 0}, {1.4f, 1.4f}, order++).flipX = true;
  Place(disc, {-3.6f, 0.8f, 0}, {1.2f, 1.2f}, order++);  // across the left edge
  Place(other, {0.3f, 4.8f, 0}, {1.3f, 0.9f}, order++);  // across the top
  ExpectSameAsReference();
  // Moved by a fraction of a pixel, the sprites round to other sizes.
  for (const Placed& p : placed)
    p.renderer->transform().SetPosition(p.renderer->transform().position() + Vector3{0.011f, -0.009f, 0});
  ExpectSameAsReference();
}

}  // namespace
