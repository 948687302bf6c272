#pragma once
// A BaseMono with a one-time initialisation: `Init` runs from the creation hook, or from
// `InitIfNeeded` when something reaches the component before its creation hook has run.

#include "framework/core/base_mono.h"

namespace OrvoFramework {

class ComponentWithInit : public BaseMono {
 public:
  // Runs Init once, unless it already ran.
  void InitIfNeeded();
  virtual void Init() {}
  // Runs Init and marks the component initialised, without looking at the flag first (a
  // component reached early through InitIfNeeded therefore runs Init twice).
  void OnCreate() override;

 protected:
  bool _isInitialized = false;
};

}  // namespace OrvoFramework
