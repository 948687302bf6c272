#pragma once
// The tweens of one engine: owns every top-level tween and advances them from the engine's tween
// step (`Engine::onTweens`). Platform-internal; the public face is tween.h and tweens.h.

#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

#include <memory>
#include <vector>

namespace platform::detail {

class TweenManager : public EngineModule {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;

  // The current engine's manager, made on first use.
  static TweenManager& Current();

  // Takes ownership of a new tween; it starts at the next advance.
  Tween& Adopt(std::unique_ptr<Tween> tween);
  // Hands a top-level tween over to a sequence; nullptr when this manager does not hold it.
  std::unique_ptr<Tween> Release(Tween& tween);

  void Advance(float scaledDelta);
  int KillTweensOf(const Object& target, bool complete);
  int activeCount() const;

 private:
  // Frees killed tweens (and those whose target is gone) and the slots given to sequences.
  void Sweep();

  Engine& _engine;
  std::vector<std::unique_ptr<Tween>> _tweens;  // creation order; empty slots until the sweep
};

// Makes a tween of type T in the current engine.
template <class T, class... Args>
T& MakeTween(Args&&... args) {
  return static_cast<T&>(TweenManager::Current().Adopt(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace platform::detail
