#pragma once
// Base of everything a canvas draws (images, texts, and widgets made on top of them): a colour,
// whether pointer ray casts hit it, and the geometry it draws inside its rect transform.
//
// Geometry is built in the rect's local space (canvas units, y up); texture coordinates run from
// (0, 0) at the top left of the texture to (1, 1) at the bottom right.

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

#include <vector>

namespace platform {

class Button;
class Texture;

struct UiVertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<int> indices;  // three per triangle

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Adds a vertex and returns its index.
  int Add(Vector2 position, Color color, Vector2 uv = {});
  void AddTriangle(int a, int b, int c);
  // Adds the rectangle `r` showing the part `uv` of the texture.
  void AddQuad(const Rect& r, Color color, const Rect& uv = {0, 0, 1, 1});
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Pointer ray casts hit it (and so it blocks what lies under it).
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  // The colour drawn: `color` times the tint of a button that has this as its target graphic,
  // its alpha times the canvas groups above (CanvasGroup).
  Color drawColor() const;

  // Fills `mesh` with the geometry to draw (default: the rectangle in the draw colour).
  virtual void PopulateMesh(UiMesh& mesh) const;
  // The texture the mesh's texture coordinates sample; nullptr draws plain colour.
  virtual const Texture* meshTexture() const { return nullptr; }
  // For a point inside the rectangle (local space): whether it hits. Default: everywhere.
  virtual bool HitTestLocal(Vector2 /*local*/) const { return true; }

  // UI elements are laid out by rect transforms: a plain transform is replaced on creation.
  void OnCreate() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class Button;
  Ref<Button> _tinter;
};

}  // namespace platform
