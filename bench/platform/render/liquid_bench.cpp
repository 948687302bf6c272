// The liquid displays at the dispenser's scale, in the software renderer at 750 x 1334: nine
// displays (one per outlet), each a camera that sees one particle layer and draws into a
// 1500 x 2668 coverage texture, shown through a threshold by a tinted quad over the screen. One
// display holds the poured particles (a stream from the outlet and a heap in and around the cup),
// the other eight are empty, as while one outlet pours.
//
//   BM_RenderedFrame        the whole frame: the screen camera and the nine displays
//   BM_PouringDisplay       the screen camera and the pouring display alone
//   BM_PouringOffscreen     the screen camera and the pouring display's camera, its quad off:
//                           clearing and drawing coverage, nothing thresholded or shown
//   BM_EmptyDisplays        the frame with all nine displays empty
//   BM_BareFrame            the screen camera alone: subtracted from the others, it leaves the
//                           displays' own cost
//   BM_DiscsOnScreen        the same discs drawn straight onto the screen (no display at all),
//                           through the sprite path (a SpriteRenderer each)
//   BM_DiscsSdlGeometry     the same discs as one SDL_RenderGeometry call, no scene: SDL's own
//                           scaled copies of them, what the sprite path cost before it kept
//                           its stretches
//
// "moving:1" moves every particle before each frame (the stream falls, the heap sways), as the
// game does; "moving:0" draws the same frame again. SLBENCH_TRACE_FRAME=1 writes the call stack
// of each allocation of the second timed frame to stderr.
//
// Each reports heap allocations per frame ("allocs/frame", operator new), the goal being 0.

#include "bench/support/alloc_count.h"
#include "platform/render/camera.h"
#include "platform/render/detail/frame.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 750, kHeight = 1334;
constexpr int kDisplays = 9;
constexpr int kFirstLayer = 9;  // display i sees layer kFirstLayer + i
constexpr float kHalfHeight = 6.67f;

struct Display {
  RenderTexture* target = nullptr;
  Camera* camera = nullptr;
  MeshRenderer* quad = nullptr;
};

struct Dispenser {
  Engine engine{EngineConfig{.screenSize = {kWidth, kHeight}}};
  std::unique_ptr<Sprite> disc = Sprite::SoftDisc(64, 64);
  Camera* main = nullptr;
  std::vector<Display> displays;
  std::vector<Vector3> particleStarts;
  std::vector<Transform*> particleTransforms;

  // Frame `frame` of a pour in motion: the stream falls (and starts again at the top), the heap
  // sways, so that every particle is somewhere else in each frame, as in the game.
  void Move(int frame) {
    for (size_t i = 0; i < particleTransforms.size(); ++i) {
      const Vector3 p = particleStarts[i];
      const float t = float(frame) * 0.02f + float(i) * 0.37f;
      const Vector3 moved = i % 3 == 0
                                ? Vector3{p.x, 5.0f - std::fmod(5.0f - p.y + float(frame) * 0.08f, 10.0f), 0}
                                : Vector3{p.x + 0.03f * std::sin(t * 5), p.y + 0.02f * std::cos(t * 4), 0};
      particleTransforms[i]->SetPosition(moved);
    }
  }

  // `particles` on the first display's layer; `displayCount` displays, of which the first pours.
  Dispenser(int particles, int displayCount, bool particlesOnScreen = false) {
    main = &MakeCamera("Main");
    main->backgroundColor = {0.85f, 0.9f, 0.95f, 1};
    uint32_t liquidLayers = 0;
    for (int i = 0; i < kDisplays; ++i) liquidLayers |= 1u << (kFirstLayer + i);
    main->cullingMask = particlesOnScreen ? ~0u : ~liquidLayers;
    for (int i = 0; i < displayCount; ++i) {
      Display d;
      d.target = RenderTexture::GetTemporary(1500, 2668, RenderTextureFormat::kCoverage);
      d.camera = &MakeCamera("LiquidCamera");
      d.camera->cullingMask = 1u << (kFirstLayer + i);
      d.camera->backgroundColor = Color::Clear();
      d.camera->targetTexture = d.target;
      d.quad = &engine.CreateObject("Display").AddComponent<MeshRenderer>();
      d.quad->size = {kHalfHeight * 2 * kWidth / kHeight, kHalfHeight * 2};
      d.quad->material().SetTexture("_MainTex", d.target);
      d.quad->material().color = {0.5f, 0.25f, 0.1f + 0.1f * float(i), 0.9f};
      d.quad->material().EnableKeyword(Material::kAlphaTest);
      displays.push_back(d);
    }
    for (int i = 0; i < particles; ++i) {
      Vector3 p = i % 3 == 0 ? Vector3{-1.5f + 0.02f * std::sin(float(i)), 5.0f - 0.012f * float(i), 0}
                             : Vector3{-2 + 0.2f * float(i % 20), -5.5f + 0.18f * float(i / 20 % 30), 0};
      SceneObject& o = engine.CreateObject("WaterBall");
      o.transform().SetPosition(p);
      particleStarts.push_back(p);
      particleTransforms.push_back(&o.transform());
      o.SetLayer(kFirstLayer);
      SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
      r.sprite = disc.get();
      r.size = {0.45f, 0.45f};
    }
  }
  ~Dispenser() {
    for (Display& d : displays) RenderTexture::ReleaseTemporary(d.target);
  }

