/*
 * Asks fontconfig for the font file nearest to DejaVu Sans in the wanted weight.
 */
#include "platform/render/detail/font_files.h"

#include <fontconfig/fontconfig.h>

namespace platform::detail {

std::string FindFontFile(bool bold) {
  std::string path;
  if (!FcInit()) return path;
  FcPattern* pat = FcNameParse(
      reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book"));
  if (!pat) return path;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  // Matching takes the closest font, so without DejaVu Sans this can be another family.
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to `match`, so it is copied before that is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

}  // namespace platform::detail
