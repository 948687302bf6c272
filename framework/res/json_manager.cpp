/*
 * Makes the file back end when the manager is constructed.
 */
#include "framework/res/json_manager.h"

#include "framework/res/json_in_android.h"

namespace OrvoFramework {

JsonManager::JsonManager() : jsonOrvo(std::make_unique<JsonInAndroid>()) {}

}  // namespace OrvoFramework
