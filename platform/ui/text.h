#pragma once
// A text label: one font (DejaVu Sans, regular or bold), a size in canvas units, a colour and
// one of nine alignments inside its rectangle (the TextAnchor of the 3D text). Lines break at
// "\n" (and, with `wrap`, between words that would pass the rectangle's width). Rich-text tags
// (<color=...>, <b>, <i>, <size=...> and their closing tags) are left out of what is shown. The
// text is rasterised at about the size it appears on screen and kept until the text, the style
// or that size changes.

#include "platform/render/text_mesh.h"
#include "platform/ui/graphic.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Text : public Graphic {
  SL_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  bool bold = false;
  bool richText = true;
  bool wrap = false;

  // The width / height the text needs at its font size without wrapping, in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  // The text as shown: rich-text tags removed when `richText` is on.
  std::string displayedText() const;

  Text();
  ~Text() override;
  void PopulateMesh(UiMesh& mesh) const override;
  const Texture* meshTexture() const override { return _raster.get(); }
  void VisitFields(FieldVisitor& v) override;

 private:
  struct Measure {
    std::string text;
    int fontSize = -1;
    bool bold = false;
    bool richText = true;
    float width = 0, height = 0;
  };
  const Measure& Measured() const;
  // Makes the raster for `pointSize` pixels per em, lines wrapped at `wrapPixels` (0: only at
  // "\n") when something changed; false when there is nothing to draw.
  bool Rasterize(int pointSize, int wrapPixels) const;

  mutable Measure _measure;
  // The raster and what it shows.
  mutable std::unique_ptr<Texture> _raster;
  mutable std::string _rasterSource;  // `text` as it was
  mutable bool _rasterRich = true;
  mutable int _rasterPoint = 0;
  mutable int _rasterWrap = 0;
  mutable int _rasterColumn = 0;
  mutable bool _rasterBold = false;
};

// `text` without the rich-text tags named above (other text in angle brackets stays).
std::string StripRichText(std::string_view text);

}  // namespace platform
