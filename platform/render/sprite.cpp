#include "platform/render/sprite.h"

#include "platform/core/ahead_work.h"
#include "platform/log/log.h"
#include "platform/render/detail/svg_document.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace platform {
namespace {

float g_svgRasterPixelsPerUnit = 200;
int64_t g_svgRasterPixelLimit = 0;  // 0: none

constexpr size_t kDecodeThreads = 2;

bool IsSvg(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg";
}

void Fail(const std::filesystem::path& file, const std::string& why) {
  log::Error("Cannot load image " + file.string() + ": " + why);
}

// An SVG file's text, checked, to rasterise at `scale` texture pixels per SVG pixel.
struct SvgSource {
  std::string text;
  float scale = 1;
  std::optional<detail::SvgSize> stated;  // the document's own size, where it states it plainly
  std::pair<int, int> asked{0, 0};        // with a stated size: its raster's at the scale asked for
};

// The size RasteriseSvg asks SDL_image for when the scale is not 1: the document's size as the
// reader reads it (`w` x `h`, its own size rounded up) times the scale.
std::pair<int, int> Request(int w, int h, float scale) {
  return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

// The size of what RasteriseSvg makes of a document of `size`: at a scale of 1 that size rounded
// up; else the reader meets the request with the largest scale at which the document fits it,
// and rounds that up (computed in float, as the reader does).
std::pair<int, int> RasterSize(detail::SvgSize size, float scale) {
  const int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
  if (scale == 1) return {w, h};
  const auto [askW, askH] = Request(w, h, scale);
  const float fit = std::min(float(askW) / size.width, float(askH) / size.height);
  return {int(std::ceil(size.width * fit)), int(std::ceil(size.height * fit))};
}

// The scale at which a document of `size` is rasterised when `scale` is asked for: that scale,
// or a smaller one whose raster has about `pixelLimit` pixels (within a row and a column) when
// that scale's would have more. A limit of 0 or less is none.
float LimitedScale(detail::SvgSize size, float scale, int64_t pixelLimit) {
  if (pixelLimit <= 0) return scale;
  const auto [w, h] = RasterSize(size, scale);
  const double pixels = double(w) * double(h);
  if (pixels <= double(pixelLimit)) return scale;
  return float(double(scale) * std::sqrt(double(pixelLimit) / pixels));
}

// Reads an SVG file, to rasterise at `scale` within `pixelLimit` pixels where its document states
// its size (LimitedScale). Text that is no SVG document SDL_image can take is refused here, before
// it sees it (its SVG reader leaks on such input). False, with why, when the file cannot be read
// or is refused.
bool ReadSvgSource(const std::filesystem::path& file, float scale, int64_t pixelLimit, SvgSource& out,
                   std::string& why) {
  if (!ReadWholeFile(file, out.text)) {
    why = "cannot read the file";
    return false;
  }
  why = detail::SvgDocumentProblem(out.text);
  if (!why.empty()) return false;
  out.scale = scale;
  out.stated = detail::SvgStatedSize(out.text);
  if (out.stated) {
    out.asked = RasterSize(*out.stated, scale);
    out.scale = LimitedScale(*out.stated, scale, pixelLimit);
  }
  return true;
}

// Rasterises an SVG at its own size times the scale. A document that does not state its size
// plainly is first read at its own size to learn it.
SDL_Surface* RasteriseSvg(const SvgSource& svg, std::string& why) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.text.data(), int(svg.text.size()));
  SDL_Surface* surface = nullptr;
  if (rw && (svg.scale == 1 || !svg.stated)) surface = IMG_LoadSVG_RW(rw);
  if (rw && svg.scale != 1 && (surface || svg.stated)) {
    const auto [w, h] = svg.stated
                            ? std::pair(int(std::ceil(svg.stated->width)), int(std::ceil(svg.stated->height)))
                            : std::pair(surface->w, surface->h);
    if (surface) SDL_FreeSurface(surface);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    const auto [askW, askH] = Request(w, h, svg.scale);
    surface = IMG_LoadSizedSVG_RW(rw, askW, askH);
  }
  if (rw) SDL_RWclose(rw);
  if (!surface) why = IMG_GetError();
  return surface;
}

