#pragma once
// What a Texture holds inside: an SDL surface (ARGB8888, straight alpha), the coverage buffer of
// kCoverage render textures, and the cached threshold view that alpha-tested materials sample.
// Platform-internal.

#include "platform/render/texture.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::detail {

// Integer pixel rectangle; empty when w or h is 0.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  PixelRect Union(const PixelRect& o) const;
  PixelRect Intersect(const PixelRect& o) const;
};

// Bytes that start at zero without being written: a large buffer's pages come zeroed from the
// system (calloc) and are only touched where something is drawn, so that making a screen-sized
// coverage texture does not write (and fault in) every page of it at once.
class ZeroedBytes {
 public:
  // `size` bytes of zero, in place of what was held (an empty buffer when the system has none).
  void Assign(size_t size) {
    _data.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
    _size = _data ? size : 0;
  }
  size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  uint8_t* data() { return _data.get(); }
  const uint8_t* data() const { return _data.get(); }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + _size; }
  uint8_t& operator[](size_t i) { return _data[i]; }
  uint8_t operator[](size_t i) const { return _data[i]; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> _data;
  size_t _size = 0;
};

// Which tiles of a storage plane may hold anything. Coverage render textures and their threshold
// views keep one, so that clearing, thresholding, uploading and showing a texture that holds a
// few bodies of liquid touch those bodies and not the empty space between them.
class TileMask {
 public:
  static constexpr int kTile = 16;  // storage pixels per side

  // A mask over a width x height plane with no tile marked.
  void Reset(int width, int height);
  bool valid() const { return _cols > 0; }
  bool empty() const { return _marked == 0; }
  void Clear();
  // Marks the tiles that `r` (storage pixels) touches.
  void Mark(PixelRect r);
  // Unmarks the tiles that lie wholly inside `r`.
  void Unmark(PixelRect r);
  // Marks what `o` (a mask of the same plane) marks.
  void Add(const TileMask& o);
  void CopyFrom(const TileMask& o);
  // The bounds of the marked tiles, within the plane.
  PixelRect Bounds() const;
  // The marked tiles as a few rectangles within the plane: runs along each row of tiles, joined
  // with the run below when it spans the same columns. Kept until the mask changes.
  const std::vector<PixelRect>& Rects() const;

 private:
  int _width = 0, _height = 0, _cols = 0, _rows = 0;
  int _marked = 0;
  std::vector<uint8_t> _tiles;  // 1 where marked, row-major
  mutable std::vector<PixelRect> _rects;
  mutable bool _rectsStale = true;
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
  // When `changedByTiles`, the step to `changedVersion` touched `changedTiles` (within `changed`).
  bool changedByTiles = false;
  TileMask changedTiles;
  // Storage pixels per texture pixel (0.5 for coverage, else 1).
  float scale = 1;

  // kCoverage: one byte per storage pixel, row-major.
  ZeroedBytes coverage;
  int coverageWidth = 0, coverageHeight = 0;
  // Region of storage pixels that may be non-zero (render textures; everything otherwise).
  PixelRect content;
  // kCoverage and its threshold views: the tiles that may be non-zero (`content` is their bounds).
  TileMask tiles;

  // Alpha views (see AlphaView), the two most recently used.
  struct View {
    std::unique_ptr<Texture> texture;
    float cutoff = 0;
    Color tint;
    uint64_t version = 0;  // source version it shows
  };
  View views[2];

  // The alpha of `surface` as one byte per pixel (what coverage drawing samples), and the
  // texture version it shows.
  std::vector<uint8_t> alphaPlane;
  uint64_t alphaPlaneVersion = 0;

  // ARGB32 render textures: the software renderer that draws into `surface`.
  SDL_Renderer* softwareRenderer = nullptr;

  // A texture whose pixels are still to come (PendingTexture): makes them, once.
  std::function<SDL_Surface*()> make;

  int storageWidth() const { return surface ? surface->w : coverageWidth; }
  int storageHeight() const { return surface ? surface->h : coverageHeight; }
};

// A new ARGB8888 surface filled with `fill`, or nullptr (logged) when SDL cannot make one.
SDL_Surface* CreateSurface(int width, int height, Color fill);
// `surface` in ARGB8888 (the same surface when it already is; the argument is freed otherwise).
SDL_Surface* ToArgb(SDL_Surface* surface);
// Wraps a decoded surface (taken over) as a texture.
std::unique_ptr<Texture> TextureFromSurface(SDL_Surface* surface);
// A width x height texture whose pixels `make` decodes when they are first needed (the texture
// is drawn, read or written), not before: loading a scene does not pay for images that are never
// drawn, and a headless run draws none unless a screenshot is asked for. `make` returns a
// surface of that size (taken over), or nullptr after logging why: the texture stays clear then.
std::unique_ptr<Texture> PendingTexture(int width, int height, std::function<SDL_Surface*()> make);

// The up-to-date colour surface of `texture` (builds the view of a coverage texture).
SDL_Surface* SurfaceOf(const Texture& texture);
// The texture's alpha, one byte per storage pixel, row-major (nullptr when it has no pixels).
const uint8_t* AlphaPlane(const Texture& texture);
// A view of `texture` in the colour `tint` whose alpha is the texture's alpha (cutoff < 0) or
// that alpha cut at `cutoff` (0..1) through a narrow ramp, times the tint's alpha: what tinted
// and alpha-tested drawing samples, so that the colour comes from the tint alone. A tint baked in
// spares the renderer a modulated blend (several times slower in SDL's software renderer).
// Rebuilt (only where the content changed) when the texture changed.
Texture& AlphaView(const Texture& texture, float cutoff, Color tint = Color::White());
// The part of the texture that may hold anything, as fractions of its size (x, y, w, h).
struct UVRect {
  float x = 0, y = 0, w = 1, h = 1;
};
UVRect ContentUV(const Texture& texture);
// The parts of the texture that may hold anything, in storage pixels: the marked tiles of a tiled
// texture, else the content rectangle (none when it is empty).
std::span<const PixelRect> ContentRects(const Texture& texture);
// A rectangle of storage pixels as fractions of the texture's size.
UVRect ToUV(const Texture& texture, PixelRect rect);
// Records that `rect` of the storage changed in the version step just made.
void NoteChanged(const Texture& texture, PixelRect rect);
// Records that the tiles of `tiles` changed in the version step just made.
void NoteChanged(const Texture& texture, const TileMask& tiles);

}  // namespace platform::detail
