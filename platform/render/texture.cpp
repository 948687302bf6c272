/*
 * Holds texture pixels in CPU memory, either as 32-bit ARGB surfaces or as one coverage byte per
 * pixel with a mask of tiles that may be non-zero. Other forms (a white surface, a plain alpha
 * plane, thresholded and tinted views) are derived on demand and cached against the texture's
 * version, so writers must call MarkChanged after touching pixels and NoteChanged only after that.
 * Access goes through Texture::pixels(), which first makes the pixels of a pending texture.
 * TileMask turns its marked tiles into rectangles, letting AlphaView redo just the areas that
 * changed. Render textures add a process-wide pool that owns temporaries both in use and waiting.
 */
#include "platform/render/texture.h"

#include "platform/log/log.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/detail/texture_pixels.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace detail {
namespace {

// Clamps first, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

// Alpha goes in the top byte to match SDL_PIXELFORMAT_ARGB8888: opaque red becomes 0xFFFF0000. The
// alpha shifts by 24 elsewhere rely on this layout.
Uint32 Pack(Color c) {
  return (Uint32(ToByte(c.a)) << 24) | (Uint32(ToByte(c.r)) << 16) | (Uint32(ToByte(c.g)) << 8) |
         Uint32(ToByte(c.b));
}

Color Unpack(Uint32 p) {
  return Color::FromBytes(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24));
}

// Steps in bytes because SDL's pitch is a byte count and may include padding after the last pixel.
// Only valid for 32-bit surfaces, which is why incoming ones pass through ToArgb.
Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// Width of the alpha ramp around the cutoff: narrow enough for a clean edge, wide enough that the
// edge is smoothed over a pixel or two of a soft coverage field instead of stair-stepped.
constexpr float kThresholdRamp = 0.1f;

// In storage pixels, which for a coverage texture are half the size that width() and height()
// report.
PixelRect Whole(const TexturePixels& p) { return {0, 0, p.storageWidth(), p.storageHeight()}; }

}  // namespace

// An empty rectangle adds nothing; without the two early returns, its origin would be pulled into
// the result. TileMask::Bounds relies on this when it starts from an empty one. Example: {2,2,3,3}
// and {10,4,2,2} give {2,2,10,4}.
PixelRect PixelRect::Union(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that merely touch count as disjoint: {0,0,4,4} and {4,0,4,4} give x0 = x1 = 4.
  // Returning {} keeps negative sizes from reaching callers.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---- tiles ------------------------------------------------------------------------------------

void TileMask::Reset(int width, int height) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  // Rounds up so that a partial tile at the right or bottom edge is still tracked. If tiles were
  // 16 wide, a width of 33 would need 3 columns.
  _cols = (_width + kTile - 1) / kTile;
  _rows = (_height + kTile - 1) / kTile;
  _tiles.assign(size_t(_cols) * size_t(_rows), 0);
  _marked = 0;
  _rectsStale = true;
}

void TileMask::Clear() {
  // With nothing marked the tiles are already zero, so the cached rectangles can be kept.
  if (_marked == 0) return;
  std::fill(_tiles.begin(), _tiles.end(), uint8_t(0));
  _marked = 0;
  _rectsStale = true;
}

// Marks each tile that r touches, even by one pixel, so the mask may cover more than was drawn but
// not less.
void TileMask::Mark(PixelRect r) {
  r = r.Intersect({0, 0, _width, _height});
  if (r.empty()) return;
  // The last tile is found from the last covered pixel, hence the -1. With 16-pixel tiles, x = 10
  // and w = 6 end at pixel 15 and stay in tile 0; without it tile 1 would be marked too.
  for (int ty = r.y / kTile; ty <= (r.y + r.h - 1) / kTile; ++ty)
    for (int tx = r.x / kTile; tx <= (r.x + r.w - 1) / kTile; ++tx) {
      uint8_t& t = _tiles[size_t(ty) * size_t(_cols) + size_t(tx)];
      // Skipping tiles already marked keeps _marked an exact count and spares the cached
      // rectangles a rebuild.
      if (t) continue;
      t = 1;
      ++_marked;
      _rectsStale = true;
    }
}

