// One frame of drawing:
//   1. cameras of the current engine, active and enabled: those with a target texture first (their
//      pictures are what later cameras show), then the screen cameras; each group by depth, ties in
//      creation order;
//   2. per camera: clear (kSolidColor), then the active renderers of the camera's engine whose
//      layer is in its culling mask, by sorting order (low first), then far to near;
//   3. the after-cameras hook (the UI canvas).
// Screen cameras draw through the renderer DrawFrame was given; ARGB32 render textures through a
// software renderer on their own surface; coverage render textures through the coverage canvas.

#include "platform/render/render_system.h"

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/render/detail/frame.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace platform::render {
namespace {

struct Item {
  Renderer* renderer;
  int order;
  float distance;
  uint64_t serial;
};

// Reused every frame, so that a steady frame does not allocate.
struct Scratch {
  std::vector<Camera*> cameras;
  std::vector<Item> items;
  detail::SdlCanvas sdl;
  detail::CoverageCanvas coverage;
  // The drawable renderers of the frame by layer, sorted out once per frame (for `layersOf`), so
  // that a camera that sees one layer (a liquid display) does not walk every renderer.
  const Engine* layersOf = nullptr;
  std::array<std::vector<Renderer*>, 32> layers;
};

Scratch& GetScratch() {
  static auto* scratch = new Scratch();
  return *scratch;
}

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); }

void SortIntoLayers(const Engine& engine, Scratch& s) {
  for (std::vector<Renderer*>& layer : s.layers) layer.clear();
  for (Renderer* r : Renderer::ActiveRenderers()) {
    const SceneObject& o = r->sceneObject();
    if (&o.engine() != &engine || o.isDestroyRequested() || r->isDestroyRequested()) continue;
    const int layer = o.layer();
    if (layer >= 0 && layer < 32) s.layers[size_t(layer)].push_back(r);
  }
  s.layersOf = &engine;
}

void CollectRenderers(const Engine& engine, uint32_t mask, const CameraProjection& view,
                      std::vector<Item>& out) {
  out.clear();
  Scratch& s = GetScratch();
  if (s.layersOf != &engine) SortIntoLayers(engine, s);
  for (uint32_t m = mask; m != 0; m &= m - 1)
    for (Renderer* r : s.layers[size_t(std::countr_zero(m))])
      out.push_back({r, r->sortingOrder, view.SortDistance(r->SortPoint()), r->serial()});
  std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.serial < b.serial;
  });
}

detail::PixelRect ViewportPixels(const CameraProjection& view) {
  int x0 = int(std::floor(view.viewX)), y0 = int(std::floor(view.viewY));
  int x1 = int(std::ceil(view.viewX + view.viewWidth)), y1 = int(std::ceil(view.viewY + view.viewHeight));
  return {x0, y0, x1 - x0, y1 - y0};
}

void DrawItems(detail::Canvas& canvas, const CameraProjection& view, const std::vector<Item>& items) {
  for (const Item& item : items) item.renderer->Draw(canvas, view);
}

// A camera drawing through an SDL renderer onto a width x height target.
void DrawThroughSdl(Camera& camera, SDL_Renderer* renderer, int width, int height) {
  Scratch& s = GetScratch();
  const CameraProjection view = camera.Projection(Vector2(float(width), float(height)));
  const detail::PixelRect vp = ViewportPixels(view).Intersect({0, 0, width, height});
  if (vp.empty()) return;
  const SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
  if (camera.clearFlags == CameraClearFlags::kSolidColor) {
    const Color c = camera.backgroundColor;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderFillRect(renderer, &clip);
  }
  CollectRenderers(camera.sceneObject().engine(), camera.cullingMask, view, s.items);
  s.sdl.Begin(renderer, clip);
  DrawItems(s.sdl, view, s.items);
  s.sdl.End();
}

// Coverage is cleared and drawn where the particles are, tile by tile: a display whose texture
// is empty and whose camera sees nothing does no work at all and keeps its version, so that
// nothing is thresholded, uploaded or shown for it either.
void DrawIntoCoverage(Camera& camera, RenderTexture& target) {
  Scratch& s = GetScratch();
  detail::TexturePixels& p = target.pixels();
  const CameraProjection view = camera.Projection(Vector2(float(target.width()), float(target.height())));
  const detail::PixelRect vp = ViewportPixels(view).Intersect({0, 0, target.width(), target.height()});
  bool changed = false;
  if (camera.clearFlags == CameraClearFlags::kSolidColor) {
    const detail::PixelRect whole{0, 0, p.coverageWidth, p.coverageHeight};
    const detail::PixelRect region =
        detail::PixelRect{int(std::floor(vp.x * p.scale)), int(std::floor(vp.y * p.scale)),
                          int(std::ceil(vp.w * p.scale)), int(std::ceil(vp.h * p.scale))}
            .Intersect(whole);
    const uint8_t fill = ToByte(camera.backgroundColor.a);
    auto fillRect = [&](detail::PixelRect r) {
      for (int y = r.y; y < r.y + r.h; ++y)
        std::fill_n(p.coverage.begin() + std::ptrdiff_t(size_t(y) * size_t(p.coverageWidth) + size_t(r.x)),
                    r.w, fill);
      changed |= !r.empty();
    };
    if (fill == 0) {
      // A clear background only needs clearing where something was drawn before.
      for (const detail::PixelRect& r : p.tiles.Rects()) fillRect(r.Intersect(region));
      p.tiles.Unmark(region);
    } else {
      fillRect(region);
      p.tiles.Mark(region);
    }
  }
  CollectRenderers(camera.sceneObject().engine(), camera.cullingMask, view, s.items);
  s.coverage.Begin(p, vp);
  DrawItems(s.coverage, view, s.items);
  if (!changed && s.coverage.drawn().empty()) return;
  p.content = p.tiles.Bounds();
  target.MarkChanged();
}

