/*
 * Turns asset keys into resource paths through a JSON catalogue and loads the asset behind each
 * path. LoadAsset asks Catalogue() for the map, which the first call builds and later calls reuse,
 * then passes the path to the platform and tests the type of what returns.
 */
#include "framework/res/orvo_asset_bundle.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace OrvoFramework {

OrvoAssetBundle::OrvoAssetBundle(std::filesystem::path catalogueFile)
    : _catalogueFile(std::move(catalogueFile)) {}

const std::unordered_map<std::string, std::string, ResourcePathHash, std::equal_to<>>&
OrvoAssetBundle::Catalogue() {
  if (_catalogue) return *_catalogue;
  // Set before the file is read, so a missing or malformed catalogue leaves an empty map and later
  // loads do not try the file again.
  _catalogue.emplace();
  std::filesystem::path file = _catalogueFile;
  if (file.empty()) file = platform::Engine::Current().assetsDir() / kCatalogueFile;
  std::ifstream in(file);
  if (!in) {
    platform::log::Error("Asset catalogue not found: " + file.string());
    return *_catalogue;
  }
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    platform::log::Error("Asset catalogue is not a JSON object of key -> resource path: " + file.string());
    return *_catalogue;
  }
  for (const auto& [key, value] : doc.items()) {
    // A bad entry drops only itself; the remaining keys still load.
    if (!value.is_string() || !platform::Resources::IsSafePath(value.get_ref<const std::string&>())) {
      platform::log::Error("Asset catalogue " + file.string() + ": bad resource path for key \"" + key +
                           "\"");
      continue;
    }
    _catalogue->emplace(key, value.get<std::string>());
  }
  return *_catalogue;
}

platform::Asset* OrvoAssetBundle::LoadAsset(std::string_view key, const AssetType& type) {
  const auto& catalogue = Catalogue();
  platform::Asset* loaded = nullptr;
  if (auto it = catalogue.find(key); it != catalogue.end())
    loaded = platform::Resources::Load(it->second, type.type);
  // An asset of the wrong type is reported just like a missing key.
  if (loaded && type.is(*loaded)) return loaded;
  platform::log::Error("AB Load ,not fond " + std::string(key));
  return nullptr;
}

}  // namespace OrvoFramework