  Camera& MakeCamera(const char* name) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition({0, 0, -10});
    Camera& c = o.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = kHalfHeight;
    return c;
  }
};

struct Software {
  SDL_Surface* surface = detail::CreateSurface(kWidth, kHeight, Color::Black());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Software() {
    render::ForgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

// Draws frames of `scene` for the benchmark and reports allocations per frame after a warm-up
// frame (the first frame makes the uploaded textures and sizes the scratch buffers).
// With `moving`, the particles move before each frame (moving them is part of the time: the
// game moves them too).
void RunFrames(benchmark::State& state, Dispenser* moving = nullptr) {
  Software out;
  render::DrawFrame(out.renderer, kWidth, kHeight);
  SDL_RenderFlush(out.renderer);
  const long before = slbench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    if (moving) moving->Move(int(frames));
    slbench::TraceAllocations(frames == 1 && std::getenv("SLBENCH_TRACE_FRAME"));
    render::DrawFrame(out.renderer, kWidth, kHeight);
    SDL_RenderFlush(out.renderer);
    benchmark::DoNotOptimize(out.surface->pixels);
    slbench::TraceAllocations(false);
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? double(slbench::AllocationCount() - before) / double(frames) : 0;
}

void BM_RenderedFrame(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), kDisplays);
  RunFrames(state, state.range(1) ? &scene : nullptr);
}
BENCHMARK(BM_RenderedFrame)
    ->ArgNames({"n", "moving"})
    ->ArgsProduct({{200, 600, 1300}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_PouringDisplay(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), 1);
  RunFrames(state, state.range(1) ? &scene : nullptr);
}
BENCHMARK(BM_PouringDisplay)
    ->ArgNames({"n", "moving"})
    ->ArgsProduct({{200, 600, 1300}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_PouringOffscreen(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), 1);
  scene.displays[0].quad->SetEnabled(false);
  RunFrames(state);
}
BENCHMARK(BM_PouringOffscreen)->Arg(200)->Arg(600)->Arg(1300)->Unit(benchmark::kMillisecond);

void BM_EmptyDisplays(benchmark::State& state) {
  Dispenser scene(0, kDisplays);
  RunFrames(state);
}
BENCHMARK(BM_EmptyDisplays)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  Dispenser scene(0, 0);
  RunFrames(state);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

void BM_DiscsOnScreen(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), 0, true);
  RunFrames(state, state.range(1) ? &scene : nullptr);
}
BENCHMARK(BM_DiscsOnScreen)
    ->ArgNames({"n", "moving"})
    ->Args({1300, 0})
    ->Args({1300, 1})
    ->Unit(benchmark::kMillisecond);

// The same 1300 discs as SDL_RenderGeometry draws them in one call (one textured quad each, no
// scene, no camera): each a scaled copy that SDL's software renderer stretches through a surface
// of its own.
void BM_DiscsSdlGeometry(benchmark::State& state) {
  Software out;
  Dispenser scene(0, 0);
  std::unique_ptr<Sprite> disc = Sprite::SoftDisc(64, 64);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(out.renderer, detail::SurfaceOf(disc->texture()));
  // Drawn as the sprite path draws its textures: blended (the surface's own mode is none, which
  // would copy the discs over the background) and filtered linearly.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const int n = int(state.range(0));
  std::vector<SDL_Vertex> vertices(size_t(n) * 4);
  std::vector<int> indices(size_t(n) * 6);
  const float side = 0.45f / (2 * kHalfHeight) * kHeight;  // pixels
  long frames = 0;
  const long before = slbench::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const float t = float(frames) * 0.02f + float(i) * 0.37f;
      const float x = float(kWidth) / 2 + (float(i % 20) - 10) * side * 0.9f + 3 * std::sin(t * 5);
      const float y = float(kHeight) * 0.6f + (float(i / 20 % 30) - 15) * side * 0.8f + 2 * std::cos(t * 4);
      const SDL_Color white{255, 255, 255, 255};
      SDL_Vertex* v = &vertices[size_t(i) * 4];
      v[0] = {{x, y}, white, {0, 0}};
      v[1] = {{x + side, y}, white, {1, 0}};
      v[2] = {{x + side, y + side}, white, {1, 1}};
      v[3] = {{x, y + side}, white, {0, 1}};
      int* k = &indices[size_t(i) * 6];
      const int b = i * 4;
      k[0] = b, k[1] = b + 1, k[2] = b + 2, k[3] = b, k[4] = b + 2, k[5] = b + 3;
    }
    SDL_SetRenderDrawColor(out.renderer, 217, 230, 242, 255);
    SDL_RenderClear(out.renderer);
    SDL_RenderGeometry(out.renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
    SDL_RenderFlush(out.renderer);
    benchmark::DoNotOptimize(out.surface->pixels);
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? double(slbench::AllocationCount() - before) / double(frames) : 0;
  SDL_DestroyTexture(texture);
}
BENCHMARK(BM_DiscsSdlGeometry)->Arg(1300)->Unit(benchmark::kMillisecond);

}  // namespace
