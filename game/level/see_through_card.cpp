#include "game/level/see_through_card.h"

#include "game/dispenser/draw_line.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_ball.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/fields.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A particle is drawn larger than its centre: a little room around the card, in world units.
constexpr float kMargin = 0.15f;

struct WorldBox {
  float x0, y0, x1, y1;
  bool Contains(platform::Vector3 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

}  // namespace

bool SeeThroughCard::SomethingBehind(const platform::Camera& camera) const {
  const platform::RectTransform* area = card.Get();
  if (!area) return false;
  // The card's rectangle on screen, then in the world plane z = 0 that the liquid moves in.
  std::array<platform::Vector3, 4> corners;
  area->GetWorldCorners(corners);
  const float depth = -camera.transform().position().z;
  WorldBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (const platform::Vector3& c : corners) {
    const platform::Vector2 screen = platform::UiWorldToScreen(c);
    const platform::Vector3 w = camera.ScreenToWorldPoint({screen.x, screen.y, depth});
    box = {std::min(box.x0, w.x), std::min(box.y0, w.y), std::max(box.x1, w.x), std::max(box.y1, w.y)};
  }
  box = {box.x0 - kMargin, box.y0 - kMargin, box.x1 + kMargin, box.y1 + kMargin};

  platform::Engine& engine = sceneObject().engine();
  // The finger drawing a line over the card.
  if (DrawLine* draw = engine.FindObjectOfType<DrawLine>(); draw && draw->isHolding) {
    const platform::Vector2 p = platform::Input::pointerPosition();
    if (box.Contains(camera.ScreenToWorldPoint({p.x, p.y, depth}))) return true;
  }
  auto inBox = [&](const platform::Component& c) { return box.Contains(c.transform().position()); };
  if (engine.FindObjectOfTypeIf<WaterBall>(inBox) || engine.FindObjectOfTypeIf<Ice>(inBox)) return true;
  // Drawn lines, the refused stretch and a hint's ghost lines, z aside.
  return engine.FindObjectOfTypeIf<platform::LineRenderer>([&](const platform::LineRenderer& line) {
    for (int i = 0; i < line.positionCount(); ++i)
      if (box.Contains(line.GetWorldPosition(i))) return true;
    return false;
  });
}

void SeeThroughCard::OnLateFrame() {
  auto* group = GetComponent<platform::CanvasGroup>();
  if (!group) return;
  platform::Camera* camera = PlayerControl::DispenserCamera(sceneObject().engine());
  _covering = camera && SomethingBehind(*camera);
  const float target = _covering ? seeThroughAlpha : 1.0f;
  const float step = fadeSeconds > 0 ? platform::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
  const float range = std::max(1e-3f, 1.0f - seeThroughAlpha);
  if (group->alpha < target)
    group->alpha = std::min(target, group->alpha + step * range);
  else
    group->alpha = std::max(target, group->alpha - step * range);
}

// Back at the front desk the card is whole again.
void SeeThroughCard::OnDeactivate() {
  _covering = false;
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->alpha = 1;
}

void SeeThroughCard::VisitFields(platform::FieldVisitor& v) {
  v("card", card);
  v("seeThroughAlpha", seeThroughAlpha);
  v("fadeSeconds", fadeSeconds);
}
