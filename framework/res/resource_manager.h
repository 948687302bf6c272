#pragma once
// The back ends of resource loading. A back end loads assets of a requested type by a path (or a
// catalogue key) and may keep a cache of what it loaded, keyed by that string exactly as given.
//
// C++ has no virtual member templates: `Load<T>` is written once here over the type-erased
// `LoadAsset`, which receives the requested type as an `AssetType` (its type index plus a test
// that an asset is of that type).

#include "platform/res/asset.h"

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace OrvoFramework {

struct AssetType {
  std::type_index type;
  bool (*is)(const platform::Asset&);

  template <class T>
  static AssetType Of() {
    return {typeid(T), [](const platform::Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; }};
  }
};

// Path -> loaded asset. The engine's asset store owns the assets; an entry whose asset was
// released tests false.
struct ResourcePathHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ResourceDictionary =
    std::unordered_map<std::string, platform::Ref<platform::Asset>, ResourcePathHash, std::equal_to<>>;

class IResourceManager {
 public:
  virtual ~IResourceManager() = default;

  virtual const ResourceDictionary& resourcesDic() const = 0;
  virtual void SetResourcesDic(ResourceDictionary dic) = 0;
  // The asset of type T at `path`, or nullptr.
  template <class T>
  T* Load(std::string_view path) {
    static_assert(std::is_base_of_v<platform::Asset, T>, "resources are assets");
    return static_cast<T*>(LoadAsset(path, AssetType::Of<T>()));
  }
  virtual void UnLoad(std::string_view path) = 0;

 protected:
  // The asset at `path` if it is of `type`, else nullptr.
  virtual platform::Asset* LoadAsset(std::string_view path, const AssetType& type) = 0;
};

}  // namespace OrvoFramework
