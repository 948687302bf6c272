#include "platform/render/detail/canvas.h"

#include "platform/render/detail/texture_cache.h"
#include "platform/render/texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::detail {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); }

SDL_BlendMode ToSdl(Blend blend) { return blend == Blend::kAdd ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

bool IsWhole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// dst + src - dst * src / 255 (rounded), the union of two coverages.
inline uint8_t Over(int dst, int src) {
  const int t = dst * src + 128;
  return uint8_t(dst + src - ((t + (t >> 8)) >> 8));
}

}  // namespace

std::optional<AxisQuad> AsAxisQuad(std::span<const Vertex> v, std::span<const int> indices) {
  if (v.size() != 4 || indices.size() != 6) return std::nullopt;
  for (int i : indices)
    if (i < 0 || i > 3) return std::nullopt;
  const float xa = v[0].x, ya = v[0].y;
  float xb = xa, yb = ya;
  for (const Vertex& p : v) {
    if (p.x != xa) xb = p.x;
    if (p.y != ya) yb = p.y;
    if (p.color != v[0].color) return std::nullopt;
  }
  if (xb == xa || yb == ya) return std::nullopt;
  // Each corner exactly once; u fixed by x and v by y.
  int corner[4] = {-1, -1, -1, -1};  // by (x is xb) + 2 (y is yb)
  for (int i = 0; i < 4; ++i) {
    const Vertex& p = v[size_t(i)];
    if ((p.x != xa && p.x != xb) || (p.y != ya && p.y != yb)) return std::nullopt;
    const int k = (p.x == xb ? 1 : 0) + (p.y == yb ? 2 : 0);
    if (corner[k] >= 0) return std::nullopt;
    corner[k] = i;
  }
  const Vertex &c0 = v[size_t(corner[0])], &c1 = v[size_t(corner[1])], &c2 = v[size_t(corner[2])],
               &c3 = v[size_t(corner[3])];
  if (c0.u != c2.u || c1.u != c3.u || c0.v != c1.v || c2.v != c3.v) return std::nullopt;
  // Two triangles of four corners cover the rectangle when the corners they leave out are opposite.
  int left[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) seen |= 1 << indices[size_t(t * 3 + k)];
    if (__builtin_popcount(unsigned(seen)) != 3) return std::nullopt;
    left[t] = __builtin_ctz(unsigned(~seen & 15));
  }
  auto cornerOf = [&](int vertex) { return int(std::find(corner, corner + 4, vertex) - corner); };
  if ((cornerOf(left[0]) ^ cornerOf(left[1])) != 3) return std::nullopt;
  const bool flipX = xb < xa, flipY = yb < ya;
  const Vertex& lo = flipX ? (flipY ? c3 : c1) : (flipY ? c2 : c0);  // the corner at min x, min y
  const Vertex& hi = flipX ? (flipY ? c0 : c2) : (flipY ? c1 : c3);
  return AxisQuad{lo.x, lo.y, hi.x, hi.y, lo.u, lo.v, hi.u, hi.v, v[0].color};
}

// ---- SDL --------------------------------------------------------------------------------------

void SdlCanvas::Begin(SDL_Renderer* renderer, SDL_Rect clip) {
  Flush();
  _renderer = renderer;
  SDL_RenderSetClipRect(_renderer, &clip);
  SDL_RendererInfo info{};
  _software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  _snap = _software ? 0.5f : 0.0f;
  _clip = clip;
  float scaleX = 0, scaleY = 0;
  SDL_Rect viewport{};
  if (_software) {
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_RenderGetViewport(renderer, &viewport);
  }
  _stretch = _software && scaleX == 1 && scaleY == 1 && viewport.x == 0 && viewport.y == 0;
}

void SdlCanvas::End() {
  Flush();
  if (_renderer) SDL_RenderSetClipRect(_renderer, nullptr);
  _renderer = nullptr;
}

void SdlCanvas::Use(SDL_Texture* texture, Blend blend) {
  if (!_sdl.empty() && (texture != _texture || blend != _blend)) Flush();
  _texture = texture;
  _blend = blend;
}

void SdlCanvas::Flush() {
  if (_renderer && !_sdl.empty() && !_indices.empty()) {
    if (_texture)
      SDL_SetTextureBlendMode(_texture, ToSdl(_blend));
    else
      SDL_SetRenderDrawBlendMode(_renderer, ToSdl(_blend));
    SDL_RenderGeometry(_renderer, _texture, _sdl.data(), int(_sdl.size()), _indices.data(),
                       int(_indices.size()));
  }
  _sdl.clear();
  _indices.clear();
}

