#include "framework/core/singleton.h"

#include "platform/scene/engine.h"

#include <vector>

namespace OrvoFramework {
namespace {

std::vector<SingletonRegistry::ResetFn>& Resets() {
  static std::vector<SingletonRegistry::ResetFn> resets;
  return resets;
}

void OnEngineCreated(platform::Engine&) { SingletonRegistry::ResetAll(); }

}  // namespace

void SingletonRegistry::Add(ResetFn reset) {
  auto& resets = Resets();
  // The hook goes in with the first singleton: before that there is no state to reset.
  if (resets.empty()) platform::Engine::onCreated().Add(&OnEngineCreated);
  resets.push_back(reset);
}

void SingletonRegistry::ResetAll() {
  // Resets may dispose objects whose destructors use other singletons: walk by index.
  auto& resets = Resets();
  for (size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace OrvoFramework
