/*
 * Draws text as a textured quad whose raster follows its size on screen. A draw estimates the
 * height of a line in pixels, rounds it to a ladder size and has Prepare reuse or remake the
 * raster. The raster's pixels are then scaled back to world units, so its resolution affects
 * sharpness and hardly the size.
 */
#include "platform/render/text_mesh.h"

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/render/detail/text_raster.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Raster sizes are taken from a short ladder, so that a text that grows or shrinks slowly on screen
// is not rasterised again every frame.
int RasterPointSize(float pixelsOnScreen) {
  // Ascending, so the first entry that fits is the smallest: 20 pixels gives 24. Anything above
  // 192 uses 192 and is stretched.
  static constexpr int kLadder[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
  for (int p : kLadder)
    if (float(p) >= pixelsOnScreen) return p;
  return kLadder[std::size(kLadder) - 1];
}

}  // namespace

TextMesh::TextMesh() = default;
TextMesh::~TextMesh() = default;

void TextMesh::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v("text", text);
  v("fontSize", fontSize);
  v("characterSize", characterSize);
  v("color", color);
  v("anchor", anchor);
  v("alignment", alignment);
  v("bold", bold);
}

float TextMesh::lineHeight() const {
  // With the default fields this is 1 * 13 * 0.1 = 1.3 units.
  return characterSize * float(fontSize > 0 ? fontSize : kDefaultFontSize) * 0.1f;
}

bool TextMesh::Prepare(int pointSize) {
  if (text.empty()) {
    _raster.reset();
    _rasterText.clear();
    _blockSize = {};
    return false;
  }
  // The inputs that shape the raster are compared here; colour and anchor are not, as they are
  // applied to the quad. A failed raster leaves `_raster` null, so the next draw tries again.
  if (_raster && _rasterText == text && _rasterPoint == pointSize && _rasterAlignment == alignment &&
      _rasterBold == bold)
    return true;
  const detail::TextAlign align = alignment == TextAlignment::kCenter  ? detail::TextAlign::kCenter
                                  : alignment == TextAlignment::kRight ? detail::TextAlign::kRight
                                                                       : detail::TextAlign::kLeft;
  SDL_Surface* surface = detail::RasterText(text, pointSize, align, bold);
  _rasterText = text;
  _rasterPoint = pointSize;
  _rasterAlignment = alignment;
  _rasterBold = bold;
  _raster = surface ? detail::TextureFromSurface(surface) : nullptr;
  _rasterLineHeight = float(detail::TextLineHeight(pointSize, bold));
  return _raster != nullptr && _rasterLineHeight > 0;
}

void TextMesh::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  if (text.empty() || color.a <= 0) return;
  const Transform& t = transform();
  const float line = lineHeight();
  const float depth = view.WorldToScreen(t.position()).z;
  const float onScreen = line * std::fabs(t.lossyScale().y) * view.PixelsPerUnit(depth);
  if (!Prepare(RasterPointSize(onScreen))) return;

  const float unitsPerPixel = line / _rasterLineHeight;
  const float w = float(_raster->width()) * unitsPerPixel, h = float(_raster->height()) * unitsPerPixel;
  _blockSize = {w, h};
  // Anchors count row by row in threes: the remainder is the column, the quotient the row.
  // kMiddleRight is 5, so column 2 and row 1: left is -w and top is h / 2.
  const int a = static_cast<int>(anchor);
  const float left = (a % 3 == 0) ? 0 : (a % 3 == 1) ? -w / 2 : -w;
  const float top = (a / 3 == 0) ? 0 : (a / 3 == 1) ? h / 2 : h;
  const Vector3 corners[4] = {t.TransformPoint({left, top, 0}), t.TransformPoint({left + w, top, 0}),
                              t.TransformPoint({left + w, top - h, 0}), t.TransformPoint({left, top - h, 0})};
  canvas.vertices.clear();
  canvas.indices.clear();
  if (!detail::AddQuad(canvas, view, corners, color, 0, 0, 1, 1)) return;
  Submit(canvas, _raster.get());
}

}  // namespace platform
