#pragma once
// The game's liquid pour of the "liquid step" benchmarks (game/liquid_step_bench.cpp, and the
// page's frame program, page/page_frame.cpp): the game's outlet pouring 3 droplets every frame of
// 0.02 s in the pour scene (game_pour_scene.h) until 1300 are out, the droplets' template scaled
// to the layout's radius in a copy of the assets folder. Each step is a whole engine frame
// without rendering.
//
// The program defines SODALINE_ASSETS_DIR, the assets folder to copy.

#include "bench/game/game_pour_scene.h"
#include "bench/support/pour_scene.h"
#include "game/dispenser/water_outlet.h"
#include "platform/scene/engine.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace slbench {

constexpr float kLiquidFrame = 0.02f;
constexpr float kTemplateRadius = 0.06f;  // of "Liquid/WaterBall"'s solid sphere

// A copy of the assets folder whose particle template is scaled to `radius`, removed at exit.
class ScaledAssets {
 public:
  explicit ScaledAssets(float radius) {
    namespace fs = std::filesystem;
    _dir = fs::temp_directory_path() /
           ("sodaline-liquid-bench-" + std::to_string(int(radius * 1000)) + "-" + std::to_string(getpid()));
    fs::remove_all(_dir);
    fs::copy(SODALINE_ASSETS_DIR, _dir, fs::copy_options::recursive);
    const fs::path path = _dir / "Resources/Liquid/WaterBall.json";
    nlohmann::json t = nlohmann::json::parse(std::ifstream(path));
    const float s = radius / kTemplateRadius;
    for (nlohmann::json& c : t["components"]) {
      if (c["type"] == "SphereCollider") c["radius"] = c["radius"].get<float>() * s;
      if (c["type"] == "SpriteRenderer")
        for (nlohmann::json& v : c["size"]) v = v.get<float>() * s;
    }
    std::ofstream(path) << t.dump(1);
  }
  ~ScaledAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  ScaledAssets(const ScaledAssets&) = delete;
  ScaledAssets& operator=(const ScaledAssets&) = delete;
  const std::filesystem::path& dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
};

inline platform::EngineConfig LiquidConfig(const ScaledAssets& assets) {
  platform::EngineConfig config;
  config.assetsDir = assets.dir();
  return config;
}

// The outlet open from the first frame; it stops emitting once `l.total` are out, as the raw
// pours stop.
class GameLiquid final : public OutletPour {
 public:
  GameLiquid(const PourLayout& l, const ScaledAssets& assets)
      : OutletPour(LiquidConfig(assets), l, kLiquidFrame, true) {
    _engine.Frame(kLiquidFrame);  // everything starts; the cup is empty
    _outlet->Open();
  }
};

// The layout for droplets of `radius`; the raw pours put out what the outlet does: 3 every frame.
inline PourLayout LiquidLayout(float radius) {
  PourLayout layout = PourLayout::Make(radius);
  layout.perEmission = WaterOutlet::kParticlesPerEmission;
  layout.emitEvery = 1;
  return layout;
}

}  // namespace slbench
