/*
 * Works out a button's look from state kept elsewhere. OnActivate links the button to its graphic
 * through `_tinter`, and tint() derives the colour on each call from the button's own fields and
 * the press held in the engine's UiModule. OnDeactivate drops that press.
 */
#include "platform/ui/button.h"

#include "platform/scene/engine.h"
#include "platform/scene/fields.h"
#include "platform/ui/detail/ui_module.h"
#include "platform/ui/graphic.h"

namespace platform {

bool Button::isPressed() const {
  const auto* ui = sceneObject().engine().FindModule<detail::UiModule>();
  return ui && ui->pressed == Ref<Button>(const_cast<Button*>(this)) && ui->pressedInside;
}

Color Button::tint() const {
  if (!IsInteractable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

void Button::OnActivate() {
  // The graphic found here is stored, so later activations keep it instead of searching again.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  if (targetGraphic) targetGraphic->_tinter = Ref<Button>(this);
}

void Button::OnDeactivate() {
  // A button that goes away while held is not clicked by the release.
  if (auto* ui = sceneObject().engine().FindModule<detail::UiModule>();
      ui && ui->pressed == Ref<Button>(this))
    ui->pressed.Reset();
}

void Button::VisitFields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
}

}  // namespace platform