// The cautious opposite of Mark: clears only tiles lying wholly inside r, since the remainder of a
// partly covered tile may still hold something. With 16-pixel tiles, x = 10 and w = 40 clear tiles
// 1 and 2 (pixels 16 to 47) and leave 0 and 3.
void TileMask::Unmark(PixelRect r) {
  r = r.Intersect({0, 0, _width, _height});
  if (r.empty() || _marked == 0) return;
  // A tile at the plane's right or bottom edge is whole when r reaches that edge.
  const int tx0 = (r.x + kTile - 1) / kTile, ty0 = (r.y + kTile - 1) / kTile;
  const int tx1 = r.x + r.w == _width ? _cols : (r.x + r.w) / kTile;
  const int ty1 = r.y + r.h == _height ? _rows : (r.y + r.h) / kTile;
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      uint8_t& t = _tiles[size_t(ty) * size_t(_cols) + size_t(tx)];
      if (!t) continue;
      t = 0;
      --_marked;
      _rectsStale = true;
    }
}

void TileMask::Add(const TileMask& o) {
  // Tiles are matched by index, so a mask with a different number of tiles is ignored.
  if (o._tiles.size() != _tiles.size() || o._marked == 0) return;
  for (size_t i = 0; i < _tiles.size(); ++i)
    if (o._tiles[i] && !_tiles[i]) {
      _tiles[i] = 1;
      ++_marked;
      _rectsStale = true;
    }
}

// Takes over the other mask's dimensions as well. The rectangles are not copied but rebuilt from
// the tiles when next asked for.
void TileMask::CopyFrom(const TileMask& o) {
  _width = o._width;
  _height = o._height;
  _cols = o._cols;
  _rows = o._rows;
  _marked = o._marked;
  _tiles.assign(o._tiles.begin(), o._tiles.end());
  _rectsStale = true;
}

// Exact to the tile, not to the pixel, apart from clipping at the plane's edges.
PixelRect TileMask::Bounds() const {
  PixelRect bounds;
  for (const PixelRect& r : Rects()) bounds = bounds.Union(r);
  return bounds;
}

// Rebuilds the cached list only after the mask has changed. Each row's marked tiles form
// horizontal runs, and a run directly below a rectangle of the same x and width extends it. With
// 16-pixel tiles, the first two tiles marked in rows 0 and 1 give one {0,0,32,32}. The returned
// reference is to the cache, so a later rebuild overwrites what it shows.
const std::vector<PixelRect>& TileMask::Rects() const {
  if (!_rectsStale) return _rects;
  _rects.clear();
  const PixelRect plane{0, 0, _width, _height};
  // Rectangles still growing downwards are those of the previous row of tiles, from `open` on.
  size_t open = 0;
  for (int ty = 0; ty < _rows; ++ty) {
    const uint8_t* row = &_tiles[size_t(ty) * size_t(_cols)];
    const size_t rowStart = _rects.size();
    for (int tx = 0; tx < _cols;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < _cols && row[tx]) ++tx;
      // Clipped because edge tiles may stick out of the plane, and callers index pixels straight
      // from these rectangles.
      const PixelRect run =
          PixelRect{start * kTile, ty * kTile, (tx - start) * kTile, kTile}.Intersect(plane);
      bool joined = false;
      // Stops at rowStart so that a run is compared with rectangles from earlier rows, not with
      // those just added for this row.
      for (size_t i = open; i < rowStart && !joined; ++i) {
        PixelRect& above = _rects[i];
        if (above.x == run.x && above.w == run.w && above.y + above.h == run.y) {
          above.h += run.h;
          joined = true;
        }
      }
      if (!joined) _rects.push_back(run);
    }
    // Rectangles that reach this row's bottom (grown or made here) stay open; the others are done
    // and move in front of them.
    const int bottom = std::min(_height, (ty + 1) * kTile);
    // The lambda is true for finished rectangles, so they move to the front and `open` becomes the
    // index of the first one still growing. A row without marked tiles closes them all. Partition
    // may reorder the open ones, which is harmless as the join loop searches through them.
    open = size_t(std::partition(_rects.begin() + std::ptrdiff_t(open), _rects.end(),
                                 [&](const PixelRect& r) { return r.y + r.h != bottom; }) -
                  _rects.begin());
  }
  _rectsStale = false;
  return _rects;
}

