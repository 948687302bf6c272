#pragma once
// Guide lines drawn with the finger at the dispenser (a component singleton in the scene, outside
// the level). While the pointer is held, the line follows it as a chain of short segments; each
// accepted segment is drawn at once and is solid at once: a thin 2D box and, below it, a thin
// 3D box on the layer "Line" that droplets roll on. A segment that would cross a wall or the cup
// (a 2D ray test against the layers "Wall" and "Cup") is refused and shown in the failure colour
// until the pointer can be reached again in a straight line. On release the line is committed at
// z = -0.5 and stays until ClearAll or an undo. A press over a UI element that takes the
// pointer (a button) starts no line.
//
// Objects made per line: "Line" (tag "Line", at the root, its renderer's points in its local
// space) > "Collider" per segment (2D box, default layer) > "Collider3D" (3D box, layer "Line");
// and one "FailedLine" with a two-point renderer while a stretch is refused.

#include "framework/core/mono_singleton.h"
#include "platform/core/delegate.h"
#include "platform/math/vector.h"
#include "platform/physics/physics2d.h"

#include <vector>

namespace platform {
class BoxCollider2D;
class Camera;
class LineRenderer;
class Material;
}  // namespace platform

class DrawLine final : public OrvoFramework::MonoSingleton<DrawLine> {
  SL_COMPONENT(DrawLine)

 public:
  static constexpr float kLineWidth = 0.1f;    // world units, drawn and solid
  static constexpr float kSolidDepth = 1;      // z extent of a segment's 3D box
  static constexpr float kCommittedZ = -0.5f;  // where a committed line stands
  static constexpr int kLineSortingOrder = 5;  // above the walls, below the liquid

  platform::Ref<platform::Material> line;       // material of drawn and failed lines; set in the scene
  platform::Ref<platform::SceneObject> lineFX;  // follows the pointer while drawing; set in the scene
  bool useGravity = false;                      // committed lines fall under 2D gravity
  platform::Color lineColor = platform::Color::White();
  std::vector<platform::Vector3> listPoint;  // points of the line being drawn, as accepted
  platform::Ref<platform::SceneObject> currentLine;
  platform::Ref<platform::SceneObject> currentColliderObject;
  platform::Ref<platform::BoxCollider2D> currentBoxCollider2D;
  platform::Ref<platform::LineRenderer> currentLineRenderer;
  bool isHolding = false;
  platform::Ref<platform::SceneObject> failedLine;
  platform::Color failedLineColor{1, 0, 0, 1};
  platform::Ref<platform::LineRenderer> failedLineRenderer;
  platform::RaycastHit2D failedHit;            // the last 2D ray test
  platform::Ref<platform::Camera> mainCamera;  // pointer -> world; set in the scene

  // Raised after each committed line; nothing in the game subscribes.
  static inline platform::Delegate<void()> finishDraw;

  void VisitFields(platform::FieldVisitor& v) override;

  // Destroys every line (tag "Line"), committed or being drawn, with its segments.
  void ClearAll();
  // Destroys the most recently committed line that still exists (not the one being drawn);
  // false when there is none.
  bool UndoLastLine();

  void OnCreate() override;
  void OnFrame() override;

 private:
  void CreateLine();
  void Hold();
  void Release();
  void AcceptSegment(platform::Vector3 q, platform::Vector3 p);
  void ShowFailedLine(platform::Vector3 q, platform::Vector3 p);
  void DestroyFailedLine();
  // The line being drawn still exists (ClearAll may have taken it).
  bool LineAlive() const;
  // A renderer with the line material glowing in `color`, points in its object's space.
  platform::LineRenderer& AddLineRenderer(platform::SceneObject& o, platform::Color color);

  // Committed lines, oldest first, for undo; destroyed ones are dropped as undo meets them.
  std::vector<platform::Ref<platform::SceneObject>> _committedLines;
};
