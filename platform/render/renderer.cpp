#include "platform/render/renderer.h"

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace platform {
namespace {

std::vector<Renderer*>& Active() {
  static std::vector<Renderer*> active;
  return active;
}

uint64_t g_nextSerial = 0;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (_activeIndex >= 0) OnDeactivate();
}

Material& Renderer::material() {
  if (!_ownMaterial) _ownMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_unique<Material>();
  return *_ownMaterial;
}

const Material* Renderer::activeMaterial() const {
  if (_ownMaterial) return _ownMaterial.get();
  return sharedMaterial.Get();
}

void Renderer::SetSharedMaterial(Ref<Material> m) {
  sharedMaterial = m;
  _ownMaterial.reset();
}

void Renderer::VisitFields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("material", sharedMaterial);
}

Vector3 Renderer::SortPoint() const { return transform().position(); }

std::span<Renderer* const> Renderer::ActiveRenderers() { return Active(); }

void Renderer::OnActivate() {
  if (_activeIndex >= 0) return;
  _serial = ++g_nextSerial;
  _activeIndex = int(Active().size());
  Active().push_back(this);
}

void Renderer::OnDeactivate() {
  if (_activeIndex < 0) return;
  auto& list = Active();
  Renderer* last = list.back();
  list[size_t(_activeIndex)] = last;
  last->_activeIndex = _activeIndex;
  list.pop_back();
  _activeIndex = -1;
}

void Renderer::Submit(detail::Canvas& canvas, const Texture* texture) {
  const Material* m = activeMaterial();
  if (!texture && m) texture = m->mainTexture.Get();
  if (m && m->color != Color::White())
    for (detail::Vertex& v : canvas.vertices) v.color = Multiply(v.color, m->color);
  // Alpha-tested: the texture only says where; the colour is the tint.
  const bool alphaTest = m && texture && m->IsKeywordEnabled(Material::kAlphaTest);
  if (alphaTest) texture = &detail::AlphaView(*texture, math::Clamp01(m->GetFloat("_Cutoff")));
  canvas.DrawTriangles(texture, canvas.vertices, canvas.indices, detail::Blend::kAlpha);
  if (m && canvas.keepsColor() && m->IsKeywordEnabled(Material::kEmission)) {
    const Color e = m->emissionColor;
    if (e.r > 0 || e.g > 0 || e.b > 0) {
      // Emission glows where the surface is, whatever the texture's own colour.
      if (texture && !alphaTest) texture = &detail::AlphaView(*texture, -1);
      for (detail::Vertex& v : canvas.vertices) v.color = {e.r, e.g, e.b, v.color.a};
      canvas.DrawTriangles(texture, canvas.vertices, canvas.indices, detail::Blend::kAdd);
    }
  }
}

namespace detail {

bool ProjectPoint(const CameraProjection& view, Vector3 world, float& x, float& y, float& depth) {
  Vector3 s = view.WorldToScreen(world);
  x = s.x;
  y = s.y;
  depth = s.z;
  return s.z >= view.nearClip && s.z <= view.farClip;
}

bool AddQuad(Canvas& canvas, const CameraProjection& view, const Vector3 (&corners)[4], Color color, float u0, float v0,
             float u1, float v1) {
  Vertex q[4];
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    float depth;
    if (!ProjectPoint(view, corners[i], q[i].x, q[i].y, depth)) return false;
    q[i].color = color;
    q[i].u = us[i];
    q[i].v = vs[i];
  }
  const int base = int(canvas.vertices.size());
  canvas.vertices.insert(canvas.vertices.end(), q, q + 4);
  for (int i : {0, 1, 2, 0, 2, 3}) canvas.indices.push_back(base + i);
  return true;
}

}  // namespace detail
}  // namespace platform