float ScaleFor(const std::filesystem::path& file) {
  return IsSvg(file) ? g_svgRasterPixelsPerUnit / Sprite::kSvgPixelsPerUnit : 1;
}

// What a load asks of an image file: SVG at `scale` texture pixels per SVG pixel, within
// `pixelLimit` pixels (0: no limit; sprites only).
struct ImageRequest {
  float scale = 1;
  int64_t pixelLimit = 0;
  auto operator<=>(const ImageRequest&) const = default;
};

// What is asked of `file`: a file that is no SVG is read as it is, whatever the request.
ImageRequest ForFile(const std::filesystem::path& file, ImageRequest request) {
  return IsSvg(file) ? request : ImageRequest{};
}

ImageRequest SpriteRequest(const std::filesystem::path& file) {
  return ForFile(file, {ScaleFor(file), g_svgRasterPixelLimit});
}

// A decoded image, and its size in pixels at the scale asked for (more than it has when a pixel
// limit cut it).
struct Decoded {
  SDL_Surface* surface = nullptr;
  std::pair<int, int> asked{0, 0};
};

// Decodes an image file as `request` asks, on a worker: nullopt when it cannot (the load that
// comes for it reads it again and says why).
std::optional<Decoded> DecodeOnWorker(const std::pair<std::string, ImageRequest>& key) {
  const auto& [file, request] = key;
  std::string why;
  SvgSource svg;
  SDL_Surface* surface = nullptr;
  if (!IsSvg(file))
    surface = IMG_Load(file.c_str());
  else if (ReadSvgSource(file, request.scale, request.pixelLimit, svg, why))
    surface = RasteriseSvg(svg, why);
  SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for threads it made
  if (!surface) return std::nullopt;
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_FreeSurface(surface);
    return std::nullopt;
  }
  const std::pair<int, int> asked = svg.stated ? svg.asked : std::pair(surface->w, surface->h);
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) return std::nullopt;
    surface = converted;
  }
  detail::UploadDecodedAhead(surface);
  return Decoded{surface, asked};
}

// Images rasterised ahead on worker threads, by file and request, until a load takes them.
AheadWork<std::pair<std::string, ImageRequest>, Decoded>& AheadDecoder() {
  static AheadWork<std::pair<std::string, ImageRequest>, Decoded> decoder(
      kDecodeThreads, &DecodeOnWorker, [](Decoded& d) {
        detail::HandOverDecoded(d.surface, nullptr);
        SDL_FreeSurface(d.surface);
      });
  return decoder;
}

// Reads an image file as `request` asks: the texture, and its size in pixels at the scale asked
// for; no texture (logged) when it cannot.
struct LoadedImage {
  std::unique_ptr<Texture> texture;
  std::pair<int, int> asked{0, 0};
};

LoadedImage LoadImage(const std::filesystem::path& file, ImageRequest request) {
  if (std::optional<Decoded> ahead = AheadDecoder().Take({file.string(), request})) {
    // Decoded ahead for a scene to come: uploaded ahead of its first draw too, what the window
    // has not uploaded of it yet.
    SDL_Surface* decoded = ahead->surface;
    std::unique_ptr<Texture> texture = detail::TextureFromSurface(decoded);
    const bool held = texture && detail::SurfaceOf(*texture) == decoded;
    detail::HandOverDecoded(decoded, held ? texture.get() : nullptr);
    if (texture) detail::UploadAhead(*texture);
    return {std::move(texture), ahead->asked};
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Fail(file, "no such file");
    return {};
  }
  std::string why;
  SDL_Surface* surface = nullptr;
  if (IsSvg(file)) {
    SvgSource source;
    if (!ReadSvgSource(file, request.scale, request.pixelLimit, source, why)) {
      Fail(file, why);
      return {};
    }
    // The document states its size: rasterised when first drawn.
    if (source.stated) {
      const auto [width, height] = RasterSize(*source.stated, source.scale);
      const std::pair<int, int> asked = source.asked;
      return {detail::PendingTexture(width, height,
                                     [file, source = std::move(source)] {
                                       std::string why;
                                       SDL_Surface* made = RasteriseSvg(source, why);
                                       if (!made) Fail(file, why);
                                       return made;
                                     }),
              asked};
    }
    surface = RasteriseSvg(source, why);
  } else {
    surface = IMG_Load(file.string().c_str());
  }
  if (!surface && why.empty()) why = IMG_GetError();
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Fail(file, surface ? "empty image" : why);
    if (surface) SDL_FreeSurface(surface);
    return {};
  }
  std::unique_ptr<Texture> texture = detail::TextureFromSurface(surface);
  const std::pair<int, int> asked =
      texture ? std::pair(texture->width(), texture->height()) : std::pair(0, 0);
  return {std::move(texture), asked};
}

}  // namespace

