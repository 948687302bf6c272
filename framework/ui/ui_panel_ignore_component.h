#pragma once
// A marker that panel templates may carry. Nothing at run time reads its flags.

#include "platform/scene/component.h"

namespace OrvoFramework {

class UIPanelIgnoreComponent final : public platform::Component {
  SL_COMPONENT(UIPanelIgnoreComponent)

 public:
  bool ignoreSelf = false;
  bool ignoreChildren = false;

  void VisitFields(platform::FieldVisitor& v) override {
    v("ignoreSelf", ignoreSelf);
    v("ignoreChildren", ignoreChildren);
  }
};

}  // namespace OrvoFramework
