#include "platform/render/sprite.h"

#include "platform/log/log.h"
#include "platform/render/detail/svg_document.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

float g_svgRasterPixelsPerUnit = 200;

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

// Reads an SVG file. Text that is no SVG document SDL_image can take is refused here, before it
// sees it (its SVG reader leaks on such input). False, with why, when the file cannot be read
// or is refused.
bool ReadSvgSource(const std::filesystem::path& file, float scale, SvgSource& out, std::string& why) {
  if (!ReadWholeFile(file, out.text)) {
    why = "cannot read the file";
    return false;
  }
  why = detail::SvgDocumentProblem(out.text);
  if (!why.empty()) return false;
  out.scale = scale;
  out.stated = detail::SvgStatedSize(out.text);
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

SDL_Surface* ReadSvg(const std::filesystem::path& file, float scale, std::string& why) {
  SvgSource svg;
  return ReadSvgSource(file, scale, svg, why) ? RasteriseSvg(svg, why) : nullptr;
}

float ScaleFor(const std::filesystem::path& file) {
  return IsSvg(file) ? g_svgRasterPixelsPerUnit / Sprite::kSvgPixelsPerUnit : 1;
}

// Images rasterised ahead on worker threads, by file and scale, until a load takes them. A
// worker logs nothing: a file it cannot read leaves no result, and the load that comes for it
// reads it again and says why.
class AheadDecoder {
 public:
  static AheadDecoder& Get() {
    static AheadDecoder decoder;
    return decoder;
  }
  ~AheadDecoder() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
    for (auto& [key, job] : _jobs)
      if (job.surface) SDL_FreeSurface(job.surface);
  }

  void Start(const std::filesystem::path& file, float scale) {
    std::lock_guard lock(_mutex);
    if (_noWorkers) return;
    Key key{file.string(), scale};
    if (_jobs.count(key)) return;
    _jobs.emplace(key, Job{});
    _queue.push_back(std::move(key));
    if (_threads.size() < kDecodeThreads) {
      try {
        _threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // No thread can be started (a build without threads, such as the page's): every load
        // decodes its own image, and every image counts as ready to be loaded.
        if (_threads.empty()) {
          _noWorkers = true;
          _jobs.clear();
          _queue.clear();
          return;
        }
      }
    }
    _wake.notify_one();
  }
  // Taking the file's result would not wait: it is there, or none was started.
  bool Ready(const std::filesystem::path& file, float scale) {
    std::lock_guard lock(_mutex);
    if (_noWorkers) return true;
    auto it = _jobs.find({file.string(), scale});
    return it == _jobs.end() || it->second.done;
  }
  // The result for the file, or null: none was started, it failed, or it had not begun (then it
  // is called off and the caller decodes the file itself).
  SDL_Surface* Take(const std::filesystem::path& file, float scale) {
    std::unique_lock lock(_mutex);
    if (_jobs.empty()) return nullptr;
    const Key key{file.string(), scale};
    auto it = _jobs.find(key);
    if (it == _jobs.end()) return nullptr;
    if (!it->second.started) {
      std::erase(_queue, key);
      _jobs.erase(it);
      return nullptr;
    }
    _done.wait(lock, [&] { return it->second.done; });
    SDL_Surface* surface = it->second.surface;
    _jobs.erase(it);
    return surface;
  }

 private:
  using Key = std::pair<std::string, float>;
  struct Job {
    bool started = false, done = false;
    SDL_Surface* surface = nullptr;
  };

  void Work() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
      if (_stop) return;
      const Key key = std::move(_queue.front());
      _queue.pop_front();
      _jobs[key].started = true;
      lock.unlock();
      SDL_Surface* surface = Decode(key.first, key.second);
      lock.lock();
      Job& job = _jobs[key];
      job.surface = surface;
      job.done = true;
      _done.notify_all();
    }
  }

  static SDL_Surface* Decode(const std::filesystem::path& file, float scale) {
    std::string why;
    SDL_Surface* surface = IsSvg(file) ? ReadSvg(file, scale, why) : IMG_Load(file.string().c_str());
    if (!surface) return nullptr;
    if (surface->w <= 0 || surface->h <= 0) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
  }

  std::mutex _mutex;
  std::condition_variable _wake, _done;
  std::map<Key, Job> _jobs;
  std::deque<Key> _queue;
  std::vector<std::thread> _threads;
  bool _noWorkers = false;  // no worker could be started
  bool _stop = false;
};

}  // namespace

std::unique_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, float svgScale) {
  const bool svg = IsSvg(file);
  if (SDL_Surface* ahead = AheadDecoder::Get().Take(file, svg ? svgScale : 1)) {
    // Decoded ahead for a scene to come: uploaded ahead of its first draw too.
    std::unique_ptr<Texture> texture = detail::TextureFromSurface(ahead);
    if (texture) detail::UploadAhead(*texture);
    return texture;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Fail(file, "no such file");
    return nullptr;
  }
  std::string why;
  SDL_Surface* surface = nullptr;
  if (svg) {
    SvgSource source;
    if (!ReadSvgSource(file, svgScale, source, why)) {
      Fail(file, why);
      return nullptr;
    }
    // The document states its size: rasterised when first drawn.
    if (source.stated) {
      const auto [width, height] = RasterSize(*source.stated, svgScale);
      return detail::PendingTexture(width, height, [file, source = std::move(source)] {
        std::string why;
        SDL_Surface* made = RasteriseSvg(source, why);
        if (!made) Fail(file, why);
        return made;
      });
    }
    surface = RasteriseSvg(source, why);
  } else {
    surface = IMG_Load(file.string().c_str());
  }
  if (!surface && why.empty()) why = IMG_GetError();
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    Fail(file, surface ? "empty image" : why);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return detail::TextureFromSurface(surface);
}

Sprite::Sprite(std::unique_ptr<Texture> texture, float pixelsPerUnit, Vector2 pivot)
    : _texture(texture ? std::move(texture) : std::make_unique<Texture>(1, 1, Color::White())),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      _pivot(pivot) {}

Sprite::~Sprite() = default;

Vector2 Sprite::size() const {
  return {float(_texture->width()) / _pixelsPerUnit, float(_texture->height()) / _pixelsPerUnit};
}

std::unique_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& file) {
  const bool svg = IsSvg(file);
  auto texture = LoadTextureFile(file, ScaleFor(file));
  if (!texture) return nullptr;
  return std::make_unique<Sprite>(std::move(texture), svg ? g_svgRasterPixelsPerUnit : kPngPixelsPerUnit);
}

void Sprite::DecodeAhead(const std::filesystem::path& file) {
  // Headless runs draw nothing but the frame of a screenshot: their sprites are rasterised when
  // drawn, if ever, and worker threads would only take the cores from the game.
  if (Engine::HasCurrent() && Engine::Current().config().headless) return;
  AheadDecoder::Get().Start(file, ScaleFor(file));
}

bool Sprite::DecodedAhead(const std::filesystem::path& file) {
  return AheadDecoder::Get().Ready(file, ScaleFor(file));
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

}  // namespace platform
