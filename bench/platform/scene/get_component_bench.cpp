// Component lookups on an object shaped like the dispenser's droplet (a body, a solid and a
// trigger sphere, a sprite and the droplet's own component, which is also a pool object), as a
// droplet's contact callback asks the object it touched for a cup.
//
//   BM_GetComponentMissing  GetComponent of a final component type the object does not have
//                           (a droplet touching a droplet: the common case in a pile)
//   BM_GetComponentFound    the same type when it is the object's last component
//   BM_GetComponentBase     GetComponent<Collider>: a base class, found second

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

struct PoolObject {
  virtual ~PoolObject() = default;
  virtual void OnSpawn() {}
};

class Droplet final : public Component, public PoolObject {
  SL_COMPONENT(Droplet)
};

class Cup final : public Component {
  SL_COMPONENT(Cup)
};

SceneObject& MakeDroplet(Engine& engine) {
  SceneObject& o = engine.CreateObject("Droplet");
  o.AddComponent<Rigidbody>();
  o.AddComponent<SphereCollider>();
  o.AddComponent<SphereCollider>().SetIsTrigger(true);
  o.AddComponent<SpriteRenderer>();
  o.AddComponent<Droplet>();
  return o;
}

template <class T>
void Lookup(benchmark::State& state, SceneObject& o) {
  for (auto _ : state) {
    SceneObject* target = &o;
    benchmark::DoNotOptimize(target);  // keeps the lookup inside the loop
    benchmark::DoNotOptimize(target->GetComponent<T>());
  }
}

void BM_GetComponentMissing(benchmark::State& state) {
  Engine engine;
  SceneObject& o = MakeDroplet(engine);
  Lookup<Cup>(state, o);
}
BENCHMARK(BM_GetComponentMissing);

void BM_GetComponentFound(benchmark::State& state) {
  Engine engine;
  SceneObject& o = MakeDroplet(engine);
  o.AddComponent<Cup>();
  Lookup<Cup>(state, o);
}
BENCHMARK(BM_GetComponentFound);

void BM_GetComponentBase(benchmark::State& state) {
  Engine engine;
  SceneObject& o = MakeDroplet(engine);
  Lookup<Collider>(state, o);
}
BENCHMARK(BM_GetComponentBase);

}  // namespace
