/*
 * Builds the manager's back end from its loading method, once, at construction.
 */
#include "framework/res/res_manager.h"

#include "framework/res/orvo_asset_bundle.h"
#include "framework/res/orvo_resource.h"

#include <stdexcept>
#include <string>

namespace OrvoFramework {

// loadingMethod is declared before _res, so its default is already set when it is read here; the
// member order must stay.
ResManager::ResManager() : _res(CreateBackEnd(loadingMethod)) {}

std::unique_ptr<IResourceManager> ResManager::CreateBackEnd(LoadingMethod method) {
  switch (method) {
    case LoadingMethod::AssetBundle:
      return std::make_unique<OrvoAssetBundle>();
    case LoadingMethod::Resources:
      return std::make_unique<OrvoResource>();
  }
  throw std::out_of_range("loadingMethod: " + std::to_string(static_cast<int32_t>(method)) +
                          " is not a ResManager::LoadingMethod");
}

}  // namespace OrvoFramework
