#include "platform/render/renderer.h"

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Never destroyed: renderers owned by a long-lived engine may go after other statics at exit.
std::vector<Renderer*>& Active() {
  static auto* active = new std::vector<Renderer*>();
  return *active;
}

uint64_t g_nextSerial = 0;
size_t g_existing = 0;  // renderers built and not yet destroyed: the most that can be active

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The active list keeps room for every renderer that exists, so that activating one (a pooled
// particle's sprite) never grows it in a frame; the room grows with building, by doubling.
Renderer::Renderer() {
  auto& list = Active();
  if (++g_existing > list.capacity()) list.reserve(std::max<size_t>(2 * list.capacity(), g_existing));
}

Renderer::~Renderer() {
  --g_existing;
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
  // Alpha-tested: the texture only says where; the colour is the tint. Over a coverage texture (a
  // liquid display, one tint per texture) a tint that is the same on every vertex is baked into
  // the view, which then draws without modulation. Sprites that share a texture keep sharing its
  // one white view.
  const bool alphaTest = m && texture && m->IsKeywordEnabled(Material::kAlphaTest);
  const Texture* source = texture;
  const float cutoff = m ? math::Clamp01(m->GetFloat("_Cutoff")) : 0.5f;
  bool baked = false;
  Color tint = Color::White();
  if (alphaTest) {
    tint = canvas.vertices.empty() ? Color::White() : canvas.vertices[0].color;
    baked = source->pixels().tiles.valid() &&
            std::all_of(canvas.vertices.begin(), canvas.vertices.end(),
                        [&](const detail::Vertex& v) { return v.color == tint; });
    if (baked)
      for (detail::Vertex& v : canvas.vertices) v.color = Color::White();
    texture = &detail::AlphaView(*source, cutoff, baked ? tint : Color::White());
  }
  canvas.DrawTriangles(texture, canvas.vertices, canvas.indices, detail::Blend::kAlpha);
  if (m && canvas.keepsColor() && m->IsKeywordEnabled(Material::kEmission)) {
    const Color e = m->emissionColor;
    if (e.r > 0 || e.g > 0 || e.b > 0) {
      // Emission glows where the surface is, whatever the texture's own colour.
      if (texture) texture = &detail::AlphaView(*source, alphaTest ? cutoff : -1);
      for (detail::Vertex& v : canvas.vertices) v.color = {e.r, e.g, e.b, baked ? tint.a : v.color.a};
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

bool AddQuad(Canvas& canvas, const CameraProjection& view, const Vector3 (&corners)[4], Color color, float u0,
             float v0, float u1, float v1) {
  float depth[4];
  Vertex q[4];
  for (int i = 0; i < 4; ++i)
    if (!ProjectPoint(view, corners[i], q[i].x, q[i].y, depth[i])) return false;
  // Textures are interpolated linearly in screen space. Under perspective that bends a quad that
  // recedes (a floor, a tilted sign) along its diagonal, so such a quad is cut into a grid whose
  // cells are small enough for the error not to show.
  int n = 1;
  if (!view.orthographic) {
    const float near = std::min({depth[0], depth[1], depth[2], depth[3]});
    const float far = std::max({depth[0], depth[1], depth[2], depth[3]});
    n = std::clamp(int(std::ceil((far / near - 1) * 10)), 1, 8);
  }
  const int base = int(canvas.vertices.size());
  for (int j = 0; j <= n; ++j) {
    const float fy = float(j) / float(n);
    const Vector3 leftEdge = Vector3::Lerp(corners[0], corners[3], fy),
                  rightEdge = Vector3::Lerp(corners[1], corners[2], fy);
    for (int i = 0; i <= n; ++i) {
      const float fx = float(i) / float(n);
      Vertex v;
      if (n == 1) {
        v = q[j == 0 ? (i == 0 ? 0 : 1) : (i == 0 ? 3 : 2)];
      } else {
        float d;
        ProjectPoint(view, Vector3::Lerp(leftEdge, rightEdge, fx), v.x, v.y, d);
      }
      v.color = color;
      v.u = math::Lerp(u0, u1, fx);
      v.v = math::Lerp(v0, v1, fy);
      canvas.vertices.push_back(v);
    }
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = base + j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      for (int k : {a, b, c, a, c, d}) canvas.indices.push_back(k);
    }
  return true;
}

}  // namespace detail
}  // namespace platform
