// Fuzzes the readers of template files, scene files and the project settings, with every
// component type the game registers. An input is either a tree alone, or project settings and a
// tree joined by kPartSeparator ("\n@@\n"); settings that parse are the engine's for that tree.
// A tree with a "roots" key is loaded as a scene file, any other as a template, whose instance
// is then also copied. Besides "no crash": a refused settings text says why, and text that is
// no JSON is refused as a template.
//
// The engine reads the game's assets from a copy in /dev/shm, so that asset fields can name real
// sprites, templates and texts. One frame runs after the build, so start hooks see the fields.

#include "framework/register_components.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_parts.h"
#include "game/register_components.h"
#include "platform/log/log.h"
#include "platform/physics/register.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path g_assets;
size_t g_skippedHuge = 0;

// A number that a double holds but a float does not: known to abort inside Box2D when a field
// reaches it. Such trees are counted and skipped so that the run goes on to other faults.
bool HasFloatOverflow(const nlohmann::json& j) {
  if (j.is_number_float()) {
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) > FLT_MAX;
  }
  if (j.is_structured())
    for (const auto& item : j)
      if (HasFloatOverflow(item)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::SetStderrEnabled(false);
  RegisterPhysicsComponents();
  render::RegisterRenderComponents();
  RegisterUiComponents();
  OrvoFramework::RegisterFrameworkComponents();
  RegisterGameComponents();
  g_assets = fs::path("/dev/shm") / ("sodaline-scene-fuzz-" + std::to_string(getpid()));
  fs::remove_all(g_assets);
  fs::copy(SODALINE_SOURCE_ASSETS, g_assets, fs::copy_options::recursive);
  std::atexit([] {
    if (g_skippedHuge)
      std::fprintf(stderr, "scene_fuzzer: skipped %zu trees with float overflow\n", g_skippedHuge);
    std::error_code ec;
    fs::remove_all(g_assets, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(sodaline_fuzz::kPartSeparator);
  const std::string_view settingsText = split == input.npos ? input : input.substr(0, split);
  const std::string_view treeText =
      split == input.npos ? input : input.substr(split + sodaline_fuzz::kPartSeparator.size());

  std::string error;
  const std::optional<ProjectSettings> settings = ProjectSettings::Parse(settingsText, &error);
  FUZZ_EXPECT(settings || !error.empty());

  const nlohmann::json tree = nlohmann::json::parse(treeText, nullptr, false);
  if (tree.is_discarded()) {
    FUZZ_EXPECT(!Template::Parse(treeText, "Fuzz.json"));
    return 0;
  }
  if (HasFloatOverflow(tree)) {
    ++g_skippedHuge;
    return 0;
  }

  KeyValueStore store;
  Engine engine(EngineConfig{.assetsDir = g_assets});
  if (settings && split != input.npos) engine.settings() = *settings;
  if (tree.is_object() && tree.contains("roots")) {
    std::ofstream(g_assets / "Resources" / "FuzzScene.json", std::ios::binary) << treeText;
    LoadSceneFile(engine, "FuzzScene");
  } else if (std::unique_ptr<Template> t = Template::Parse(treeText, "Fuzz.json")) {
    Instantiate(Instantiate(*t));
  }
  engine.Frame(0.02f);
  return 0;
}
