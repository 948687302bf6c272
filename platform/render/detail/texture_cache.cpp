#include "platform/render/detail/texture_cache.h"

#include "platform/log/log.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"

#include <unordered_map>

namespace platform::detail {
namespace {

struct Copy {
  SDL_Texture* texture = nullptr;
  uint64_t version = 0;
  int width = 0, height = 0;
};

using RendererCache = std::unordered_map<uint64_t, Copy>;

// Never destroyed: textures held in static pools may go away at exit, after other statics.
std::unordered_map<SDL_Renderer*, RendererCache>& Caches() {
  static auto* caches = new std::unordered_map<SDL_Renderer*, RendererCache>();
  return *caches;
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

}  // namespace

SDL_Texture* UploadedTexture(SDL_Renderer* renderer, const Texture& texture) {
  SDL_Surface* surface = SurfaceOf(texture);
  if (!renderer || !surface) return nullptr;
  Copy& copy = Caches()[renderer][texture.instanceId()];
  if (copy.texture && (copy.width != surface->w || copy.height != surface->h)) {
    SDL_DestroyTexture(copy.texture);
    copy = {};
  }
  if (!copy.texture) {
    copy.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     surface->w, surface->h);
    if (!copy.texture) {
      static bool reported = false;
      if (!reported) log::Error(std::string("Cannot upload a texture: ") + SDL_GetError());
      reported = true;
      return nullptr;
    }
    copy.width = surface->w;
    copy.height = surface->h;
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeLinear);
  }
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

void ForgetRenderer(SDL_Renderer* renderer) {
  auto it = Caches().find(renderer);
  if (it == Caches().end()) return;
  for (auto& [key, copy] : it->second)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  Caches().erase(it);
}

void ForgetTexture(const Texture& texture) {
  for (auto& [renderer, cache] : Caches()) {
    auto it = cache.find(texture.instanceId());
    if (it == cache.end()) continue;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    cache.erase(it);
  }
}

}  // namespace platform::detail
