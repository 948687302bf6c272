#include "platform/render/detail/texture_cache.h"

#include "platform/log/log.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::detail {
namespace {

struct Copy {
  SDL_Texture* texture = nullptr;
  uint64_t version = 0;  // the texture's version it shows; 0 until it is whole
  int width = 0, height = 0;
  // Uploading ahead: the rows of version `aheadVersion` sent so far.
  uint64_t aheadVersion = 0;
  int aheadRows = 0;
};

using RendererCache = std::unordered_map<uint64_t, Copy>;

// Never destroyed: textures held in static pools may go away at exit, after other statics.
std::unordered_map<SDL_Renderer*, RendererCache>& Caches() {
  static auto* caches = new std::unordered_map<SDL_Renderer*, RendererCache>();
  return *caches;
}

// A stretch kept in the atlas (see FindStretch).
struct Stretch {
  uint64_t texture = 0, version = 0;
  SDL_Rect src{};
  int width = 0, height = 0;
  SDL_Rect rect{};  // in the atlas
};

// The stretches of one renderer, packed on shelves into one texture: a sprite drawn at a few
// sizes (its place rounds its edges to whole pixels, so a moving one changes size by a pixel)
// times the few sprites drawn scaled. When it is full it starts again, empty.
struct Stretches {
  static constexpr int kSize = 1024;
  SDL_Texture* atlas = nullptr;
  std::vector<Stretch> kept;  // capacity kept when starting again
  size_t last = 0;            // the last one found: sprites come in runs of one size
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

std::unordered_map<SDL_Renderer*, Stretches>& StretchCaches() {
  static auto* caches = new std::unordered_map<SDL_Renderer*, Stretches>();
  return *caches;
}

bool SameStretch(const Stretch& e, uint64_t id, uint64_t version, SDL_Rect src, int width, int height) {
  return e.texture == id && e.version == version && e.width == width && e.height == height &&
         e.src.x == src.x && e.src.y == src.y && e.src.w == src.w && e.src.h == src.h;
}

void Upload(Copy& copy, SDL_Surface* surface, const PixelRect* rect) {
  if (rect) {
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    const auto* src = static_cast<const uint8_t*>(surface->pixels) + rect->y * surface->pitch + rect->x * 4;
    SDL_UpdateTexture(copy.texture, &r, src, surface->pitch);
  } else {
    SDL_UpdateTexture(copy.texture, nullptr, surface->pixels, surface->pitch);
  }
}

// What waits to be uploaded ahead (UploadAhead): a texture, or a decoded image that no texture
// holds yet.
struct Ahead {
  const Texture* texture = nullptr;
  SDL_Surface* decoded = nullptr;
  bool operator==(const Ahead&) const = default;
};

// The queue, the next one first. Never destroyed, as the caches.
std::vector<Ahead>& AheadQueue() {
  static auto* queue = new std::vector<Ahead>();
  return *queue;
}

// Decoded images handed over by workers, for the main thread to queue at its next upload ahead.
struct Arrivals {
  std::mutex lock;
  std::vector<SDL_Surface*> decoded;
};
Arrivals& GetArrivals() {
  static auto* arrivals = new Arrivals();
  return *arrivals;
}

// The copies of decoded images per renderer, until the texture made of each takes its copy. A
// decoded image stands still: its copy is of version kDecodedVersion.
std::unordered_map<SDL_Renderer*, std::unordered_map<SDL_Surface*, Copy>>& DecodedCaches() {
  static auto* caches = new std::unordered_map<SDL_Renderer*, std::unordered_map<SDL_Surface*, Copy>>();
  return *caches;
}
constexpr uint64_t kDecodedVersion = 1;

// Pixels a band of an upload ahead holds: about a millisecond of Mesa's software GL.
constexpr int kAheadBandPixels = 256 * 1024;

// `copy`, made for `renderer` when there is none or its size is not that of `surface`; nullptr
// (logged once) when SDL refuses.
Copy* MadeCopy(Copy& copy, SDL_Renderer* renderer, const SDL_Surface& surface) {
  if (copy.texture && (copy.width != surface.w || copy.height != surface.h)) {
    SDL_DestroyTexture(copy.texture);
    copy = {};
  }
  if (!copy.texture) {
    copy.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     surface.w, surface.h);
    if (!copy.texture) {
      static bool reported = false;
      if (!reported) log::Error(std::string("Cannot upload a texture: ") + SDL_GetError());
      reported = true;
      return nullptr;
    }
    copy.width = surface.w;
    copy.height = surface.h;
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeLinear);
  }
  return &copy;
}