TexturePixels::~TexturePixels() {
  // The renderer goes before the surface, so that it does not outlive the pixels.
  if (softwareRenderer) SDL_DestroyRenderer(softwareRenderer);
  if (surface) SDL_FreeSurface(surface);
}

SDL_Surface* CreateSurface(int width, int height, Color fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    log::Error(std::string("Cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
               " surface: " + SDL_GetError());
    return nullptr;
  }
  // SDL sets surfaces with alpha to blend by default; without this, a blit from the surface would
  // mix with the destination instead of copying the pixels.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_FillRect(s, nullptr, Pack(fill));
  return s;
}

// Takes ownership of its argument: the result is either the same surface or a conversion that
// replaces the freed input. After a failed conversion the input is gone too, so callers must go on
// with the result alone.
SDL_Surface* ToArgb(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!converted) log::Error(std::string("Cannot convert an image to ARGB: ") + SDL_GetError());
  return converted;
}

namespace {
// A texture over pixels made here (the constructor that takes them is for subclasses).
struct MadeTexture : Texture {
  MadeTexture(int w, int h, std::unique_ptr<TexturePixels> p) : Texture(w, h, std::move(p)) {}
};

// Makes the pixels of a pending texture. Anything but a surface of the texture's size leaves it
// clear: its size was promised to layout before the pixels existed.
void MakePending(const Texture& texture, TexturePixels& p) {
  // The function is taken out and cleared before it runs, because pixels() uses `make` as its sign
  // that work is pending. A nested pixels() call would otherwise start it again. The explicit
  // nullptr is needed since a moved-from std::function has an unspecified state.
  const std::function<SDL_Surface*()> make = std::move(p.make);
  p.make = nullptr;
  SDL_Surface* surface = ToArgb(make());
  if (surface && (surface->w != texture.width() || surface->h != texture.height())) {
    log::Error("An image was decoded at " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
               " for a texture of " + std::to_string(texture.width()) + "x" +
               std::to_string(texture.height()));
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  p.surface = surface ? surface : CreateSurface(texture.width(), texture.height(), Color::Clear());
}
}  // namespace

// Takes ownership of the surface, and returns nullptr when it is null or cannot be converted.
std::unique_ptr<Texture> TextureFromSurface(SDL_Surface* surface) {
  surface = ToArgb(surface);
  if (!surface) return nullptr;
  auto pixels = std::make_unique<TexturePixels>();
  pixels->surface = surface;
  pixels->content = Whole(*pixels);
  int w = surface->w, h = surface->h;
  return std::make_unique<MadeTexture>(w, h, std::move(pixels));
}

std::unique_ptr<Texture> PendingTexture(int width, int height, std::function<SDL_Surface*()> make) {
  auto pixels = std::make_unique<TexturePixels>();
  pixels->make = std::move(make);
  // Uses the same lower limit of 1 as Texture's constructor, so the content matches the final
  // size. The whole area counts as content without running `make`.
  pixels->content = {0, 0, std::max(1, width), std::max(1, height)};
  return std::make_unique<MadeTexture>(width, height, std::move(pixels));
}

// Ties the rectangle to the current version, so MarkChanged must come first: going from version 5
// to 6, the note has to say 6. Any later MarkChanged leaves the note out of date.
void NoteChanged(const Texture& texture, PixelRect rect) {
  TexturePixels& p = texture.pixels();
  p.changed = rect;
  p.changedVersion = texture.version();
  p.changedByTiles = false;
}

void NoteChanged(const Texture& texture, const TileMask& tiles) {
  TexturePixels& p = texture.pixels();
  // AlphaView passes the texture's own changedTiles; copying a vector onto itself through assign()
  // is undefined, so that case is skipped.
  if (&tiles != &p.changedTiles) p.changedTiles.CopyFrom(tiles);
  p.changed = tiles.Bounds();
  p.changedVersion = texture.version();
  p.changedByTiles = true;
}

// A colour texture returns its own surface. A coverage texture gets a white one with coverage as
// alpha (128 becomes 0x80FFFFFF), rebuilt when the version has moved on. The texture keeps
// ownership, and the result may be null.
SDL_Surface* SurfaceOf(const Texture& texture) {
  TexturePixels& p = texture.pixels();
  if (p.coverage.empty() || p.surfaceVersion == texture.version()) return p.surface;
  if (!p.surface) p.surface = CreateSurface(p.coverageWidth, p.coverageHeight, Color::Clear());
  if (!p.surface) return nullptr;
  for (int y = 0; y < p.coverageHeight; ++y) {
    Uint32* row = Row(p.surface, y);
    const uint8_t* src = &p.coverage[size_t(y) * size_t(p.coverageWidth)];
    for (int x = 0; x < p.coverageWidth; ++x) row[x] = (Uint32(src[x]) << 24) | 0xFFFFFFu;
  }
  p.surfaceVersion = texture.version();
  // Versions start at 1 and grow, so 0 matches none of them.
  p.changedVersion = 0;  // the view itself was rebuilt whole
  return p.surface;
}

// Returns tightly packed bytes, storage width by height, with no row padding. Coverage is handed
// out directly; for colour textures the alpha bytes are copied into a plane cached by version. The
// pointer belongs to the texture.
const uint8_t* AlphaPlane(const Texture& texture) {
  TexturePixels& p = texture.pixels();
  if (!p.coverage.empty()) return p.coverage.data();
  if (!p.surface) return nullptr;
  if (p.alphaPlaneVersion != texture.version()) {
    p.alphaPlane.resize(size_t(p.surface->w) * size_t(p.surface->h));
    for (int y = 0; y < p.surface->h; ++y) {
      const Uint32* row = Row(p.surface, y);
      uint8_t* out = &p.alphaPlane[size_t(y) * size_t(p.surface->w)];
      for (int x = 0; x < p.surface->w; ++x) out[x] = uint8_t(row[x] >> 24);
    }
    p.alphaPlaneVersion = texture.version();
  }
  return p.alphaPlane.data();
}

// Returns a texture of the source's storage size whose alpha is the source's, optionally
// thresholded, times the tint's. Two views are kept per source, so a reference can be repurposed
// once other cutoff and tint pairs are asked for.
Texture& AlphaView(const Texture& texture, float cutoff, Color tint) {
  TexturePixels& p = texture.pixels();
  const int w = p.storageWidth(), h = p.storageHeight();
  // All negative cutoffs mean "no threshold"; folding them into -1 lets them share one view.
  if (cutoff < 0) cutoff = -1;
  // Find the view for this cutoff and tint, else recycle the one used longest ago (views[1]).
  const auto matches = [&](const TexturePixels::View& v) {
    return v.texture && v.cutoff == cutoff && v.tint == tint;
  };
  // Puts the latest view in front. If neither slot matches, the swap brings the older one forward
  // to be overwritten and keeps the newer in views[1].
  if (!matches(p.views[0])) std::swap(p.views[0], p.views[1]);
  TexturePixels::View& slot = p.views[0];
  const bool fresh = !matches(slot);
  if (!slot.texture) slot.texture = std::make_unique<Texture>(w, h);
  Texture& view = *slot.texture;
  if (!fresh && slot.version == texture.version()) return view;

  TexturePixels& out = view.pixels();
  // The view's pixel for each coverage byte.
  std::array<Uint32, 256> pixel{};
  const Uint32 rgb = Pack(Color(tint.r, tint.g, tint.b, 0));
  for (int i = 0; i < 256; ++i) {
    // For a cutoff of 0.5 the ramp runs from 0.45 to 0.55: byte 102 (0.4) gives 0, byte 128 gives
    // about 0.52 and byte 153 (0.6) gives 1, each then scaled by the tint's alpha.
    const float a = cutoff < 0 ? i / 255.0f : math::Clamp01((i / 255.0f - cutoff) / kThresholdRamp + 0.5f);
    pixel[size_t(i)] = (Uint32(ToByte(a * tint.a)) << 24) | rgb;
  }
  if (p.tiles.valid()) {
    // Coverage is zero outside its tiles: redo the tiles that hold something now or did in the
    // view before, and leave the rest of the view as it is.
    if (!out.tiles.valid()) out.tiles.Reset(w, h);
    if (fresh) {
      // Empty pixels in the tint too, so that filtering at an edge does not pull in another colour.
      SDL_FillRect(out.surface, nullptr, pixel[0]);
      out.tiles.Clear();
    }
    // Must happen before out.tiles is overwritten below. Tiles the view held earlier but the
    // source no longer marks have to be redone as well, or old pixels would remain there.
    out.changedTiles.CopyFrom(out.tiles);
    out.changedTiles.Add(p.tiles);
    for (const PixelRect& r : out.changedTiles.Rects())
      for (int y = r.y; y < r.y + r.h; ++y) {
        const uint8_t* src = &p.coverage[size_t(y) * size_t(w) + size_t(r.x)];
        Uint32* dst = Row(out.surface, y) + r.x;
        for (int x = 0; x < r.w; ++x) dst[x] = pixel[src[x]];
      }
    out.tiles.CopyFrom(p.tiles);
    out.content = p.content;
    view.MarkChanged();
    if (fresh)
      NoteChanged(view, Whole(out));
    else
      NoteChanged(view, out.changedTiles);
    slot.cutoff = cutoff;
    slot.tint = tint;
    // This is the source's version, not the view's: it is what the early return above compares.
    slot.version = texture.version();
    return view;
  }
  // Only the old and the new content can hold anything: redo their union, the rest stays clear.
  const PixelRect region = fresh ? Whole(out) : out.content.Union(p.content).Intersect(Whole(out));
  const PixelRect content = p.content.Intersect(Whole(out));
  // Only colour textures read alpha from a surface; coverage is read directly, which avoids
  // building its white surface.
  SDL_Surface* src = p.coverage.empty() ? SurfaceOf(texture) : nullptr;
  for (int y = region.y; y < region.y + region.h; ++y) {
    Uint32* dst = Row(out.surface, y);
    const bool rowIn = y >= content.y && y < content.y + content.h;
    for (int x = region.x; x < region.x + region.w; ++x) {
      // Pixels outside the current content count as alpha 0, which erases what an earlier, larger
      // content left in the view.
      uint8_t a = 0;
      if (rowIn && x >= content.x && x < content.x + content.w)
        a = src ? uint8_t(Row(src, y)[x] >> 24) : p.coverage[size_t(y) * size_t(w) + size_t(x)];
      dst[x] = pixel[a];
    }
  }
  out.content = content;
  view.MarkChanged();
  NoteChanged(view, region);
  slot.cutoff = cutoff;
  slot.tint = tint;
  slot.version = texture.version();
  return view;
}

UVRect ContentUV(const Texture& texture) {
  const TexturePixels& p = texture.pixels();
  if (p.content.empty()) return {0, 0, 0, 0};
  return ToUV(texture, p.content);
}

// Divides by the storage size, since rect is in storage pixels. In a coverage texture 200 wide,
// stored as 100, x = 50 maps to 0.5.
UVRect ToUV(const Texture& texture, PixelRect rect) {
  const TexturePixels& p = texture.pixels();
  const float w = float(p.storageWidth()), h = float(p.storageHeight());
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  return {rect.x / w, rect.y / h, rect.w / w, rect.h / h};
}

// The span points into the texture's own data (the tile mask's cache or `content`), so use it
// before the texture changes or goes away.
std::span<const PixelRect> ContentRects(const Texture& texture) {
  const TexturePixels& p = texture.pixels();
  if (p.tiles.valid()) return p.tiles.Rects();
  return {&p.content, p.content.empty() ? 0u : 1u};
}

}  // namespace detail

