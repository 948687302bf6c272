// The liquid display at the dispenser's scale: 1300 particles drawn as soft discs into a
// 1500 x 2668 coverage texture, thresholded and shown by a tinted quad on a 750 x 1334 frame in
// the software renderer. Variants split the cost into drawing the particles (the camera into the
// texture) and the whole frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/render/camera.h"
#include "platform/render/detail/frame.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

constexpr int kLayer = 9;

struct Dispenser {
  Engine engine{EngineConfig{.screenSize = {750, 1334}}};
  std::unique_ptr<Sprite> disc = Sprite::SoftDisc(64, 64);
  RenderTexture* target = RenderTexture::GetTemporary(1500, 2668, RenderTextureFormat::kCoverage);
  Camera* main;
  Camera* liquid;

  explicit Dispenser(int particles, bool withMainCamera) {
    main = &MakeCamera("Main");
    main->cullingMask = ~(1u << kLayer);
    main->SetEnabled(withMainCamera);
    liquid = &MakeCamera("Liquid");
    liquid->cullingMask = 1u << kLayer;
    liquid->backgroundColor = Color::Clear();
    liquid->targetTexture = target;
    MeshRenderer& quad = engine.CreateObject("Display").AddComponent<MeshRenderer>();
    quad.size = {6.67f * 2 * 750 / 1334.0f, 13.34f};
    quad.material().SetTexture("_MainTex", target);
    quad.material().color = {0.5f, 0.25f, 0.1f, 0.9f};
    quad.material().EnableKeyword(Material::kAlphaTest);
    // A stream from the outlet and a heap in and around the cup, as in a busy level.
    for (int i = 0; i < particles; ++i) {
      Vector3 p = i % 3 == 0 ? Vector3{-1.5f + 0.02f * std::sin(float(i)), 5.0f - 0.012f * float(i), 0}
                             : Vector3{-2 + 0.2f * float(i % 20), -5.5f + 0.18f * float(i / 20 % 30), 0};
      SceneObject& o = engine.CreateObject("WaterBall");
      o.transform().SetPosition(p);
      o.SetLayer(kLayer);
      SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
      r.sprite = disc.get();
      r.size = {0.45f, 0.45f};
    }
  }
  ~Dispenser() { RenderTexture::ReleaseTemporary(target); }

  Camera& MakeCamera(const char* name) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition({0, 0, -10});
    Camera& c = o.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 6.67f;
    return c;
  }
};

struct Software {
  SDL_Surface* surface = detail::CreateSurface(750, 1334, Color::Black());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Software() {
    render::ForgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

void BM_ParticlesIntoCoverage(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), false);
  Software out;
  for (auto _ : state) {
    render::DrawFrame(out.renderer, 750, 1334);
    benchmark::DoNotOptimize(scene.target->pixels().coverage.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticlesIntoCoverage)->Arg(300)->Arg(1300)->Unit(benchmark::kMillisecond);

void BM_DispenserFrame(benchmark::State& state) {
  Dispenser scene(int(state.range(0)), true);
  Software out;
  for (auto _ : state) {
    render::DrawFrame(out.renderer, 750, 1334);
    SDL_RenderFlush(out.renderer);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispenserFrame)->Arg(1300)->Unit(benchmark::kMillisecond);

}  // namespace