// The renderer's copy of a texture with these pixels (see MadeCopy).
Copy* CopyFor(SDL_Renderer* renderer, const Texture& texture, const SDL_Surface& surface) {
  return MadeCopy(Caches()[renderer][texture.instanceId()], renderer, surface);
}

// Sends the next band of rows of `surface`, at `version`, to its copy; true when the copy is whole
// (or cannot be made), and nothing is left to send.
bool SendBand(Copy* copy, SDL_Surface* surface, uint64_t version) {
  if (!copy || copy->version == version) return true;
  if (copy->aheadVersion != version) {
    copy->aheadVersion = version;
    copy->aheadRows = 0;
  }
  const int rows = std::min(surface->h - copy->aheadRows, std::max(1, kAheadBandPixels / surface->w));
  const PixelRect band{0, copy->aheadRows, surface->w, rows};
  Upload(*copy, surface, &band);
  copy->aheadRows += rows;
  if (copy->aheadRows < surface->h) return false;
  copy->version = version;
  return true;
}

bool UploadBand(SDL_Renderer* renderer, const Ahead& ahead) {
  if (ahead.decoded)
    return SendBand(MadeCopy(DecodedCaches()[renderer][ahead.decoded], renderer, *ahead.decoded),
                    ahead.decoded, kDecodedVersion);
  SDL_Surface* surface = SurfaceOf(*ahead.texture);
  return !surface || SendBand(CopyFor(renderer, *ahead.texture, *surface), surface, ahead.texture->version());
}

}  // namespace

SDL_Texture* UploadedTexture(SDL_Renderer* renderer, const Texture& texture) {
  SDL_Surface* surface = SurfaceOf(texture);
  if (!renderer || !surface) return nullptr;
  Copy* made = CopyFor(renderer, texture, *surface);
  if (!made) return nullptr;
  Copy& copy = *made;
  if (copy.version != texture.version()) {
    const TexturePixels& p = texture.pixels();
    const bool oneStep =
        copy.version != 0 && copy.version + 1 == texture.version() && p.changedVersion == texture.version();
    if (oneStep && p.changed.empty()) {
      // nothing was touched
    } else if (oneStep && p.changedByTiles) {
      for (const PixelRect& r : p.changedTiles.Rects()) Upload(copy, surface, &r);
    } else {
      Upload(copy, surface, oneStep ? &p.changed : nullptr);
    }
    copy.version = texture.version();
  }
  return copy.texture;
}

std::optional<Stretched> FindStretch(SDL_Renderer* renderer, const Texture& texture, SDL_Rect src, int width,
                                     int height) {
  auto it = StretchCaches().find(renderer);
  if (it == StretchCaches().end()) return std::nullopt;
  Stretches& cache = it->second;
  const uint64_t id = texture.instanceId(), version = texture.version();
  if (cache.last < cache.kept.size() && SameStretch(cache.kept[cache.last], id, version, src, width, height))
    return Stretched{cache.atlas, cache.kept[cache.last].rect};
  for (size_t i = 0; i < cache.kept.size(); ++i)
    if (SameStretch(cache.kept[i], id, version, src, width, height)) {
      cache.last = i;
      return Stretched{cache.atlas, cache.kept[i].rect};
    }
  return std::nullopt;
}

