#pragma once
// 3D text: a line or block of text drawn in the transform's local x/y plane. One line is
// `characterSize * fontSize / 10` world units high (font size 0 counts as 13), so the same
// text can be set big by either number. The text is rasterised at about the size it appears on
// screen and kept until the text, the style or that size changes.

#include "platform/render/renderer.h"

#include <memory>
#include <string>

namespace platform {

enum class TextAnchor {
  kUpperLeft = 0,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

enum class TextAlignment { kLeft = 0, kCenter, kRight };

class TextMesh : public Renderer {
  SL_COMPONENT(TextMesh)
 public:
  static constexpr int kDefaultFontSize = 13;

  TextMesh();
  ~TextMesh() override;

  std::string text;
  int fontSize = 0;
  float characterSize = 1;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::kUpperLeft;
  TextAlignment alignment = TextAlignment::kLeft;
  bool bold = false;

  void VisitFields(FieldVisitor& v) override;
  void Draw(detail::Canvas& canvas, const CameraProjection& view) override;

  // Height of one line in world units (before the transform's scale).
  float lineHeight() const;
  // Size of the whole text block in world units, as last rasterised ((0, 0) before the first draw).
  Vector2 blockSize() const { return _blockSize; }

 private:
  // Rasterises the text at `pointSize` when something changed; false when there is nothing to draw.
  bool Prepare(int pointSize);

  std::unique_ptr<Texture> _raster;
  std::string _rasterText;
  int _rasterPoint = 0;
  TextAlignment _rasterAlignment = TextAlignment::kLeft;
  bool _rasterBold = false;
  float _rasterLineHeight = 0;  // pixels
  Vector2 _blockSize;
};

}  // namespace platform
