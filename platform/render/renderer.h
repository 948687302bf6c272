#pragma once
// Base of every component that draws in the world: sprites, lines, quads, 3D text and the cup's
// liquid. A camera draws the active renderers on the layers of its culling mask, sorted by
// `sortingOrder` (lowest first) and then from far to near.
//
// Materials: `sharedMaterial` is the material the renderer names (a material asset, shared);
// `material()` is this renderer's own copy, made from the shared one on first use, so that
// changing it changes this renderer only.

#include "platform/render/fwd.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

struct CameraProjection;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  int sortingOrder = 0;
  Ref<Material> sharedMaterial;

  // This renderer's own material (a copy of the shared one, or a default one).
  Material& material();
  // The material used for drawing: the own copy if there is one, else the shared one (or none).
  const Material* activeMaterial() const;
  void SetSharedMaterial(Ref<Material> material);

  void VisitFields(FieldVisitor& v) override;

  // Appends this renderer's triangles for one camera.
  virtual void Draw(detail::Canvas& canvas, const CameraProjection& view) = 0;
  // The point whose distance from the camera sorts this renderer.
  virtual Vector3 SortPoint() const;

  // Renderers of every engine that are active and enabled (drawing picks the current engine's).
  static std::span<Renderer* const> ActiveRenderers();
  // Activation order, to keep sorting ties stable.
  uint64_t serial() const { return _serial; }

  void OnActivate() final;
  void OnDeactivate() final;

 protected:
  // Applies the active material (texture when `texture` is null, colour, alpha test, emission) and
  // submits the canvas' scratch triangles.
  void Submit(detail::Canvas& canvas, const Texture* texture);

 private:
  std::unique_ptr<Material> _ownMaterial;
  uint64_t _serial = 0;
  int _activeIndex = -1;
};

namespace detail {
// Projects a world point; false when it lies outside the camera's near..far range.
bool ProjectPoint(const CameraProjection& view, Vector3 world, float& x, float& y, float& depth);
// Appends a textured quad (corners in world space, in the order top-left, top-right,
// bottom-right, bottom-left) to the canvas' scratch buffers; false (nothing added) when a
// corner is out of range.
bool AddQuad(Canvas& canvas, const CameraProjection& view, const Vector3 (&corners)[4], Color color, float u0,
             float v0, float u1, float v1);
}  // namespace detail

}  // namespace platform
