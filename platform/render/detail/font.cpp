#include "platform/render/detail/font.h"

#include "platform/log/log.h"
#include "platform/render/detail/font_files.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <utility>

namespace platform::detail {
namespace {

// Never destroyed: fonts stay open for the run (CloseFonts closes them before TTF_Quit).
std::map<std::pair<int, bool>, TTF_Font*>& Cache() {
  static auto* cache = new std::map<std::pair<int, bool>, TTF_Font*>();
  return *cache;
}

}  // namespace

const std::string& DefaultFontPath() {
  static const std::string path = FindFontFile(false);
  return path;
}

static const std::string& BoldFontPath() {
  static const std::string path = FindFontFile(true);
  return path;
}

_TTF_Font* DefaultFont(int pointSize, bool bold) {
  if (pointSize < 1) pointSize = 1;
  auto key = std::make_pair(pointSize, bold);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return cache[key] = nullptr;
  }
  const std::string& path = bold && !BoldFontPath().empty() ? BoldFontPath() : DefaultFontPath();
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pointSize);
  if (!font) {
    static bool reported = false;
    if (!reported) log::Error("No usable font (install fonts-dejavu-core): " + path);
    reported = true;
  }
  return cache[key] = font;
}

void CloseFonts() {
  for (auto& [key, font] : Cache())
    if (font) TTF_CloseFont(font);
  Cache().clear();
}

}  // namespace platform::detail
