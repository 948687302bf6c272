/*
 * The flag is set only after Init returns, so a throwing Init leaves it unset.
 */
#include "framework/core/component_with_init.h"

namespace OrvoFramework {

void ComponentWithInit::InitIfNeeded() {
  if (_isInitialized) return;
  Init();
  _isInitialized = true;
}

void ComponentWithInit::OnCreate() {
  Init();
  _isInitialized = true;
}

}  // namespace OrvoFramework
