#pragma once
// A button: clicked when the pointer is released over the same button it was pressed on, while
// the button is interactable. The press goes to the topmost UI element under the pointer and to
// the first active button at or above it, so a button covered by another element cannot be
// pressed through it. While pressed (and the pointer stays over it) its target graphic is drawn
// with the pressed tint; a button that is not interactable shows the disabled tint.

#include "platform/core/delegate.h"
#include "platform/scene/component.h"

namespace platform {

class Graphic;

class Button : public Component {
  SL_COMPONENT(Button)
 public:
  Delegate<void()> onClick;
  // Every button's click, before its own `onClick` (a click sound, say).
  static inline Delegate<void(Button&)> onAnyClick;
  bool interactable = true;
  // The graphic that shows the button's state; the graphic on the same object when empty.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor = {0.78f, 0.78f, 0.78f, 1};
  Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled and active.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Held down by the pointer now.
  bool isPressed() const;
  // The tint for the current state.
  Color tint() const;

  void OnActivate() override;
  void OnDeactivate() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
