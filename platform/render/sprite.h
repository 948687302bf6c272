#pragma once
// Sprites: a texture with a size in world units and a pivot, as the game's art is drawn.
//
// Sprite files are SVG (text we write) or PNG. An SVG's own size is read at kSvgUnitsPerPixel
// (100 SVG pixels make one world unit) and rasterised at `SvgRasterPixelsPerUnit()` texture
// pixels per unit, so that art stays crisp when it is drawn larger than it was written; a window
// caps the pixels of each (SetSvgRasterPixelLimit) at what its display can show, so that a
// backdrop far larger than the screen costs no more than the screen needs. A PNG is 100 pixels
// per unit.

#include "platform/math/vector.h"
#include "platform/render/texture.h"
#include "platform/res/asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

class Sprite : public Asset {
 public:
  static constexpr float kSvgPixelsPerUnit = 100;  // SVG user pixels per world unit
  static constexpr float kPngPixelsPerUnit = 100;

  // A sprite showing `texture`, `pixelsPerUnit` texture pixels per world unit, pivot in 0..1 of its
  // size measured from the bottom left (0.5, 0.5 is the centre).
  Sprite(std::unique_ptr<Texture> texture, float pixelsPerUnit, Vector2 pivot = {0.5f, 0.5f});
  ~Sprite() override;

  Texture& texture() const { return *_texture; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  Vector2 pivot() const { return _pivot; }
  // Size in world units: the texture's at `pixelsPerUnit`, or for an SVG rasterised under the
  // pixel limit the size it has at the resolution asked for (its texture holds fewer pixels).
  Vector2 size() const { return _size; }

  // Reads a sprite file (.svg or .png); nullptr, with the reason logged, when it cannot. An SVG
  // whose document states its size is checked and sized here and rasterised when it is first
  // drawn (or its pixels read).
  static std::unique_ptr<Sprite> LoadFile(const std::filesystem::path& file);
  // Starts rasterising `file` as LoadFile would, on a worker thread; a later LoadFile (or
  // LoadTextureFile at the same scale) of that file takes the result instead of decoding it
  // again, waiting for it if it is under way, and has the window upload that texture over the
  // frames before its first draw (detail::UploadAhead). Headless engines decode nothing ahead.
  // DecodedAhead: a LoadFile now would not wait (the result is there, or none was started).
  static void DecodeAhead(const std::filesystem::path& file);
  static bool DecodedAhead(const std::filesystem::path& file);
  // A w x h pixel sprite of one colour (tests, placeholders).
  static std::unique_ptr<Sprite> Solid(int width, int height, Color color, float pixelsPerUnit = 100);
  // A radial disc whose alpha falls from 1 at the centre to 0 at the rim (`diameter` pixels):
  // the soft particles that coverage render textures add up.
  static std::unique_ptr<Sprite> SoftDisc(int diameter, float pixelsPerUnit = 100);

  // Texture pixels per world unit for SVG art loaded from now on (default 200).
  static float SvgRasterPixelsPerUnit();
  static void SetSvgRasterPixelsPerUnit(float pixelsPerUnit);
  // The most pixels an SVG sprite whose document states its size is rasterised with from now on
  // (0, the default: no limit): art that would have more is rasterised at the lower resolution
  // that gives about that many, and keeps its size in world units.
  static int64_t SvgRasterPixelLimit();
  static void SetSvgRasterPixelLimit(int64_t pixels);

 private:
  std::unique_ptr<Texture> _texture;
  float _pixelsPerUnit;
  Vector2 _pivot;
  Vector2 _size;
};

// Reads an image file into a texture; SVG is rasterised at `svgScale` texture pixels per SVG
// pixel (when first drawn, if its document states its size). nullptr (logged) on failure.
std::unique_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, float svgScale = 1);

}  // namespace platform
