/*
 * Turns pointer input into lines that are solid while still being drawn. OnFrame runs press, hold
 * and release in that order: CreateLine makes an empty line object, Hold tests each new point
 * against the last accepted one and hands a clear stretch to AcceptSegment or a blocked one to
 * ShowFailedLine, and Release commits the line or discards it. ClearAll can destroy the line in
 * the middle of this, so the steps after it check that the line still exists before touching it.
 */
#include "game/dispenser/draw_line.h"

#include "framework/audio/audio_path.h"
#include "game/audio/game_sound.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/attempt_record.h"
#include "platform/input/input.h"
#include "platform/math/vector.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "platform/ui/raycast.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLineTag = "Line";
// Committed lines the undo list holds without growing (a level needs a handful).
constexpr size_t kUndoReserve = 32;

}  // namespace

void DrawLine::VisitFields(platform::FieldVisitor& v) {
  v("line", line);
  v("lineFX", lineFX);
  v("useGravity", useGravity);
  v("lineColor", lineColor);
  v("failedLineColor", failedLineColor);
  v("mainCamera", mainCamera);
}

void DrawLine::OnCreate() {
  MonoSingleton<DrawLine>::OnCreate();
  _committedLines.reserve(kUndoReserve);
}

void DrawLine::ClearAll() {
  std::vector<platform::SceneObject*> lines;
  sceneObject().engine().FindAllWithTag(kLineTag, lines);
  for (platform::SceneObject* o : lines) platform::Destroy(*o);
  // The references to a line in progress stay as they are; LineAlive and Release notice that its
  // object is going.
  _committedLines.clear();
}

bool DrawLine::UndoLastLine() {
  while (!_committedLines.empty()) {
    platform::Ref<platform::SceneObject> last = _committedLines.back();
    _committedLines.pop_back();
    // An entry may belong to a line that was destroyed by other means, or is about to be. Skipping
    // those makes one undo remove one line that is still there.
    if (!last || last->isDestroyRequested()) continue;
    platform::Destroy(*last);
    return true;
  }
  return false;
}

bool DrawLine::LineAlive() const {
  return currentLine && !currentLine->isDestroyRequested() && currentLineRenderer;
}

void DrawLine::OnFrame() {
  GameScenesManager* scenes = GameScenesManager::OrvoInstance();
  if (scenes && scenes->currentGameScene == GameScenes::FrontDeskScene) return;
  // While the game stands still (paused) no line starts or grows; one that was being drawn is
  // still let go, so that a tap on the pause button leaves no empty line behind.
  // A press on a button (Undo, Speed, Restart, a panel over the station) is the button's, not the
  // start of a line: a finger that slides a little while tapping Undo must not draw a new one.
  const bool still = platform::Time::timeScale() <= 0;
  if (platform::Input::GetPointerDown() && !still && !platform::IsPointerOverUi()) {
    isHolding = true;
    listPoint.clear();
    CreateLine();
  }
  // A press refused above leaves isHolding false, so dragging off a button draws nothing. A press
  // and release within one frame pass through all three steps.
  if (platform::Input::GetPointer() && isHolding && !still) Hold();
  if (platform::Input::GetPointerUp() && isHolding) Release();
}

platform::LineRenderer& DrawLine::AddLineRenderer(platform::SceneObject& o, platform::Color color) {
  auto& renderer = o.AddComponent<platform::LineRenderer>();
  renderer.SetSharedMaterial(line);
  renderer.material().EnableKeyword(platform::Material::kEmission);
  renderer.material().SetColor("_EmissionColor", color);
  renderer.startWidth = renderer.endWidth = kLineWidth;
  renderer.startColor = renderer.endColor = color;
  renderer.useWorldSpace = false;
  renderer.sortingOrder = kLineSortingOrder;
  return renderer;
}

void DrawLine::CreateLine() {
  platform::SceneObject& o = sceneObject().engine().CreateObject("Line");
  o.SetTag(kLineTag);
  // Our renderer casts no shadows, so there is nothing to switch off for it.
  platform::LineRenderer& renderer = AddLineRenderer(o, lineColor);
  renderer.SetPositionCount(0);
  currentLine = o;
  currentLineRenderer = renderer;
  // These two belong to the previous line's last segment; they stay empty until this line has a
  // segment of its own.
  currentColliderObject.Reset();
  currentBoxCollider2D.Reset();
}