// SDL's software renderer (the screenshots' renderer) interpolates over a triangle in 32-bit fixed
// point: once the doubled area of a triangle in pixels times the texture's size passes about 2^29,
// the texture coordinates overflow, and the triangle shows texels from outside its texture or
// crashes the renderer. A draw whose largest triangle comes near that is cut into pieces: every
// triangle into k x k, with the same k for the whole draw, so that two triangles sharing an edge
// cut it at the same points and leave no crack. Colour and texture coordinates are affine over a
// triangle, so the pieces show the same picture.
int SdlCanvas::Subdivisions(std::span<const Vertex> vertices, std::span<const int> indices, int textureSize) {
  constexpr double kSafeProduct = double(1 << 27);  // a quarter of where the overflow starts
  constexpr int kMaxSubdivisions = 32;
  const int n = int(vertices.size());
  double largest = 0;  // doubled area, square pixels
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    const Vertex &va = vertices[size_t(a)], &vb = vertices[size_t(b)], &vc = vertices[size_t(c)];
    const double area2 =
        std::fabs(double(vb.x - va.x) * double(vc.y - va.y) - double(vc.x - va.x) * double(vb.y - va.y));
    largest = std::max(largest, area2);
  }
  const double need = largest * std::max(textureSize, 256) / kSafeProduct;
  if (!(need > 1)) return 1;
  return std::min(kMaxSubdivisions, int(std::ceil(std::sqrt(need))));
}

