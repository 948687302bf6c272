#include "platform/render/detail/font.h"

#include "platform/log/log.h"
#include "platform/render/detail/font_files.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace platform::detail {
namespace {

// Never destroyed: fonts stay open for the run (CloseFonts closes them before TTF_Quit).
std::map<std::pair<int, bool>, TTF_Font*>& Cache() {
  static auto* cache = new std::map<std::pair<int, bool>, TTF_Font*>();
  return *cache;
}

// The bytes of a font file, read once and kept for the run: every size opens from memory, so a
// new size reads nothing from the disk, and neither does each new glyph (FreeType reads a glyph's
// outline as it first renders it; from a file that is a seek and a read per glyph, about twice
// the cost of rendering a text's glyphs from memory). Empty when the file cannot be read.
const std::vector<char>& FileBytes(const std::string& path) {
  static auto* files = new std::map<std::string, std::vector<char>>();
  if (auto it = files->find(path); it != files->end()) return it->second;
  std::vector<char> bytes;
  if (std::ifstream in(path, std::ios::binary | std::ios::ate); in) {
    bytes.resize(size_t(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) bytes.clear();
  }
  return (*files)[path] = std::move(bytes);
}

TTF_Font* OpenAt(const std::string& path, int pointSize) {
  if (path.empty()) return nullptr;
  const std::vector<char>& bytes = FileBytes(path);
  if (bytes.empty()) return nullptr;
  // The memory outlives every font: the files are never dropped.
  return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, pointSize);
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
  TTF_Font* font = OpenAt(path, pointSize);
  if (!font) {
    static bool reported = false;
    if (!reported) log::Error("No usable font (install fonts-dejavu-core): " + path);
    reported = true;
  }
  return cache[key] = font;
}

namespace {

// What is left to prepare ahead: sizes in the order asked, the regular weight before the bold.
struct AheadQueue {
  std::vector<std::pair<int, bool>> sizes;
  size_t next = 0;
  // What the last size took: the next one is not started unless as much fits before the deadline.
  std::chrono::steady_clock::duration last{};
};

AheadQueue& Ahead() {
  static auto* queue = new AheadQueue();
  return *queue;
}

// The characters most texts are made of: SDL_ttf keeps each rendered glyph with its font.
constexpr const char* kCommonGlyphs =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

void PrepareFontsAhead(int minPointSize, int maxPointSize) {
  AheadQueue& queue = Ahead();
  for (bool bold : {false, true})
    for (int size = std::max(1, minPointSize); size <= maxPointSize; ++size) {
      const auto key = std::make_pair(size, bold);
      if (std::find(queue.sizes.begin(), queue.sizes.end(), key) == queue.sizes.end())
        queue.sizes.push_back(key);
    }
}

bool PrepareSomeFontsAhead(std::chrono::steady_clock::time_point until) {
  AheadQueue& queue = Ahead();
  for (auto now = std::chrono::steady_clock::now();
       queue.next < queue.sizes.size() && now + queue.last < until;) {
    const auto [size, bold] = queue.sizes[queue.next++];
    // Blended is what RasterText renders: the glyphs kept are the ones it takes.
    if (TTF_Font* font = DefaultFont(size, bold))
      SDL_FreeSurface(TTF_RenderUTF8_Blended(font, kCommonGlyphs, SDL_Color{255, 255, 255, 255}));
    const auto began = now;
    now = std::chrono::steady_clock::now();
    queue.last = now - began;
  }
  return queue.next < queue.sizes.size();
}

void ReadFontFilesAhead() {
  for (const std::string* path : {&DefaultFontPath(), &BoldFontPath()})
    if (!path->empty()) (void)FileBytes(*path);
}

void CloseFonts() {
  for (auto& [key, font] : Cache())
    if (font) TTF_CloseFont(font);
  Cache().clear();
}

}  // namespace platform::detail