// ---- Texture ----------------------------------------------------------------------------------

Texture::Texture(int width, int height, Color fill)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(std::make_unique<detail::TexturePixels>()) {
  _pixels->surface = detail::CreateSurface(_width, _height, fill);
  _pixels->content = {0, 0, _width, _height};
}

Texture::Texture(int width, int height, std::unique_ptr<detail::TexturePixels> pixels)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(std::move(pixels)) {}

// Runs while _pixels still exists, as members are destroyed after the destructor's body.
Texture::~Texture() { detail::ForgetTexture(*this); }

// Const, yet the first call on a pending texture may do the whole decoding. pixelsMade() reads
// _pixels directly so that asking does not trigger it.
detail::TexturePixels& Texture::pixels() const {
  if (_pixels->make) detail::MakePending(*this, *_pixels);
  return *_pixels;
}

bool Texture::pixelsMade() const { return !_pixels->make; }

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  SDL_Surface* s = detail::SurfaceOf(*this);
  if (!s) return Color::Clear();
  // Coordinates are in texture pixels and storage may be at half scale: x = 7 reads column 3. The
  // min keeps the index inside the surface.
  int sx = std::min(s->w - 1, int(float(x) * _pixels->scale));
  int sy = std::min(s->h - 1, int(float(y) * _pixels->scale));
  return detail::Unpack(detail::Row(s, sy)[sx]);
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  detail::TexturePixels& p = pixels();
  // The surface of a coverage texture is merely derived from its bytes, so a pixel written there
  // would be lost at the next rebuild.
  if (!p.surface || !p.coverage.empty()) return;
  detail::Row(p.surface, y)[x] = detail::Pack(color);
  MarkChanged();
  detail::NoteChanged(*this, {x, y, 1, 1});
}