void DrawLine::Hold() {
  platform::Camera* camera = mainCamera.Get();
  if (!camera) return;
  const platform::Vector2 screen = platform::Input::pointerPosition();
  // At minus the camera's z in front of it: the plane z = 0 for a camera looking along +z.
  const platform::Vector3 p =
      camera->ScreenToWorldPoint({screen.x, screen.y, -camera->transform().position().z});
  if (platform::SceneObject* fx = lineFX.Get()) {
    fx->transform().SetPosition(p);
    fx->SetActive(true);
  }
  if (!LineAlive()) return;
  // A resting pointer repeats the same point, which would make a segment of zero length. The
  // search covers the whole line, so returning exactly to an earlier point adds nothing either.
  if (std::find(listPoint.begin(), listPoint.end(), p) != listPoint.end()) return;
  platform::LineRenderer& renderer = *currentLineRenderer;
  // The first point has no predecessor, so it gets no ray test and no collider. A mere tap
  // therefore leaves a line object without children, which Release destroys.
  if (listPoint.empty()) {
    listPoint.push_back(p);
    renderer.SetPositionCount(static_cast<int>(listPoint.size()));
    renderer.SetPosition(renderer.positionCount() - 1, p);
    return;
  }
  // This is the last accepted point, not the last pointer position. After a refusal from (0, 0), a
  // pointer that has moved round to (0, 2) with a clear view adds one straight segment of length
  // 2.
  const platform::Vector3 q = listPoint.back();
  const platform::Vector2 direction{p.x - q.x, p.y - q.y};
  const platform::ProjectSettings& settings = sceneObject().engine().settings();
  // The mask leaves out the layer "Line", so the solid boxes of earlier lines do not block a new
  // one. The ray is only as long as the stretch itself.
  failedHit = platform::Physics2D::Raycast({q.x, q.y}, direction, direction.Length(),
                                           settings.LayerMask({"Wall", "Cup"}));
  if (failedHit) {
    ShowFailedLine(q, p);
    return;
  }
  listPoint.push_back(p);
  renderer.SetPositionCount(static_cast<int>(listPoint.size()));
  renderer.SetPosition(renderer.positionCount() - 1, p);
  AcceptSegment(q, p);
}

// Needs a living currentLine, which Hold has checked. The box is centred between the two points
// and turned along them: from (0, 0) to (3, 4) it is 5 long, centred at (1.5, 2) and turned by
// about 53 degrees.
void DrawLine::AcceptSegment(platform::Vector3 q, platform::Vector3 p) {
  platform::Engine& engine = sceneObject().engine();
  const platform::Vector2 direction{p.x - q.x, p.y - q.y};
  const float length = direction.Length();

  platform::SceneObject& segment = engine.CreateObject("Collider");
  platform::Transform& t = segment.transform();
  t.SetPosition({(q.x + p.x) / 2, (q.y + p.y) / 2, 0});
  // Local x along the segment: a turn about z only, whichever way it points.
  t.SetRotation(platform::Quaternion::Euler(0, 0, std::atan2(direction.y, direction.x) * platform::kRad2Deg));
  t.SetParent(&currentLine->transform(), true);
  auto& box2D = segment.AddComponent<platform::BoxCollider2D>();
  box2D.SetSize({length, kLineWidth});

  platform::SceneObject& solid = engine.CreateObject("Collider3D", &t);
  solid.SetLayer(engine.settings().LayerIndex("Line"));
  // With no offset, turn or scale of its own, the 3D box coincides with the 2D one it hangs under.
  solid.transform().SetLocalPosition(platform::Vector3::Zero());
  solid.transform().SetLocalRotation(platform::Quaternion::Identity());
  solid.transform().SetLocalScale(platform::Vector3::One());
  solid.AddComponent<platform::BoxCollider>().SetSize({length, kLineWidth, kSolidDepth});

  if (AttemptRecord* record = AttemptRecord::OrvoInstance()) record->LineDrawn(length);
  currentColliderObject = segment;
  currentBoxCollider2D = box2D;
  // An accepted segment ends the refused stretch, so the next refusal builds a new red line and
  // sounds again.
  DestroyFailedLine();
}

void DrawLine::ShowFailedLine(platform::Vector3 q, platform::Vector3 p) {
  // Runs once per refused stretch, so the sound does not repeat each frame; the two end points
  // below are refreshed on every call.
  if (!failedLine) {
    GameSound::Effect(OrvoFramework::SEPath::LINE_REFUSED);
    platform::SceneObject& o = sceneObject().engine().CreateObject("FailedLine");
    failedLine = o;
    failedLineRenderer = AddLineRenderer(o, failedLineColor);
  }
  if (!failedLineRenderer) return;
  failedLineRenderer->SetPositionCount(2);
  failedLineRenderer->SetPosition(0, {q.x, q.y, 0});
  failedLineRenderer->SetPosition(1, {p.x, p.y, 0});
}

void DrawLine::DestroyFailedLine() {
  if (platform::SceneObject* o = failedLine.Get()) platform::Destroy(*o);
  failedLine.Reset();
  failedLineRenderer.Reset();
}

void DrawLine::Release() {
  isHolding = false;
  if (platform::SceneObject* fx = lineFX.Get()) fx->SetActive(false);
  // Done before the early returns, so the red line also goes when the drawn line was destroyed
  // meanwhile or never got a segment.
  DestroyFailedLine();
  if (!currentLine || currentLine->isDestroyRequested()) return;
  platform::SceneObject& lineObject = *currentLine;
  // Each accepted segment is one child, so no children means a tap or a line whose every stretch
  // was refused.
  if (lineObject.childCount() == 0) {
    platform::Destroy(lineObject);
    return;
  }
  if (useGravity) lineObject.AddComponent<platform::Rigidbody2D>();
  // The segments are children and the drawn points are in local space, so this one move takes both
  // along.
  lineObject.transform().SetPosition({0, 0, kCommittedZ});
  GameSound::Effect(OrvoFramework::SEPath::LINE_DRAWN);
  // Listed before finishDraw is raised, so a subscriber that calls UndoLastLine would reach this
  // line.
  _committedLines.emplace_back(lineObject);
  if (!finishDraw.Empty()) finishDraw.Invoke();
}
