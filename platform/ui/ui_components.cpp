/*
 * Fills the component registry in one pass, then adds the animation-set loader and the canvas
 * drawing, which go through calls of their own.
 */
#include "platform/ui/ui_components.h"

#include "platform/anim/animation_set.h"
#include "platform/anim/animator.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/circle_image.h"
#include "platform/ui/detail/ui_draw.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

void RegisterUiComponents() {
  // Registered as a transform type under an explicit name, whereas the components below pass none.
  ComponentRegistry::RegisterTransform<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<CircleImage>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Animator>();
  AnimationSet::RegisterLoader();
  detail::InstallCanvasDrawing();
}

}  // namespace platform