// A coverage texture keeps only the colour's alpha. Tiles are marked or cleared before `content`
// is taken from their bounds. No changed area is noted, so changedVersion stays behind the new
// version.
void Texture::Fill(Color color) {
  detail::TexturePixels& p = pixels();
  if (!p.coverage.empty()) {
    const uint8_t fill = detail::ToByte(color.a);
    std::fill(p.coverage.begin(), p.coverage.end(), fill);
    if (fill > 0)
      p.tiles.Mark(detail::Whole(p));
    else
      p.tiles.Clear();
    p.content = p.tiles.Bounds();
  } else if (p.surface) {
    SDL_FillRect(p.surface, nullptr, detail::Pack(color));
    p.content = detail::Whole(p);
  }
  MarkChanged();
}

// Writes at storage size, so a coverage texture comes out at half resolution, white with coverage
// as alpha.
bool Texture::SavePng(const std::filesystem::path& file) const {
  SDL_Surface* s = detail::SurfaceOf(*this);
  if (!s || IMG_SavePNG(s, file.string().c_str()) != 0) {
    log::Error("Cannot write " + file.string() + ": " + (s ? IMG_GetError() : "no pixels"));
    return false;
  }
  return true;
}

// ---- RenderTexture ----------------------------------------------------------------------------

namespace {
std::unique_ptr<detail::TexturePixels> MakeTargetPixels(int width, int height, RenderTextureFormat format) {
  auto p = std::make_unique<detail::TexturePixels>();
  // Repeats Texture's clamping because this runs as an argument, before the base constructor has
  // clamped its own copies.
  width = std::max(1, width);
  height = std::max(1, height);
  if (format == RenderTextureFormat::kCoverage) {
    p->scale = 0.5f;
    // Rounds up so that an odd last column or row has storage: width 5 is stored as 3.
    p->coverageWidth = (width + 1) / 2;
    p->coverageHeight = (height + 1) / 2;
    p->coverage.Assign(size_t(p->coverageWidth) * size_t(p->coverageHeight));
    p->tiles.Reset(p->coverageWidth, p->coverageHeight);
  } else {
    p->surface = detail::CreateSurface(width, height, Color::Clear());
  }
  return p;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format)
    : Texture(width, height, MakeTargetPixels(width, height, format)), _format(format) {}

RenderTexture::~RenderTexture() {
  // The renderer is forgotten before it is destroyed, and the pointer is cleared so that
  // ~TexturePixels does not destroy it a second time.
  if (pixels().softwareRenderer) {
    detail::ForgetRenderer(pixels().softwareRenderer);
    SDL_DestroyRenderer(pixels().softwareRenderer);
    pixels().softwareRenderer = nullptr;
  }
}

// Temporaries are process-wide: they are plain pixel buffers, not tied to one engine. Released
// ones wait for reuse, at most kMaxFree of them (the oldest go first).
struct TemporaryPool {
  static constexpr size_t kMaxFree = 8;
  std::vector<std::unique_ptr<RenderTexture>> inUse;
  std::vector<std::unique_ptr<RenderTexture>> free;

