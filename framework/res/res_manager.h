#pragma once
// The one way the game loads assets: `ResManager::OrvoInstance()->Load<T>(path)`. Which back end
// serves the requests is fixed when the manager is built (packaged resources in every run).

#include "framework/core/singleton.h"
#include "framework/res/resource_manager.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace OrvoFramework {

class ResManager : public Singleton<ResManager> {
  friend class SingletonCreator;

 public:
  enum class LoadingMethod : int32_t { Resources = 0, AssetBundle = 1 };

  // Read once, by the constructor.
  LoadingMethod loadingMethod = LoadingMethod::Resources;

  // The asset of type T at `path`, or nullptr when nothing of that type is there.
  template <class T>
  T* Load(std::string_view path) {
    return _res->Load<T>(path);
  }
  void UnLoad(std::string_view path) { _res->UnLoad(path); }

  // The back end for `method`; raises std::out_of_range for a value outside the enumeration.
  static std::unique_ptr<IResourceManager> CreateBackEnd(LoadingMethod method);

 private:
  ResManager();

  const std::unique_ptr<IResourceManager> _res;
};

}  // namespace OrvoFramework
