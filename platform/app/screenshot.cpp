/*
 * Renders the engine's current frame off screen and saves it as a PNG. The name is checked first,
 * then DrawFrame draws through a software renderer into a surface, whose pixels go to a temporary
 * file that is renamed into place. Each failure fills the caller's error text and returns false.
 */
#include "platform/app/screenshot.h"

#include "platform/app/detail/draw_frame.h"
#include "platform/render/detail/frame.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cctype>
#include <cmath>
#include <system_error>

namespace platform::app {

bool HasPngExtension(std::string_view file) {
  // Keeps the substr below in range and also refuses a bare ".png", which has no name before the
  // dot.
  if (file.size() < 5) return false;
  std::string_view ext = file.substr(file.size() - 4);
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'g';
}

bool WriteScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error) {
  if (!HasPngExtension(file.string())) {
    *error = "screenshot: expected a file name ending in .png, got '" + file.string() + "'";
    return false;
  }
  const int w = static_cast<int>(std::lround(engine.screenSize().x));
  const int h = static_cast<int>(std::lround(engine.screenSize().y));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    *error = std::string("screenshot: cannot make a software renderer: ") + SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  DrawFrame(renderer, engine);
  // Flushes the draw commands the renderer has queued, so that the surface holds the whole picture
  // before it is saved.
  SDL_RenderPresent(renderer);

  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::string partial = file.string() + ".tmp";
  bool ok = IMG_SavePNG(surface, partial.c_str()) == 0;
  if (!ok) *error = "screenshot: cannot write '" + file.string() + "': " + SDL_GetError();
  // The renderer is forgotten while it still exists, and destroyed before the surface it draws
  // into.
  render::ForgetRenderer(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  if (ok) {
    std::filesystem::rename(partial, file, ec);
    if (ec) {
      *error = "screenshot: cannot write '" + file.string() + "': " + ec.message();
      ok = false;
    }
  }
  if (!ok) std::filesystem::remove(partial, ec);
  return ok;
}

}  // namespace platform::app
