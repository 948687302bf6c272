#pragma once
// Where renderers put their triangles for one camera: an SDL renderer (the window, the software
// renderer of a screenshot, an ARGB32 render texture) or the coverage buffer of a kCoverage render
// texture. Positions are in target pixels, origin top left. Platform-internal.

#include "platform/math/vector.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/fwd.h"

#include <SDL2/SDL.h>

#include <optional>
#include <span>
#include <vector>

namespace platform::detail {

struct Vertex {
  float x = 0, y = 0;
  Color color;
  float u = 0, v = 0;
};

enum class Blend { kAlpha, kAdd };

// A quad that is an axis-aligned rectangle in target pixels with u along x, v along y and one
// colour: a sprite or a display quad under an orthographic camera that does not rotate it. Both
// canvases draw it without stepping along triangle edges.
struct AxisQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 < x1, y0 < y1
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates at (x0, y0) and (x1, y1)
  Color color;
};
// The quad that four vertices and two triangles make, when it is such a rectangle.
std::optional<AxisQuad> AsAxisQuad(std::span<const Vertex> vertices, std::span<const int> indices);

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Draws indexed triangles; `texture` null draws vertex colours only.
  virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, Blend blend) = 0;
  // False where only alpha counts (coverage): colour-only passes such as emission are skipped.
  virtual bool keepsColor() const = 0;

  // Scratch buffers renderers fill for one draw (reused, so a steady frame does not allocate).
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

// Draws through an SDL renderer, clipped to a viewport. Kept across frames (its buffers are reused):
// Begin before a camera's renderers, End after. Draws are batched: consecutive draws with the same
// texture and blend go to SDL as one SDL_RenderGeometry call, made when the texture or blend
// changes and at End, from vertex and index buffers that keep their capacity between frames.
class SdlCanvas final : public Canvas {
 public:
  void Begin(SDL_Renderer* renderer, SDL_Rect clip);
  void End();
  void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                     Blend blend) override;
  bool keepsColor() const override { return true; }

  // How many pieces per side the triangles of a draw are cut into for SDL (see canvas.cpp).
  static int Subdivisions(std::span<const Vertex> vertices, std::span<const int> indices, int textureSize);

 private:
  // Adds an upright rectangle showing whole texels as one quad whose corners SDL's software
  // renderer turns into a copy; false when the draw is no such rectangle.
  bool AddRectangle(const Texture& source, SDL_Texture* texture, std::span<const Vertex> vertices,
                    std::span<const int> indices, Blend blend);
  // Starts a run of `texture` and `blend`, sending the pending one first when it differs.
  void Use(SDL_Texture* texture, Blend blend);
  // Sends the pending run to SDL.
  void Flush();
  SDL_Renderer* _renderer = nullptr;
  // SDL's software renderer truncates vertex positions to whole pixels; shifting them by half a
  // pixel makes that a rounding, so that edges land on the nearest pixel boundary.
  float _snap = 0;
  bool _software = false;
  // Whether scaled copies may be drawn from stretched copies (StretchedTexture): a software
  // renderer that draws in target pixels (no render scale, no viewport offset).
  bool _stretch = false;
  SDL_Rect _clip{};
  // The pending run.
  SDL_Texture* _texture = nullptr;
  Blend _blend = Blend::kAlpha;
  std::vector<SDL_Vertex> _sdl;
  std::vector<int> _indices;
};

// Adds coverage into a kCoverage render texture: every triangle's alpha (texture alpha x vertex
// alpha) is accumulated as 1 - (1 - a)(1 - b) (kAlpha) or saturating a + b (kAdd).
class CoverageCanvas final : public Canvas {
 public:
  // Starts drawing into `target`, clipped to `clip` in texture pixels.
  void Begin(TexturePixels& target, PixelRect clip);
  void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                     Blend blend) override;
  bool keepsColor() const override { return false; }
  // Storage pixels touched so far.
  PixelRect drawn() const { return _drawn; }

 private:
  // `plane`: the texture's alpha (texW x texH), or nullptr for none.
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, const uint8_t* plane, int texW, int texH,
                Blend blend);
  void Rectangle(const AxisQuad& q, const Texture* texture, const uint8_t* plane, int texW, int texH,
                 Blend blend);
  // Records storage pixels just drawn (in `_drawn` and the target's tiles).
  void Drawn(PixelRect rect);
  TexturePixels* _target = nullptr;
  std::vector<uint8_t> _row;  // one row of a rectangle's source coverage
  std::vector<int> _columns;  // texel column of each pixel column of a stamp
  // A texture resampled to the pixels of a rectangle: particles are drawn a thousand times a frame
  // at one size, so each takes its texels from one of a few of these instead of sampling anew.
  // The texture is sampled with the rectangle's offset from the pixel grid rounded to a quarter
  // pixel, and its size to 1/64 pixel.
  struct Stamp {
    uint64_t texture = 0, version = 0;  // instance id and version of the texture
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;   // rectangle size, 1/64 pixels
    int phaseX = 0, phaseY = 0;  // first pixel centre from the rectangle's edge, quarter pixels
    int n = 0, m = 0;            // pixels
    uint64_t used = 0;
    std::vector<uint8_t> texels;  // n x m
  };
  // A few sizes at sixteen offsets each; particles up to 128 pixels across.
  static constexpr size_t kStamps = 96;
  static constexpr size_t kMaxStampPixels = 128 * 128;
  Stamp _stamps[kStamps];
  uint64_t _stampClock = 0;
  const Stamp& StampFor(const Texture& texture, const uint8_t* plane, int texW, int texH, const AxisQuad& q,
                        float width, float height, float offsetX, float offsetY, int n, int m);
  PixelRect _clip;  // storage pixels
  PixelRect _drawn;
};

}  // namespace platform::detail