void SdlCanvas::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices, Blend blend) {
  if (!_renderer || vertices.empty() || indices.empty()) return;
  SDL_Texture* sdlTexture = texture ? UploadedTexture(_renderer, *texture) : nullptr;
  if (texture && !sdlTexture) return;
  if (sdlTexture && AddRectangle(*texture, sdlTexture, vertices, indices, blend)) return;
  Use(sdlTexture, blend);
  // The software renderer pairs consecutive triangles of one call into rectangles it copies: a
  // draw of triangles goes to it alone, so that it pairs them as it would have without the run.
  if (_software) Flush();
  int textureWidth = 0, textureHeight = 0;
  if (sdlTexture) SDL_QueryTexture(sdlTexture, nullptr, nullptr, &textureWidth, &textureHeight);
  const auto toSdl = [this](const Vertex& v) {
    return SDL_Vertex{{v.x + _snap, v.y + _snap},
                      {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                      {v.u, v.v}};
  };
  const int k = Subdivisions(vertices, indices, std::max(textureWidth, textureHeight));
  const int first = int(_sdl.size());
  if (k == 1) {
    for (const Vertex& v : vertices) _sdl.push_back(toSdl(v));
    // SDL refuses a whole call for one index out of range: such triangles are left out here.
    const int n = int(vertices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      for (int q : {a, b, c}) _indices.push_back(first + q);
    }
  } else {
    const int n = int(vertices.size());
    const float step = 1.0f / float(k);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      const Vertex &va = vertices[size_t(a)], &vb = vertices[size_t(b)], &vc = vertices[size_t(c)];
      // Grid point (i, j) has the weights (k - i - j, i, j) / k of (a, b, c); written as one sum of
      // three products, a point on a shared edge comes out the same from either triangle.
      const int base = int(_sdl.size());
      for (int j = 0; j <= k; ++j)
        for (int i = 0; i + j <= k; ++i) {
          const float wb = float(i) * step, wc = float(j) * step, wa = float(k - i - j) * step;
          const auto mix = [&](float Vertex::*f) { return wa * (va.*f) + wb * (vb.*f) + wc * (vc.*f); };
          Vertex v;
          v.x = mix(&Vertex::x);
          v.y = mix(&Vertex::y);
          v.u = mix(&Vertex::u);
          v.v = mix(&Vertex::v);
          v.color = {wa * va.color.r + wb * vb.color.r + wc * vc.color.r,
                     wa * va.color.g + wb * vb.color.g + wc * vc.color.g,
                     wa * va.color.b + wb * vb.color.b + wc * vc.color.b,
                     wa * va.color.a + wb * vb.color.a + wc * vc.color.a};
          _sdl.push_back(toSdl(v));
        }
      // Index of grid point (i, j): rows j hold k + 1 - j points.
      const auto at = [&](int i, int j) { return base + j * (k + 1) - j * (j - 1) / 2 + i; };
      // The pieces pointing one way first, then the others: SDL draws two consecutive triangles
      // that make an upright rectangle as a blit of whole pixels, which leaves a crack beside
      // the neighbouring pieces; no two consecutive pieces here make a rectangle.
      for (int j = 0; j < k; ++j)
        for (int i = 0; i + j < k; ++i)
          for (int q : {at(i, j), at(i + 1, j), at(i, j + 1)}) _indices.push_back(q);
      for (int j = 0; j < k; ++j)
        for (int i = 0; i + j + 1 < k; ++i)
          for (int q : {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) _indices.push_back(q);
    }
  }
  if (_software) Flush();
}

// An upright rectangle showing whole texels is a copy: pixel for pixel onto whole target pixels,
// which SDL's software renderer does several times faster than the same two triangles (the liquid
// displays' surface at screen resolution is such a copy), or scaled, which the software renderer
// stretches without the fixed-point overflow that large textured triangles suffer in it. The
// software renderer makes that copy of two triangles sharing a diagonal, upright, of one colour and
// with texture coordinates that follow x and y; it takes the source rectangle from the texture
// coordinates times the texture's size, truncated, and the target from the corners, truncated.
bool SdlCanvas::AddRectangle(const Texture& source, SDL_Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, Blend blend) {
  const std::optional<AxisQuad> q = AsAxisQuad(vertices, indices);
  if (!q) return false;
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  if (texW <= 0 || texH <= 0) return false;
  float tu0 = q->u0 * float(texW), tu1 = q->u1 * float(texW);
  float tv0 = q->v0 * float(texH), tv1 = q->v1 * float(texH);
  for (float f : {tu0, tv0, tu1, tv1})
    if (!IsWhole(f)) return false;
  const int srcW = int(std::lround(std::fabs(tu1 - tu0))), srcH = int(std::lround(std::fabs(tv1 - tv0)));
  if (srcW <= 0 || srcH <= 0) return false;
  const float w = q->x1 - q->x0, h = q->y1 - q->y0;
  bool exact = std::fabs(w - float(srcW)) <= 1e-3f && std::fabs(h - float(srcH)) <= 1e-3f;
  for (float f : {q->x0, q->y0}) exact = exact && IsWhole(f);
  float x0 = q->x0 + _snap, y0 = q->y0 + _snap, x1 = x0 + w, y1 = y0 + h;
  if (exact) {
    x0 = std::round(q->x0), y0 = std::round(q->y0), x1 = x0 + float(srcW), y1 = y0 + float(srcH);
  } else if (_software) {
    // The software renderer would round the size apart from the place: parts side by side (a
    // liquid display's tiles, scaled to a smaller window) then left a row of pixels between them.
    // Both edges are rounded instead, so neighbours meet.
    x0 = std::floor(x0), y0 = std::floor(y0), x1 = std::floor(q->x1 + _snap), y1 = std::floor(q->y1 + _snap);
    if (!(x1 > x0 && y1 > y0)) return true;
  }
  // That renderer stretches a copy with linear filtering through a surface it makes for the copy
  // (SDL_PrivateLowerBlitScaled): the stretch into that surface, then a blend of it pixel for
  // pixel. A copy that lies inside the clip and is not flipped is drawn from a kept stretch
  // instead, the same pixels without the surface. One that crosses the clip is left to SDL,
  // which stretches only its part inside.
  const int dstW = int(x1 - x0), dstH = int(y1 - y0);
  const bool flipped = tu1 < tu0 || tv1 < tv0;
  if (_stretch && !exact && !flipped && (dstW != srcW || dstH != srcH) && x0 >= float(_clip.x) &&
      y0 >= float(_clip.y) && x1 <= float(_clip.x + _clip.w) && y1 <= float(_clip.y + _clip.h)) {
    const SDL_Rect src{int(std::lround(tu0)), int(std::lround(tv0)), srcW, srcH};
    std::optional<Stretched> stretched = FindStretch(_renderer, source, src, dstW, dstH);
    if (!stretched) {
      Flush();  // the atlas may start again over copies of it in the run
      stretched = MakeStretch(_renderer, source, src, dstW, dstH);
    }
    if (stretched) {
      texture = stretched->texture;
      SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
      const SDL_Rect r = stretched->rect;
      tu0 = float(r.x), tv0 = float(r.y), tu1 = float(r.x + r.w), tv1 = float(r.y + r.h);
    }
  }
  Use(texture, blend);
  // Texture coordinates that give back the whole texel under truncation.
  const auto texel = [](float t, int size) {
    const int k = int(std::lround(t));
    float c = float(k) / float(size);
    while (int(c * float(size)) < k) c = std::nextafter(c, 2.0f);
    return c;
  };
  const float u0 = texel(tu0, texW), u1 = texel(tu1, texW), v0 = texel(tv0, texH), v1 = texel(tv1, texH);
  const Color c = q->color;
  const SDL_Color color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  const int first = int(_sdl.size());
  _sdl.push_back({{x0, y0}, color, {u0, v0}});
  _sdl.push_back({{x1, y0}, color, {u1, v0}});
  _sdl.push_back({{x1, y1}, color, {u1, v1}});
  _sdl.push_back({{x0, y1}, color, {u0, v1}});
  for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + k);
  return true;
}