  static TemporaryPool& Get() {
    static auto* pool = new TemporaryPool();  // never destroyed: textures may be released at exit
    return *pool;
  }
};

// The pool keeps ownership; the caller returns the pointer through ReleaseTemporary and must not
// delete it.
RenderTexture* RenderTexture::GetTemporary(int width, int height, RenderTextureFormat format) {
  TemporaryPool& pool = TemporaryPool::Get();
  // Clamped as in the constructor, so that a request for 0x0 finds a waiting 1x1 texture.
  width = std::max(1, width);
  height = std::max(1, height);
  // Searches from the most recently released, leaving the oldest to be dropped first. Testing i
  // before decrementing keeps the unsigned index from wrapping.
  for (size_t i = pool.free.size(); i-- > 0;) {
    RenderTexture& t = *pool.free[i];
    if (t.width() == width && t.height() == height && t.format() == format) {
      // `t` refers to the texture itself, not to the pointer in the vector, so it survives this
      // move and the erase.
      pool.inUse.push_back(std::move(pool.free[i]));
      pool.free.erase(pool.free.begin() + std::ptrdiff_t(i));
      t._inUse = true;
      return &t;
    }
  }
  auto made = std::make_unique<RenderTexture>(width, height, format);
  made->_temporary = true;
  made->_inUse = true;
  RenderTexture* t = made.get();
  pool.inUse.push_back(std::move(made));
  return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  TemporaryPool& pool = TemporaryPool::Get();
  // The argument is compared by address and not dereferenced, so a second release of the same
  // texture ends in the warning.
  auto it =
      std::find_if(pool.inUse.begin(), pool.inUse.end(), [&](const auto& p) { return p.get() == texture; });
  if (!texture || it == pool.inUse.end()) {
    log::Warning("ReleaseTemporary: not a temporary render texture in use");
    return;
  }
  (*it)->_inUse = false;
  // Moved before the erase, which then removes just an empty pointer; the other way round would
  // destroy the texture.
  pool.free.push_back(std::move(*it));
  pool.inUse.erase(it);
  // Releases append at the back, so the front has waited longest. A ninth waiting texture destroys
  // that one, and pointers to it become invalid.
  if (pool.free.size() > TemporaryPool::kMaxFree) pool.free.erase(pool.free.begin());
}

void RenderTexture::ReleaseUnusedTemporaries() { TemporaryPool::Get().free.clear(); }
size_t RenderTexture::temporariesInUse() { return TemporaryPool::Get().inUse.size(); }
size_t RenderTexture::temporariesFree() { return TemporaryPool::Get().free.size(); }

}  // namespace platform
