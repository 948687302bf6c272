/*
 * Keeps one program-wide list of named providers and builds a JSON object from it on request. Set
 * and Remove hold the list to one entry per key. Snapshot puts in the engine's time and frame
 * first, leaving both out when there is no current engine, then calls the providers.
 */
#include "platform/app/state_probe.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::pair<std::string, StateProbe::Provider>>& Providers() {
  static std::vector<std::pair<std::string, StateProbe::Provider>> providers;
  return providers;
}

bool IsPlatformKey(std::string_view key) { return key == "time" || key == "frame"; }

}  // namespace

void StateProbe::Set(std::string_view key, Provider provider) {
  if (IsPlatformKey(key)) {
    log::Warning("StateProbe: \"" + std::string(key) + "\" is filled by the platform; provider ignored");
    return;
  }
  // Removing first keeps keys unique, and means that an empty provider just uninstalls the key.
  Remove(key);
  if (provider) Providers().emplace_back(std::string(key), std::move(provider));
}

void StateProbe::Remove(std::string_view key) {
  std::erase_if(Providers(), [&](const auto& p) { return p.first == key; });
}

void StateProbe::Clear() { Providers().clear(); }

nlohmann::json StateProbe::Snapshot() {
  nlohmann::json probe = nlohmann::json::object();
  if (Engine::HasCurrent()) {
    const FrameClock& clock = Engine::Current().clock();
    probe["time"] = std::round(clock.time * 1e6) / 1e6;  // microseconds are plenty, and read well
    probe["frame"] = clock.frameCount;
  }
  // A provider may add or remove providers while it runs; walk a copy.
  auto providers = Providers();
  // A provider removed during this walk still answers this once; one added shows up in the next
  // snapshot.
  for (auto& [key, provider] : providers) {
    try {
      probe[key] = provider();
    } catch (const std::exception& e) {
      // A failing provider costs only its own field, which becomes null; the rest are still asked.
      log::Error("StateProbe: the provider of \"" + key + "\" failed: " + e.what());
      probe[key] = nullptr;
    }
  }
  return probe;
}

}  // namespace platform