// ---- coverage ---------------------------------------------------------------------------------

void CoverageCanvas::Begin(TexturePixels& target, PixelRect clip) {
  _target = &target;
  _drawn = {};
  const float s = target.scale;
  PixelRect whole{0, 0, target.coverageWidth, target.coverageHeight};
  int x0 = int(std::floor(clip.x * s)), y0 = int(std::floor(clip.y * s));
  int x1 = int(std::ceil((clip.x + clip.w) * s)), y1 = int(std::ceil((clip.y + clip.h) * s));
  _clip = PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect(whole);
}

void CoverageCanvas::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                   std::span<const int> indices, Blend blend) {
  const uint8_t* plane = texture ? AlphaPlane(*texture) : nullptr;
  if (!_target || (texture && !plane)) return;
  const TexturePixels* tp = texture ? &texture->pixels() : nullptr;
  const int texW = tp ? tp->storageWidth() : 1, texH = tp ? tp->storageHeight() : 1;
  if (const std::optional<AxisQuad> q = AsAxisQuad(vertices, indices)) {
    Rectangle(*q, texture, plane, texW, texH, blend);
    return;
  }
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto at = [&](int k) -> const Vertex& { return vertices[size_t(k)]; };
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const int n = int(vertices.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    Triangle(at(a), at(b), at(c), plane, texW, texH, blend);
  }
}

void CoverageCanvas::Drawn(PixelRect rect) {
  _drawn = _drawn.Union(rect);
  _target->tiles.Mark(rect);
}

// The pixels of an axis-aligned rectangle are those whose centres lie in [x0, x1) x [y0, y1), as
// the two triangles of Triangle() would cover them. Each pixel takes the texel under its centre
// (through a stamp: under its centre within an eighth of a pixel).
void CoverageCanvas::Rectangle(const AxisQuad& q, const Texture* texture, const uint8_t* plane, int texW,
                               int texH, Blend blend) {
  const float s = _target->scale;
  const float X0 = q.x0 * s, X1 = q.x1 * s, Y0 = q.y0 * s, Y1 = q.y1 * s;
  // The whole rectangle, then the part inside the clip.
  const int rx0 = int(std::ceil(X0 - 0.5f)), rx1 = int(std::ceil(X1 - 0.5f));
  const int ry0 = int(std::ceil(Y0 - 0.5f)), ry1 = int(std::ceil(Y1 - 0.5f));
  const int x0 = std::max(_clip.x, rx0), x1 = std::min(_clip.x + _clip.w, rx1);
  const int y0 = std::max(_clip.y, ry0), y1 = std::min(_clip.y + _clip.h, ry1);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = x1 - x0;
  const int scale = std::clamp(int(q.color.a * 256.0f), 0, 256);
  // Particles take their texels from a stamp; a large rectangle samples its texture row by row.
  const bool stamped = plane && size_t(rx1 - rx0) * size_t(ry1 - ry0) <= kMaxStampPixels;
  const Stamp* stamp = stamped
                           ? &StampFor(*texture, plane, texW, texH, q, X1 - X0, Y1 - Y0,
                                       float(rx0) + 0.5f - X0, float(ry0) + 0.5f - Y0, rx1 - rx0, ry1 - ry0)
                           : nullptr;
  const float dudx = (q.u1 - q.u0) / (X1 - X0), dvdy = (q.v1 - q.v0) / (Y1 - Y0);
  _row.resize(size_t(n));
  if (!plane) std::fill(_row.begin(), _row.end(), uint8_t(scale - (scale >> 8)));
  if (plane && !stamp) {
    _columns.resize(size_t(n));
    for (int i = 0; i < n; ++i)
      _columns[size_t(i)] =
          std::clamp(int(std::floor((q.u0 + dudx * (float(x0 + i) + 0.5f - X0)) * float(texW))), 0, texW - 1);
  }
  const int W = _target->coverageWidth;
  for (int y = y0; y < y1; ++y) {
    uint8_t* out = _target->coverage.data() + size_t(y) * size_t(W) + size_t(x0);
    const uint8_t* src = _row.data();
    if (stamp) {
      src = stamp->texels.data() + size_t(y - ry0) * size_t(stamp->n) + size_t(x0 - rx0);
      if (scale != 256) {
        for (int i = 0; i < n; ++i) _row[size_t(i)] = uint8_t((int(src[i]) * scale) >> 8);
        src = _row.data();
      }
    } else if (plane) {
      const int row =
          std::clamp(int(std::floor((q.v0 + dvdy * (float(y) + 0.5f - Y0)) * float(texH))), 0, texH - 1);
      const uint8_t* texels = plane + size_t(row) * size_t(texW);
      for (int i = 0; i < n; ++i) _row[size_t(i)] = uint8_t((int(texels[_columns[size_t(i)]]) * scale) >> 8);
    }
    // Contiguous rows on both sides, so that the compiler can do many pixels at once.
    if (blend == Blend::kAdd)
      for (int i = 0; i < n; ++i) out[i] = uint8_t(std::min(255, int(out[i]) + int(src[i])));
    else
      for (int i = 0; i < n; ++i) out[i] = Over(out[i], src[i]);
  }
  Drawn({x0, y0, n, y1 - y0});
}

