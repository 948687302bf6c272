// A load of an asset that is already in the cache of the packaged back end, through the facade
// (ResManager::OrvoInstance()->Load<T>): one look-up by path and one type test.
//
//   BM_CachedTemplateLoad  the particle template "Liquid/Drop"
//   BM_CachedTextLoad      the text "Texts/Note"
//   BM_CachedLoadWrongType the template's path asked for as a text: the cached entry answers
//                          nothing and the files are not read again

#include "bench/framework/bench_assets.h"
#include "bench/support/counted.h"
#include "framework/res/res_manager.h"
#include "platform/res/text_asset.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"

#include <benchmark/benchmark.h>

using namespace OrvoFramework;

namespace {

template <class T>
void CachedLoad(benchmark::State& state, const char* path, bool expectFound) {
  platform::Engine engine({.assetsDir = slbench::BenchAssets()});
  ResManager& res = *ResManager::OrvoInstance();
  res.Load<platform::Template>("Liquid/Drop");
  res.Load<platform::TextAsset>("Texts/Note");
  const uint64_t loads = platform::Resources::loadCount();
  bool found = true;
  slbench::CountAllocations(state, "allocs/load", [&] {
    T* asset = res.Load<T>(path);
    benchmark::DoNotOptimize(asset);
    found = found && (asset != nullptr) == expectFound;
  });
  if (!found) state.SkipWithError("the cache did not answer as expected");
  if (platform::Resources::loadCount() != loads) state.SkipWithError("a cached load read the files again");
}

void BM_CachedTemplateLoad(benchmark::State& state) {
  CachedLoad<platform::Template>(state, "Liquid/Drop", true);
}
BENCHMARK(BM_CachedTemplateLoad);

void BM_CachedTextLoad(benchmark::State& state) {
  CachedLoad<platform::TextAsset>(state, "Texts/Note", true);
}
BENCHMARK(BM_CachedTextLoad);

void BM_CachedLoadWrongType(benchmark::State& state) {
  CachedLoad<platform::TextAsset>(state, "Liquid/Drop", false);
}
BENCHMARK(BM_CachedLoadWrongType);

}  // namespace
