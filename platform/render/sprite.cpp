#include "platform/render/sprite.h"

#include "platform/log/log.h"
#include "platform/render/detail/svg_document.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/res/text_asset.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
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

// SVG: first read at its own size to learn it, then rasterise at the wanted scale. Text that is no
// SVG document SDL_image can take is refused before it sees it (its SVG reader leaks on such input).
SDL_Surface* ReadSvg(const std::filesystem::path& file, float scale, std::string& why) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    why = "cannot read the file";
    return nullptr;
  }
  why = detail::SvgDocumentProblem(text);
  if (!why.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
  SDL_Surface* natural = rw ? IMG_LoadSVG_RW(rw) : nullptr;
  if (natural && scale != 1) {
    int w = std::max(1, int(std::lround(natural->w * scale)));
    int h = std::max(1, int(std::lround(natural->h * scale)));
    SDL_FreeSurface(natural);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    natural = IMG_LoadSizedSVG_RW(rw, w, h);
  }
  if (rw) SDL_RWclose(rw);
  if (!natural) why = IMG_GetError();
  return natural;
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
  bool Ready(const std::filesystem::path& file, float scale) {
    std::lock_guard lock(_mutex);
    if (_noWorkers) return true;
    auto it = _jobs.find({file.string(), scale});
    return it != _jobs.end() && it->second.done;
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
  if (SDL_Surface* ahead = AheadDecoder::Get().Take(file, IsSvg(file) ? svgScale : 1))
    return detail::TextureFromSurface(ahead);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Fail(file, "no such file");
    return nullptr;
  }
  std::string why;
  SDL_Surface* surface = IsSvg(file) ? ReadSvg(file, svgScale, why) : IMG_Load(file.string().c_str());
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