const CoverageCanvas::Stamp& CoverageCanvas::StampFor(const Texture& texture, const uint8_t* plane, int texW,
                                                      int texH, const AxisQuad& q, float width, float height,
                                                      float offsetX, float offsetY, int n, int m) {
  const int w64 = int(std::lround(width * 64)), h64 = int(std::lround(height * 64));
  const int phaseX = int(std::lround(offsetX * 4)), phaseY = int(std::lround(offsetY * 4));
  const uint64_t id = texture.instanceId(), version = texture.version();
  Stamp* oldest = &_stamps[0];
  for (Stamp& st : _stamps) {
    if (st.texture == id && st.version == version && st.u0 == q.u0 && st.v0 == q.v0 && st.u1 == q.u1 &&
        st.v1 == q.v1 && st.width == w64 && st.height == h64 && st.phaseX == phaseX && st.phaseY == phaseY &&
        st.n == n && st.m == m) {
      st.used = ++_stampClock;
      return st;
    }
    if (st.used < oldest->used) oldest = &st;
  }
  Stamp& st = *oldest;
  st = Stamp{id,  version, q.u0,   q.v0, q.u1, q.v1,          w64,
             h64, phaseX,  phaseY, n,    m,    ++_stampClock, std::move(st.texels)};
  st.texels.resize(size_t(n) * size_t(m));
  // Texel coordinates at the pixel centres, from the rounded size and offset.
  const float du = (q.u1 - q.u0) / (float(w64) / 64), dv = (q.v1 - q.v0) / (float(h64) / 64);
  const float fx = float(phaseX) / 4, fy = float(phaseY) / 4;
  _columns.resize(size_t(n));
  int* columns = _columns.data();
  for (int i = 0; i < n; ++i)
    columns[i] = std::clamp(int(std::floor((q.u0 + du * (float(i) + fx)) * float(texW))), 0, texW - 1);
  for (int j = 0; j < m; ++j) {
    const int row = std::clamp(int(std::floor((q.v0 + dv * (float(j) + fy)) * float(texH))), 0, texH - 1);
    const uint8_t* texels = plane + size_t(row) * size_t(texW);
    uint8_t* out = st.texels.data() + size_t(j) * size_t(n);
    for (int i = 0; i < n; ++i) out[i] = texels[columns[i]];
  }
  return st;
}

// ---- triangles ----------------------------------------------------------------------------

