#pragma once
// The asset-catalogue back end: a key is looked up in a catalogue (a JSON object mapping keys to
// resource paths, read once from `catalogueFile`) and the asset is loaded from that path,
// synchronously. It keeps no cache: two loads of a key are two platform requests. A key that is
// missing, or whose asset cannot be loaded, logs "AB Load ,not fond " + key.

#include "framework/res/resource_manager.h"

#include <filesystem>
#include <optional>

namespace OrvoFramework {

class OrvoAssetBundle : public IResourceManager {
 public:
  // Relative to the current engine's assets folder.
  static constexpr const char* kCatalogueFile = "Resources/AssetCatalogue.json";

  // `catalogueFile` empty: kCatalogueFile in the assets folder of the engine running at the first
  // load.
  explicit OrvoAssetBundle(std::filesystem::path catalogueFile = {});

  const ResourceDictionary& resourcesDic() const override { return _resourcesDic; }
  void SetResourcesDic(ResourceDictionary dic) override { _resourcesDic = std::move(dic); }
  // Load handles are not kept, so there is nothing to release.
  void UnLoad(std::string_view) override {}

 protected:
  platform::Asset* LoadAsset(std::string_view key, const AssetType& type) override;

 private:
  const std::unordered_map<std::string, std::string, ResourcePathHash, std::equal_to<>>& Catalogue();

  ResourceDictionary _resourcesDic;  // never filled
  std::filesystem::path _catalogueFile;
  std::optional<std::unordered_map<std::string, std::string, ResourcePathHash, std::equal_to<>>> _catalogue;
};

}  // namespace OrvoFramework
