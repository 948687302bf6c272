#pragma once
// Textures: pixels that renderers draw, in a renderer-independent form (the window renderer and
// the software renderer of headless screenshots both upload from it).
//
// `Texture` holds straight-alpha colour pixels, origin top left; a decoded image's may be made
// only when something first needs them (detail::PendingTexture). `RenderTexture` is a texture a
// camera draws into. Its kCoverage format keeps only how much of each pixel is covered (alpha
// accumulated from everything drawn), stored at half resolution and tracked in tiles that may
// hold anything: that is what the liquid displays threshold into one clean surface, and it keeps
// a thousand particles per frame cheap and an empty display free.

#include "platform/math/vector.h"
#include "platform/render/fwd.h"
#include "platform/res/asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

class Texture : public Asset {
 public:
  // A width x height texture filled with `fill` (sizes below 1 become 1).
  Texture(int width, int height, Color fill = Color::Clear());
  ~Texture() override;

  // Size in pixels.
  int width() const { return _width; }
  int height() const { return _height; }
  // Colour at pixel (x, y), origin top left; clear outside the texture.
  Color GetPixel(int x, int y) const;
  // Sets pixel (x, y); ignored outside the texture.
  void SetPixel(int x, int y, Color color);
  // Fills the whole texture.
  void Fill(Color color);
  // Writes the pixels as a PNG file; false (logged) on failure.
  bool SavePng(const std::filesystem::path& file) const;

  // Grows whenever the pixels change, so that uploaded copies know they are stale.
  uint64_t version() const { return _version; }
  void MarkChanged() { ++_version; }

  // The pixels; those of a texture made with its pixels to come are made here, the first time.
  detail::TexturePixels& pixels() const;
  // False while the pixels of such a texture are still to be made (nothing has needed them).
  bool pixelsMade() const;

 protected:
  // For textures whose pixels are made by a subclass.
  Texture(int width, int height, std::unique_ptr<detail::TexturePixels> pixels);

 private:
  int _width;
  int _height;
  uint64_t _version = 1;
  std::unique_ptr<detail::TexturePixels> _pixels;
};

enum class RenderTextureFormat {
  kARGB32,    // full colour
  kCoverage,  // alpha only, half resolution: what liquid displays threshold
};

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, RenderTextureFormat format = RenderTextureFormat::kARGB32);
  ~RenderTexture() override;

  RenderTextureFormat format() const { return _format; }
  bool isTemporary() const { return _temporary; }

  // A render texture of this size and format from the pool of temporaries: a released one when
  // there is one, else a new one. Its contents are whatever was drawn into it last.
  static RenderTexture* GetTemporary(int width, int height,
                                     RenderTextureFormat format = RenderTextureFormat::kARGB32);
  // Gives a temporary back to the pool. A texture that is not a temporary in use is refused with
  // a warning. Handles to it stay valid while it waits in the pool.
  static void ReleaseTemporary(RenderTexture* texture);
  // Destroys the temporaries waiting in the pool (those in use stay).
  static void ReleaseUnusedTemporaries();
  // Counts for tests and the state probe.
  static size_t temporariesInUse();
  static size_t temporariesFree();

 private:
  RenderTextureFormat _format;
  bool _temporary = false;
  bool _inUse = false;
  friend struct TemporaryPool;
};

}  // namespace platform
