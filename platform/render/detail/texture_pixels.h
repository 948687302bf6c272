#pragma once
// What a Texture holds inside: an SDL surface (ARGB8888, straight alpha), the coverage buffer of
// kCoverage render textures, and the cached threshold view that alpha-tested materials sample.
// Platform-internal.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/texture.h"

namespace platform::detail {

// Integer pixel rectangle; empty when w or h is 0.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  PixelRect Union(const PixelRect& o) const;
  PixelRect Intersect(const PixelRect& o) const;
};

struct TexturePixels {
  TexturePixels() = default;
  TexturePixels(const TexturePixels&) = delete;
  TexturePixels& operator=(const TexturePixels&) = delete;
  ~TexturePixels();

  // Colour pixels. For coverage render textures this is a view made from `coverage` on demand
  // (white, alpha = coverage); `surfaceVersion` is the texture version it shows.
  SDL_Surface* surface = nullptr;
  uint64_t surfaceVersion = 0;
  // The region of `surface` that the step to `changedVersion` touched; uploads of a copy that was
  // one version behind send only this region. Anything else uploads everything.
  PixelRect changed;
  uint64_t changedVersion = 0;
  // Storage pixels per texture pixel (0.5 for coverage, else 1).
  float scale = 1;

  // kCoverage: one byte per storage pixel, row-major.
  std::vector<uint8_t> coverage;
  int coverageWidth = 0, coverageHeight = 0;
  // Region of storage pixels that may be non-zero (render textures; everything otherwise).
  PixelRect content;

  // Alpha views (see AlphaView), the two most recently used.
  struct View {
    std::unique_ptr<Texture> texture;
    float cutoff = 0;
    uint64_t version = 0;  // source version it shows
  };
  View views[2];

  // The alpha of `surface` as one byte per pixel (what coverage drawing samples), and the
  // texture version it shows.
  std::vector<uint8_t> alphaPlane;
  uint64_t alphaPlaneVersion = 0;

  // ARGB32 render textures: the software renderer that draws into `surface`.
  SDL_Renderer* softwareRenderer = nullptr;

  int storageWidth() const { return surface ? surface->w : coverageWidth; }
  int storageHeight() const { return surface ? surface->h : coverageHeight; }
};

// A new ARGB8888 surface filled with `fill`, or nullptr (logged) when SDL cannot make one.
SDL_Surface* CreateSurface(int width, int height, Color fill);
// `surface` in ARGB8888 (the same surface when it already is; the argument is freed otherwise).
SDL_Surface* ToArgb(SDL_Surface* surface);
// Wraps a decoded surface (taken over) as a texture.
std::unique_ptr<Texture> TextureFromSurface(SDL_Surface* surface);

// The up-to-date colour surface of `texture` (builds the view of a coverage texture).
SDL_Surface* SurfaceOf(const Texture& texture);
// The texture's alpha, one byte per storage pixel, row-major (nullptr when it has no pixels).
const uint8_t* AlphaPlane(const Texture& texture);
// A white view of `texture` whose alpha is the texture's alpha (cutoff < 0) or that alpha cut at
// `cutoff` (0..1) through a narrow ramp: what tinted and alpha-tested drawing samples, so that
// the colour comes from the tint alone. Rebuilt (only where the content changed) when the
// texture changed.
Texture& AlphaView(const Texture& texture, float cutoff);
// The part of the texture that may hold anything, as fractions of its size (x, y, w, h).
struct UVRect {
  float x = 0, y = 0, w = 1, h = 1;
};
UVRect ContentUV(const Texture& texture);
// Records that `rect` of the storage changed in the version step just made.
void NoteChanged(const Texture& texture, PixelRect rect);

}  // namespace platform::detail
