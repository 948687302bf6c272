#pragma once
// Component singletons: one component of type T per run, reached through `T::OrvoInstance()`.
//
// The accessor keeps the instance it found or created first. While it has none it searches the
// scene: the first active T found becomes the instance; if there is none, a T is added to the
// active scene object named `T::StaticTypeName()` (created when missing), and that object is
// marked to survive scene loads. `isAlive` turns false the first time any T is destroyed; from
// then on the accessor returns nullptr for the rest of the run. A new engine starts a new run
// (see singleton.h).

#include "framework/core/component_with_init.h"
#include "framework/core/singleton.h"
#include "platform/scene/engine.h"

#include <vector>

namespace OrvoFramework {

template <class T>
class MonoSingleton : public ComponentWithInit {
 public:
  static inline bool isAlive = true;

  // The run's T, found or created on first use; nullptr once the type is no longer alive (or
  // when no engine runs).
  static T* OrvoInstance() {
    if (!instance) {
      if (!isAlive || !platform::Engine::HasCurrent()) return nullptr;
      TrackRun();
      platform::Engine& engine = platform::Engine::Current();
      std::vector<T*> found;
      engine.FindObjectsOfType<T>(found);
      if (!found.empty()) {
        instance = found.front();
        // Several in the scene: hand out the first one now and let a later request initialise it.
        if (found.size() > 1) return instance.Get();
      } else {
        platform::SceneObject* holder = engine.FindObject(T::StaticTypeName());
        if (!holder) holder = &engine.CreateObject(std::string(T::StaticTypeName()));
        T& added = holder->AddComponent<T>();  // creation and activation hooks run in here
        instance = added;
        engine.MarkSurviveSceneLoad(*holder);
      }
    }
    T* current = instance.Get();
    current->InitIfNeeded();
    return current;
  }

  // Marks the type dead for the run and drops the instance, whichever T is being destroyed.
  // Overrides call this.
  void OnDestroy() override {
    TrackRun();
    isAlive = false;
    instance.Reset();
  }

 protected:
  static inline platform::Ref<T> instance;

 private:
  static void TrackRun() {
    SingletonRegistry::AddOnce<MonoSingleton>([] {
      isAlive = true;
      instance.Reset();
    });
  }
};

}  // namespace OrvoFramework
