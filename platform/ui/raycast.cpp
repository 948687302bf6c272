/*
 * Finds the graphics under a screen point and turns pointer presses into button clicks. Root
 * canvases are laid out and sorted, each canvas's object tree is flattened parent before child,
 * and both lists are walked backwards so that the topmost hit comes first. Click handling reuses
 * that walk and keeps the pressed button in the UI module between frames.
 */
#include "platform/ui/raycast.h"

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/detail/canvas_walk.h"
#include "platform/ui/detail/ui_module.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The point lies inside (or on the edge of) the quad with these screen corners, in order around
// it. A quad without area (scaled to zero) contains nothing.
bool QuadContains(const std::array<Vector2, 4>& q, Vector2 p) {
  // Twice the signed area, summed over two triangles: a 10 by 10 quad gives 200 or -200 depending
  // on the winding, hence the absolute value below.
  float area = Cross(q[0], q[1], q[2]) + Cross(q[0], q[2], q[3]);
  if (std::abs(area) < 1e-6f) return false;
  bool positive = false, negative = false;
  for (size_t i = 0; i < 4; ++i) {
    float c = Cross(q[i], q[(i + 1) % 4], p);
    positive |= c > 0;
    negative |= c < 0;
  }
  // A point on an edge gives a zero product and sets neither flag, so it counts as inside. Mixed
  // signs mean outside for either winding, so mirrored elements work too.
  return !(positive && negative);
}

bool Hits(const Graphic& g, Vector2 screenPoint) {
  const RectTransform& rt = g.rectTransform();
  std::array<Vector3, 4> corners;
  rt.GetWorldCorners(corners);
  std::array<Vector2, 4> screen;
  for (size_t i = 0; i < 4; ++i) screen[i] = UiWorldToScreen(corners[i]);
  if (!QuadContains(screen, screenPoint)) return false;
  Vector3 world = UiScreenToWorld(screenPoint);
  // The element's own z replaces the converted one, so the point is at the element's depth before
  // it goes into local space.
  world.z = rt.position().z;
  Vector3 local = rt.InverseTransformPoint(world);
  return g.HitTestLocal({local.x, local.y});
}

}  // namespace

namespace detail {

void RootCanvasesInDrawOrder(Engine& engine, std::vector<platform::Canvas*>& out) {
  out.clear();
  auto* ui = engine.FindModule<UiModule>();
  if (!ui) return;
  for (const Ref<platform::Canvas>& ref : ui->canvases) {
    platform::Canvas* c = ref.Get();
    if (!c || !c->isActiveAndEnabled() || c->isDestroyRequested() || !c->isRootCanvas()) continue;
    // Laid out before the canvas is handed out, so the corners read by the hit tests come after
    // this update.
    c->UpdateLayout();
    out.push_back(c);
  }
  // A stable insertion sort: a few canvases, and std::stable_sort's buffer is an allocation a frame.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
}

namespace {
// An inactive object ends the walk for its whole subtree, while a disabled graphic drops out alone
// and the children are still visited.
void Collect(const SceneObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy() || o.isDestroyRequested()) return;
  for (size_t i = 0; i < o.componentCount(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(&o.GetComponentAt(i)); g && g->enabled() && !g->isDestroyRequested())
      out.push_back(g);
  for (size_t i = 0; i < o.childCount(); ++i) Collect(o.GetChild(i), out);
}
}  // namespace

void GraphicsInDrawOrder(const platform::Canvas& canvas, std::vector<Graphic*>& out) {
  out.clear();
  Collect(canvas.sceneObject(), out);
}

}  // namespace detail

void UiRaycast(Vector2 screenPoint, std::vector<UiHit>& out) {
  out.clear();
  Engine& engine = Engine::Current();
  std::vector<Canvas*> canvases;
  detail::RootCanvasesInDrawOrder(engine, canvases);
  std::vector<Graphic*> graphics;
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and an
  // empty list is skipped.
  for (size_t c = canvases.size(); c-- > 0;) {
    detail::GraphicsInDrawOrder(*canvases[c], graphics);
    for (size_t i = graphics.size(); i-- > 0;) {
      Graphic* g = graphics[i];
      if (g->raycastTarget && Hits(*g, screenPoint))
        out.push_back({Ref<Graphic>(g), Ref<Canvas>(canvases[c])});
    }
  }
}

std::vector<UiHit> UiRaycast(Vector2 screenPoint) {
  std::vector<UiHit> hits;
  UiRaycast(screenPoint, hits);
  return hits;
}

bool IsPointerOverUi(Vector2 screenPoint) {
  std::vector<UiHit> hits;
  UiRaycast(screenPoint, hits);
  return !hits.empty();
}

bool IsPointerOverUi() { return IsPointerOverUi(Input::pointerPosition()); }

namespace detail {
namespace {

// The first active button at or above the topmost element under the point.
Ref<Button> ButtonAt(Vector2 screenPoint, std::vector<UiHit>& scratch) {
  UiRaycast(screenPoint, scratch);
  if (scratch.empty()) return {};
  // Only the front hit is followed upwards, so a graphic lying over a button blocks it unless that
  // button is on the graphic's object or an ancestor.
  for (SceneObject* o = &scratch.front().graphic->sceneObject(); o; o = o->parent())
    if (Button* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return Ref<Button>(b);
  return {};
}

}  // namespace

void ProcessUiPointer(Engine& engine) {
  UiModule& ui = engine.GetModule<UiModule>();
  const int64_t frame = engine.clock().frameCount;
  // A second call in the same frame stops here, so one release cannot click twice.
  if (ui.pointerFrame == frame) return;
  ui.pointerFrame = frame;
  const InputState& input = engine.input();
  const Vector2 at = input.pointerPosition();
  std::vector<UiHit> scratch;
  if (input.pointerDown()) {
    // A press away from buttons stores an empty reference, which keeps the held branch idle until
    // the next press.
    ui.pressed = ButtonAt(at, scratch);
    ui.pressedInside = static_cast<bool>(ui.pressed);
  } else if (input.pointerHeld() && ui.pressed) {
    ui.pressedInside = ButtonAt(at, scratch) == ui.pressed;
  }
  // Kept apart from the chain above so that a press and release reported in the same frame still
  // click.
  if (input.pointerUp()) {
    // Copied out and cleared before the callbacks run, so handlers find no pressed button in the
    // module.
    Ref<Button> pressed = ui.pressed;
    ui.pressed.Reset();
    ui.pressedInside = false;
    if (pressed && pressed->IsInteractable() && ButtonAt(at, scratch) == pressed) {
      Button::onAnyClick.Invoke(*pressed);
      pressed->onClick.Invoke();
    }
  }
}

}  // namespace detail
}  // namespace platform
