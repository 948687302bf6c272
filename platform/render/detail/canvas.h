#pragma once
// Where renderers put their triangles for one camera: an SDL renderer (the window, the software
// renderer of a screenshot, an ARGB32 render texture) or the coverage buffer of a kCoverage render
// texture. Positions are in target pixels, origin top left. Platform-internal.

#include <SDL2/SDL.h>

#include <span>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/fwd.h"

namespace platform::detail {

struct Vertex {
  float x = 0, y = 0;
  Color color;
  float u = 0, v = 0;
};

enum class Blend { kAlpha, kAdd };

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Draws indexed triangles; `texture` null draws vertex colours only.
  virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                             Blend blend) = 0;
  // False where only alpha counts (coverage): colour-only passes such as emission are skipped.
  virtual bool keepsColor() const = 0;

  // Scratch buffers renderers fill for one draw (reused, so a steady frame does not allocate).
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

// Draws through an SDL renderer, clipped to a viewport. Kept across frames (its buffers are reused):
// Begin before a camera's renderers, End after.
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
  SDL_Renderer* _renderer = nullptr;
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
  TexturePixels* _target = nullptr;
  PixelRect _clip;  // storage pixels
  PixelRect _drawn;
};

}  // namespace platform::detail
