#pragma once
// Packaged resources (files under the assets' Resources folder, by path without extension),
// with a cache: after the first load of a path, a request costs one look-up and one type test.
// The cache is keyed by path alone: a path cached as one type yields nothing when asked for as an
// unrelated type, and keeps its entry. Misses are not cached and not logged (the caller reports).

#include "framework/res/resource_manager.h"

namespace OrvoFramework {

class OrvoResource : public IResourceManager {
 public:
  const ResourceDictionary& resourcesDic() const override { return _resourcesDic; }
  void SetResourcesDic(ResourceDictionary dic) override { _resourcesDic = std::move(dic); }
  // Removes the path's entry, then releases its asset; an uncached path is ignored.
  void UnLoad(std::string_view path) override;

 protected:
  platform::Asset* LoadAsset(std::string_view path, const AssetType& type) override;

 private:
  ResourceDictionary _resourcesDic;
};

}  // namespace OrvoFramework
