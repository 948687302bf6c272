#pragma once
// A PNG read back as RGBA pixels, to check what a screenshot shows.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sltest {

class PngPixels {
 public:
  // Reads `file`; false (with `error()`) when it cannot be read.
  bool Load(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
      _error = IMG_GetError();
      return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
      _error = SDL_GetError();
      return false;
    }
    width = rgba->w;
    height = rgba->h;
    _pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      std::copy(row, row + width * 4, _pixels.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
  }
  // Red, green and blue (0..255) at a pixel, origin top left.
  std::array<int, 3> At(int x, int y) const {
    const uint8_t* p =
        _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
  }
  const std::string& error() const { return _error; }

  int width = 0;
  int height = 0;

 private:
  std::vector<uint8_t> _pixels;
  std::string _error;
};

}  // namespace sltest