void DrawIntoArgb(Camera& camera, RenderTexture& target) {
  detail::TexturePixels& p = target.pixels();
  if (!p.surface) return;
  if (!p.softwareRenderer) {
    p.softwareRenderer = SDL_CreateSoftwareRenderer(p.surface);
    if (!p.softwareRenderer) {
      log::Error(std::string("Cannot draw into a render texture: ") + SDL_GetError());
      return;
    }
  }
  DrawThroughSdl(camera, p.softwareRenderer, target.width(), target.height());
  SDL_RenderFlush(p.softwareRenderer);
  p.content = {0, 0, p.surface->w, p.surface->h};
  target.MarkChanged();
}

}  // namespace

Delegate<void(FrameContext&)>& AfterCameras() {
  static auto* hook = new Delegate<void(FrameContext&)>();
  return *hook;
}

void DrawFrame(SDL_Renderer* renderer, int width, int height) {
  if (!renderer || width <= 0 || height <= 0) return;
  SDL_RenderSetClipRect(renderer, nullptr);
  const auto clearToBlack = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  };
  if (!Engine::HasCurrent()) {
    clearToBlack();
    return;
  }
  Scratch& s = GetScratch();
  s.layersOf = nullptr;  // renderers may have come and gone since the last frame
  s.cameras.clear();
  Camera::GetAllCameras(s.cameras);
  // Stable, in place: a frame has a handful of cameras, and std::stable_sort would take a buffer
  // from the heap every frame.
  const auto before = [](const Camera* a, const Camera* b) {
    const bool ta = bool(a->targetTexture), tb = bool(b->targetTexture);
    if (ta != tb) return ta;
    return a->depth < b->depth;
  };
  for (size_t i = 1; i < s.cameras.size(); ++i)
    for (size_t j = i; j > 0 && before(s.cameras[j], s.cameras[j - 1]); --j)
      std::swap(s.cameras[j], s.cameras[j - 1]);
  // What no camera covers is black, not what the last frame left there. When the first screen
  // camera clears the whole output itself, clearing it before would be a second full-screen fill.
  const auto firstOnScreen =
      std::find_if(s.cameras.begin(), s.cameras.end(), [](const Camera* c) { return !c->targetTexture; });
  bool covered = false;
  if (firstOnScreen != s.cameras.end() && (*firstOnScreen)->clearFlags == CameraClearFlags::kSolidColor) {
    const detail::PixelRect vp =
        ViewportPixels((*firstOnScreen)->Projection(Vector2(float(width), float(height))));
    covered = vp.x <= 0 && vp.y <= 0 && vp.x + vp.w >= width && vp.y + vp.h >= height;
  }
  if (!covered) clearToBlack();
  for (size_t i = 0; i < s.cameras.size(); ++i) {
    Camera& camera = *s.cameras[i];
    if (RenderTexture* target = camera.targetTexture.Get()) {
      if (target->format() == RenderTextureFormat::kCoverage)
        DrawIntoCoverage(camera, *target);
      else
        DrawIntoArgb(camera, *target);
    } else {
      DrawThroughSdl(camera, renderer, width, height);
    }
  }
  s.layersOf = nullptr;
  FrameContext context{renderer, width, height};
  AfterCameras().Invoke(context);
}

SDL_Surface* RenderFrameToSurface(int width, int height) {
  SDL_Surface* surface = detail::CreateSurface(std::max(1, width), std::max(1, height), Color::Black());
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    log::Error(std::string("Cannot make a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  DrawFrame(renderer, surface->w, surface->h);
  SDL_RenderFlush(renderer);
  ForgetRenderer(renderer);
  SDL_DestroyRenderer(renderer);
  return surface;
}

void ForgetRenderer(SDL_Renderer* renderer) { detail::ForgetRenderer(renderer); }

std::unique_ptr<Texture> CaptureFrame(int width, int height) {
  SDL_Surface* surface = RenderFrameToSurface(width, height);
  return surface ? detail::TextureFromSurface(surface) : nullptr;
}

}  // namespace platform::render
