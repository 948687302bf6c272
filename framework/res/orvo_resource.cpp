#include "framework/res/orvo_resource.h"

namespace OrvoFramework {

platform::Asset* OrvoResource::LoadAsset(std::string_view path, const AssetType& type) {
  auto it = _resourcesDic.find(path);
  if (it != _resourcesDic.end()) {
    if (platform::Asset* cached = it->second.Get()) return type.is(*cached) ? cached : nullptr;
    // The asset was released behind the cache's back: treat the entry as a miss, so the path can
    // be loaded again.
    _resourcesDic.erase(it);
  }
  platform::Asset* loaded = platform::Resources::Load(path, type.type);
  if (!loaded || !type.is(*loaded)) return nullptr;
  _resourcesDic.emplace(std::string(path), platform::Ref<platform::Asset>(loaded));
  return loaded;
}

void OrvoResource::UnLoad(std::string_view path) {
  auto it = _resourcesDic.find(path);
  if (it == _resourcesDic.end()) return;
  platform::Ref<platform::Asset> asset = it->second;
  _resourcesDic.erase(it);
  if (asset) platform::Resources::UnloadAsset(*asset);
}

}  // namespace OrvoFramework