std::optional<Stretched> MakeStretch(SDL_Renderer* renderer, const Texture& texture, SDL_Rect src, int width,
                                     int height) {
  SDL_Surface* surface = SurfaceOf(texture);
  if (!renderer || !surface || width <= 0 || height <= 0 || width > kMaxStretch || height > kMaxStretch)
    return std::nullopt;
  Stretches& cache = StretchCaches()[renderer];
  if (!cache.atlas) {
    cache.atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    Stretches::kSize, Stretches::kSize);
    if (!cache.atlas) return std::nullopt;
    SDL_SetTextureBlendMode(cache.atlas, SDL_BLENDMODE_BLEND);
  }
  if (cache.shelfX + width > Stretches::kSize) {
    cache.shelfY += cache.shelfHeight;
    cache.shelfX = cache.shelfHeight = 0;
  }
  if (cache.shelfY + height > Stretches::kSize) {
    cache.kept.clear();
    cache.shelfX = cache.shelfY = cache.shelfHeight = 0;
  }
  const SDL_Rect rect{cache.shelfX, cache.shelfY, width, height};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(cache.atlas, &rect, &pixels, &pitch) != 0) return std::nullopt;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  const bool stretched = target && SDL_SoftStretchLinear(surface, &src, target, nullptr) == 0;
  SDL_FreeSurface(target);
  SDL_UnlockTexture(cache.atlas);
  if (!stretched) return std::nullopt;
  cache.shelfX += width;
  cache.shelfHeight = std::max(cache.shelfHeight, height);
  cache.last = cache.kept.size();
  cache.kept.push_back({texture.instanceId(), texture.version(), src, width, height, rect});
  return Stretched{cache.atlas, rect};
}

void UploadAhead(const Texture& texture) {
  std::vector<Ahead>& queue = AheadQueue();
  const Ahead ahead{&texture, nullptr};
  if (texture.pixelsMade() && std::find(queue.begin(), queue.end(), ahead) == queue.end())
    queue.push_back(ahead);
}

void UploadDecodedAhead(SDL_Surface* decoded) {
  if (!decoded) return;
  Arrivals& arrivals = GetArrivals();
  std::lock_guard<std::mutex> guard(arrivals.lock);
  arrivals.decoded.push_back(decoded);
}

void HandOverDecoded(SDL_Surface* decoded, const Texture* texture) {
  {
    Arrivals& arrivals = GetArrivals();
    std::lock_guard<std::mutex> guard(arrivals.lock);
    std::erase(arrivals.decoded, decoded);
  }
  std::erase(AheadQueue(), Ahead{nullptr, decoded});
  for (auto& [renderer, copies] : DecodedCaches()) {
    auto it = copies.find(decoded);
    if (it == copies.end()) continue;
    Copy copy = it->second;
    copies.erase(it);
    if (!texture) {
      if (copy.texture) SDL_DestroyTexture(copy.texture);
      continue;
    }
    // The texture's pixels are the decoded image's: what was sent of it is sent of the texture.
    if (copy.version == kDecodedVersion) copy.version = texture->version();
    if (copy.aheadVersion == kDecodedVersion) copy.aheadVersion = texture->version();
    Copy& slot = Caches()[renderer][texture->instanceId()];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = copy;
  }
}

void UploadSomeAhead(SDL_Renderer* renderer, std::chrono::microseconds budget) {
  std::vector<Ahead>& queue = AheadQueue();
  {
    Arrivals& arrivals = GetArrivals();
    std::lock_guard<std::mutex> guard(arrivals.lock);
    for (SDL_Surface* decoded : arrivals.decoded) queue.push_back({nullptr, decoded});
    arrivals.decoded.clear();
  }
  if (!renderer || queue.empty()) return;
  const auto until = std::chrono::steady_clock::now() + budget;
  size_t done = 0;
  do {
    if (UploadBand(renderer, queue[done])) ++done;
  } while (done < queue.size() && std::chrono::steady_clock::now() < until);
  queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(done));
}

void ForgetRenderer(SDL_Renderer* renderer) {
  if (auto s = StretchCaches().find(renderer); s != StretchCaches().end()) {
    if (s->second.atlas) SDL_DestroyTexture(s->second.atlas);
    StretchCaches().erase(s);
  }
  if (auto d = DecodedCaches().find(renderer); d != DecodedCaches().end()) {
    for (auto& [key, copy] : d->second)
      if (copy.texture) SDL_DestroyTexture(copy.texture);
    DecodedCaches().erase(d);
  }
  auto it = Caches().find(renderer);
  if (it == Caches().end()) return;
  for (auto& [key, copy] : it->second)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  Caches().erase(it);
}

void ForgetTexture(const Texture& texture) {
  std::erase(AheadQueue(), Ahead{&texture, nullptr});
  for (auto& [renderer, cache] : Caches()) {
    auto it = cache.find(texture.instanceId());
    if (it == cache.end()) continue;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    cache.erase(it);
  }
}

}  // namespace platform::detail