namespace {

// A triangle in coverage pixels: its corners, twice its signed area, and the gradients of u, v and
// alpha, which are affine over it.
struct TriangleSetup {
  float px[3], py[3];
  float area;
  float dudx, dudy, dvdx, dvdy, dadx, dady;
};

// Edge e(x, y) = A x + B y + C, positive inside.
struct Edge {
  float a, b, c;
};

// The fixed-point state of one row: texel coordinates and alpha (0..256) in 16.16 at the row's
// first pixel, and their steps from one pixel to the next.
struct RowSamples {
  int32_t u, v, a;
  int32_t du, dv, da;
};

// Fills `setup` for the triangle at `scale` coverage pixels per target pixel; false when it has no
// area.
bool SetUpTriangle(const Vertex& va, const Vertex& vb, const Vertex& vc, float scale, TriangleSetup& t) {
  const float* px = t.px;
  const float* py = t.py;
  t.px[0] = va.x * scale, t.px[1] = vb.x * scale, t.px[2] = vc.x * scale;
  t.py[0] = va.y * scale, t.py[1] = vb.y * scale, t.py[2] = vc.y * scale;
  t.area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
  if (!(std::fabs(t.area) > 1e-9f)) return false;
  auto gradient = [&](float f0, float f1, float f2, float& dx, float& dy) {
    dx = ((f1 - f0) * (py[2] - py[0]) - (f2 - f0) * (py[1] - py[0])) / t.area;
    dy = ((f2 - f0) * (px[1] - px[0]) - (f1 - f0) * (px[2] - px[0])) / t.area;
  };
  gradient(va.u, vb.u, vc.u, t.dudx, t.dudy);
  gradient(va.v, vb.v, vc.v, t.dvdx, t.dvdy);
  gradient(va.color.a, vb.color.a, vc.color.a, t.dadx, t.dady);
  return true;
}

// The three edges, each built from its endpoints in a fixed order (left to right, then bottom to
// top) so that two triangles sharing an edge compute the same boundary bit for bit.
std::array<Edge, 3> EdgesOf(const TriangleSetup& t) {
  const float sign = t.area > 0 ? 1.0f : -1.0f;
  std::array<Edge, 3> edges;
  for (int k = 0; k < 3; ++k) {
    int i = k, j = (k + 1) % 3;
    float flip = sign;
    if (t.px[j] < t.px[i] || (t.px[j] == t.px[i] && t.py[j] < t.py[i])) {
      std::swap(i, j);
      flip = -flip;
    }
    // cross(q - p, r - p) = (qx - px)(ry - py) - (qy - py)(rx - px)
    float A = -(t.py[j] - t.py[i]), B = (t.px[j] - t.px[i]);
    float C = (t.py[j] - t.py[i]) * t.px[i] - (t.px[j] - t.px[i]) * t.py[i];
    edges[size_t(k)] = {A * flip, B * flip, C * flip};
  }
  return edges;
}

// Where the row through `yc` is inside all three edges: x in (lo, hi). False when the row runs
// along an edge that leaves it outside (a horizontal edge that is not a lower one).
bool RowBounds(const std::array<Edge, 3>& edges, float yc, float& lo, float& hi) {
  lo = -std::numeric_limits<float>::infinity();
  hi = std::numeric_limits<float>::infinity();
  for (const Edge& e : edges) {
    const float k = e.b * yc + e.c;
    if (e.a > 0)
      lo = std::max(lo, -k / e.a);
    else if (e.a < 0)
      hi = std::min(hi, -k / e.a);
    else if (k < 0 || (k == 0 && e.b <= 0))
      return false;
  }
  return true;
}

// Adds the coverage of pixels [x0, x1) of one row. `plane`: the texture's alpha (texW x texH), or
// nullptr for none.
void FillRow(uint8_t* out, int x0, int x1, RowSamples s, const uint8_t* plane, int texW, int texH,
             Blend blend) {
  // U and V are linear along the row: when both ends sample inside the texture and the alpha is
  // the same everywhere (sprites), the row needs no clamping at all.
  const int last = x1 - 1 - x0;
  const int32_t uEnd = s.u + s.du * last, vEnd = s.v + s.dv * last;
  const bool inside = plane && std::min(s.u, uEnd) >= 0 && std::max(s.u, uEnd) < (texW << 16) &&
                      std::min(s.v, vEnd) >= 0 && std::max(s.v, vEnd) < (texH << 16);
  int32_t U = s.u, V = s.v, A = s.a;
  if (inside && s.da == 0 && blend == Blend::kAlpha) {
    const int scale = std::clamp(A >> 16, 0, 256);
    for (int x = x0; x < x1; ++x, U += s.du, V += s.dv) {
      const int src = (int(plane[(V >> 16) * texW + (U >> 16)]) * scale) >> 8;
      out[x] = Over(out[x], src);
    }
    return;
  }
  for (int x = x0; x < x1; ++x, U += s.du, V += s.dv, A += s.da) {
    int src = std::clamp(A >> 16, 0, 256);
    if (plane) {
      const int tx = std::clamp(U >> 16, 0, texW - 1), ty = std::clamp(V >> 16, 0, texH - 1);
      src = (int(plane[ty * texW + tx]) * src) >> 8;
    } else {
      src -= src >> 8;  // 256 -> 255
    }
    const int dst = out[x];
    if (blend == Blend::kAdd) {
      out[x] = uint8_t(std::min(255, dst + src));
    } else {
      out[x] = Over(dst, src);
    }
  }
}

}  // namespace