std::unique_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, float svgScale) {
  return LoadImage(file, ForFile(file, {svgScale, 0})).texture;
}

Sprite::Sprite(std::unique_ptr<Texture> texture, float pixelsPerUnit, Vector2 pivot)
    : _texture(texture ? std::move(texture) : std::make_unique<Texture>(1, 1, Color::White())),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      _pivot(pivot),
      _size(float(_texture->width()) / _pixelsPerUnit, float(_texture->height()) / _pixelsPerUnit) {}

Sprite::~Sprite() = default;

std::unique_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& file) {
  const bool svg = IsSvg(file);
  LoadedImage image = LoadImage(file, SpriteRequest(file));
  if (!image.texture) return nullptr;
  const float pixelsPerUnit = svg ? g_svgRasterPixelsPerUnit : kPngPixelsPerUnit;
  auto sprite = std::make_unique<Sprite>(std::move(image.texture), pixelsPerUnit);
  // Under a pixel limit the texture holds fewer pixels than the art's resolution: the sprite keeps
  // the size it has at that resolution, so that nothing laid out or drawn by it moves.
  sprite->_size = {float(image.asked.first) / pixelsPerUnit, float(image.asked.second) / pixelsPerUnit};
  return sprite;
}

void Sprite::DecodeAhead(const std::filesystem::path& file) {
  // Headless runs draw nothing but the frame of a screenshot: their sprites are rasterised when
  // drawn, if ever, and worker threads would only take the cores from the game.
  if (Engine::HasCurrent() && Engine::Current().config().headless) return;
  AheadDecoder().Start({file.string(), SpriteRequest(file)});
}

bool Sprite::DecodedAhead(const std::filesystem::path& file) {
  return AheadDecoder().Ready({file.string(), SpriteRequest(file)});
}

std::unique_ptr<Sprite> Sprite::Solid(int width, int height, Color color, float pixelsPerUnit) {
  return std::make_unique<Sprite>(std::make_unique<Texture>(width, height, color), pixelsPerUnit);
}

std::unique_ptr<Sprite> Sprite::SoftDisc(int diameter, float pixelsPerUnit) {
  diameter = std::max(2, diameter);
  auto texture = std::make_unique<Texture>(diameter, diameter, Color::Clear());
  const float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      // The metaball falloff (1 - d^2)^2: the tails of neighbours add up into a surface between them.
      float a = d >= 1 ? 0 : (1 - d * d) * (1 - d * d);
      texture->SetPixel(x, y, Color(1, 1, 1, a));
    }
  }
  return std::make_unique<Sprite>(std::move(texture), pixelsPerUnit);
}

float Sprite::SvgRasterPixelsPerUnit() { return g_svgRasterPixelsPerUnit; }

void Sprite::SetSvgRasterPixelsPerUnit(float pixelsPerUnit) {
  if (pixelsPerUnit > 0) g_svgRasterPixelsPerUnit = pixelsPerUnit;
}

int64_t Sprite::SvgRasterPixelLimit() { return g_svgRasterPixelLimit; }

void Sprite::SetSvgRasterPixelLimit(int64_t pixels) { g_svgRasterPixelLimit = std::max<int64_t>(0, pixels); }

}  // namespace platform
