#pragma once
// A text label: one font (DejaVu Sans, regular or bold), a size in canvas units, a colour and
// one of nine alignments inside its rectangle. Lines break at "\n" (and, with `wrap`, between
// words that would pass the rectangle's width). Rich-text tags (<color=...>, <b>, <i>, <size=...>
// and their closing tags) are left out of what is shown.

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace platform {

enum class TextAnchor {
  kUpperLeft, kUpperCenter, kUpperRight,
  kMiddleLeft, kMiddleCenter, kMiddleRight,
  kLowerLeft, kLowerCenter, kLowerRight,
};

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

  ~Text() override;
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
  mutable Measure _measure;
};

// `text` without the rich-text tags named above (other text in angle brackets stays).
std::string StripRichText(std::string_view text);

}  // namespace platform