// Scan conversion with pixel centres: a pixel belongs to a triangle when its centre lies inside,
// on a left edge or on a lower horizontal edge, so that triangles sharing an edge never both
// cover a pixel (which would show as a bright seam once coverage is accumulated). Texture, u, v
// and alpha are affine over the triangle.
void CoverageCanvas::Triangle(const Vertex& va, const Vertex& vb, const Vertex& vc, const uint8_t* plane,
                              int texW, int texH, Blend blend) {
  TriangleSetup t;
  if (!SetUpTriangle(va, vb, vc, _target->scale, t)) return;
  const std::array<Edge, 3> edges = EdgesOf(t);

  const float minY = std::min({t.py[0], t.py[1], t.py[2]}), maxY = std::max({t.py[0], t.py[1], t.py[2]});
  const float minX = std::min({t.px[0], t.px[1], t.px[2]}), maxX = std::max({t.px[0], t.px[1], t.px[2]});
  const int rowStart = std::max(_clip.y, int(std::ceil(minY - 0.5f)));
  const int rowEnd = std::min(_clip.y + _clip.h, int(std::ceil(maxY - 0.5f)));
  const int clipX0 = std::max(_clip.x, int(std::floor(minX))),
            clipX1 = std::min(_clip.x + _clip.w, int(std::ceil(maxX)) + 1);
  if (rowStart >= rowEnd || clipX0 >= clipX1) return;

  // Fixed point along a row: texel coordinates and alpha (0..256) in 16.16.
  constexpr float kOne = 65536.0f;
  RowSamples samples{};
  samples.du = int32_t(t.dudx * float(texW) * kOne);
  samples.dv = int32_t(t.dvdx * float(texH) * kOne);
  samples.da = int32_t(t.dadx * 256.0f * kOne);
  const int W = _target->coverageWidth;
  uint8_t* buffer = _target->coverage.data();
  int drawnX0 = std::numeric_limits<int>::max(), drawnX1 = std::numeric_limits<int>::min();
  int drawnY0 = drawnX0, drawnY1 = drawnX1;
  for (int row = rowStart; row < rowEnd; ++row) {
    const float yc = row + 0.5f;
    float lo, hi;
    if (!RowBounds(edges, yc, lo, hi)) continue;
    const int x0 = std::max(clipX0, int(std::ceil(lo - 0.5f)));
    const int x1 = std::min(clipX1, int(std::ceil(hi - 0.5f)));
    if (x0 >= x1) continue;
    const float dx = x0 + 0.5f - t.px[0], dy = yc - t.py[0];
    samples.u = int32_t((va.u + t.dudx * dx + t.dudy * dy) * float(texW) * kOne);
    samples.v = int32_t((va.v + t.dvdx * dx + t.dvdy * dy) * float(texH) * kOne);
    samples.a = int32_t((va.color.a + t.dadx * dx + t.dady * dy) * 256.0f * kOne);
    FillRow(buffer + size_t(row) * size_t(W), x0, x1, samples, plane, texW, texH, blend);
    drawnX0 = std::min(drawnX0, x0);
    drawnX1 = std::max(drawnX1, x1);
    drawnY0 = std::min(drawnY0, row);
    drawnY1 = std::max(drawnY1, row + 1);
  }
  if (drawnX0 < drawnX1) Drawn({drawnX0, drawnY0, drawnX1 - drawnX0, drawnY1 - drawnY0});
}

}  // namespace platform::detail
