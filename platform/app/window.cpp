#include "platform/app/window.h"

#include "platform/app/detail/draw_frame.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/detail/font.h"
#include "platform/render/detail/frame.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::app {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Impl() {
    Sprite::SetSvgRasterPixelLimit(0);
    if (renderer) {
      render::ForgetRenderer(renderer);
      SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// What a frame may spend on uploading images ahead of their first draw, after drawing itself:
// a part of a frame at 60 a second that the loading scene leaves idle; less in a frame that has
// already spent more than kFrameBudget less that, and nothing once the frame took it all.
constexpr std::chrono::microseconds kUploadAheadBudget{4000};
constexpr std::chrono::microseconds kFrameBudget{16000};

// A size scaled down (keeping its shape) to fit the display's usable area: the default, or a
// phone's own size such as 1080 x 2400 on a smaller monitor. The game lays itself out for the
// window's shape, so a scaled-down phone shows what the phone would.
WindowSize FitToDisplay(WindowSize size) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
  double scale = std::min({1.0, 0.9 * usable.w / size.width, 0.9 * usable.h / size.height});
  size.width = std::max(AppOptions::kMinWindowSide, static_cast<int>(size.width * scale));
  size.height = std::max(AppOptions::kMinWindowSide, static_cast<int>(size.height * scale));
  return size;
}

// The most pixels an image is rasterised with for a window of `renderer`: twice the display's
// usable area in the renderer's pixels, the largest the window can be shown at. A picture drawn
// over the whole window needs no more than the window's; twice that keeps the display's
// resolution for art that reaches well past the screen's edges (the dispenser's surround is
// nearly three screens high), and art drawn smaller than the screen is not touched. 0 (no limit)
// when the display cannot say.
int64_t RasterPixelLimit(SDL_Window* window, SDL_Renderer* renderer) {
  SDL_Rect usable;
  int w = 0, h = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0 || usable.w <= 0 ||
      usable.h <= 0 || w <= 0 || h <= 0 || SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0)
    return 0;
  const double density = std::max(double(outW) / w, double(outH) / h);
  return int64_t(2 * double(usable.w) * double(usable.h) * density * density);
}

// The first present, and the first draw of a blended texture, set up what every later one needs
// (Mesa's software GL compiles its pipeline then: about 20 ms), and the first text looks up its
// font files and reads them. Done as the window opens, black, so that the game's first frame does not pay for
// it.
void WarmUp(SDL_Renderer* renderer) {
  detail::ReadFontFilesAhead();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // What a frame draws with (render_system.cpp, canvas.cpp): a camera's clear, solid and
  // textured triangles blended, all clipped; nothing is seen of it, all of it at zero alpha.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderSetClipRect(renderer, &all);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer, &all);
  const SDL_Vertex vertices[3] = {{{0, 0}, {255, 255, 255, 0}, {0, 0}},
                                  {{float(w), 0}, {255, 255, 255, 0}, {1, 0}},
                                  {{0, float(h)}, {255, 255, 255, 0}, {0, 1}}};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, vertices, 3, nullptr, 0);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 1, 1);
  if (texture) {
    const Uint32 clear = 0;
    SDL_UpdateTexture(texture, nullptr, &clear, 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_RenderGeometry(renderer, texture, vertices, 3, nullptr, 0);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderPresent(renderer);
  if (texture) SDL_DestroyTexture(texture);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

// The game's texts are drawn at about 1/90 to 1/24 of the window's height in pixels (its canvases
// scale with the height): the fonts of those sizes are prepared in the time frames leave idle, most
// of it while the loading scene shows, so that the first texts of the next scene render from
// fonts already open and glyphs already rendered. Only a window does it; nothing the game sees
// depends on it.
void PrepareTextSizesAhead(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || h <= 0) return;
  detail::PrepareFontsAhead(h / 90, (h + 23) / 24);
}

// The video drivers that can show a window here. Left to itself SDL would fall back to its
// offscreen driver, which "opens" a window nobody sees; a driver asked for in SDL_VIDEODRIVER is
// used as asked.
std::string DisplayDrivers() {
  if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) return asked;
  std::string drivers;
  auto add = [&](const char* name) {
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  };
  if (const char* x = std::getenv("DISPLAY"); x && *x) add("x11");
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) add("wayland");
  std::error_code ec;
  if (std::filesystem::exists("/dev/dri/card0", ec)) add("KMSDRM");
  return drivers;
}

}  // namespace

std::unique_ptr<Window> Window::Open(std::optional<WindowSize> size, std::string* error) {
  const std::string drivers = DisplayDrivers();
  if (drivers.empty()) {
    *error = "DISPLAY and WAYLAND_DISPLAY are not set";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  w->_impl = std::make_unique<Impl>();
  const WindowSize s = FitToDisplay(size ? *size : Window::kDefaultSize);
  if (size && (s.width != size->width || s.height != size->height))
    log::Info("The window of " + std::to_string(size->width) + "x" + std::to_string(size->height) +
              " is shown at " + std::to_string(s.width) + "x" + std::to_string(s.height) +
              " to fit the display");
  w->_impl->window = SDL_CreateWindow("Sodaline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                      s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->_impl->window) {
    *error = SDL_GetError();
    return nullptr;
  }
  // No smaller than a screen size a run takes (--window), so that a recording of it plays back.
  SDL_SetWindowMinimumSize(w->_impl->window, AppOptions::kMinWindowSide, AppOptions::kMinWindowSide);
  w->_impl->renderer = SDL_CreateRenderer(w->_impl->window, -1, SDL_RENDERER_ACCELERATED);
  if (!w->_impl->renderer)
    w->_impl->renderer = SDL_CreateRenderer(w->_impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->_impl->renderer) {
    *error = SDL_GetError();
    return nullptr;
  }
  Sprite::SetSvgRasterPixelLimit(RasterPixelLimit(w->_impl->window, w->_impl->renderer));
  WarmUp(w->_impl->renderer);
  PrepareTextSizesAhead(w->_impl->renderer);
  return w;
}

Window::~Window() = default;

bool Window::PumpEvents(InputState& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.QueuePointer(
              e.type == SDL_MOUSEBUTTONDOWN ? InputState::PointerEvent::kDown : InputState::PointerEvent::kUp,
              {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        input.QueuePointer(InputState::PointerEvent::kMove,
                           {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // SDL's key names ("A", "Space", "Escape", "F1") are the names KeyFromName reads.
        if (!e.key.repeat)
          input.QueueKey(KeyFromName(SDL_GetKeyName(e.key.keysym.sym)), e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
  return open;
}

Vector2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_impl->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Present(Engine& engine, double spentSeconds) {
  const auto began = std::chrono::steady_clock::now();
  // Draw in window pixels (the ones pointer positions use) whatever the output's pixel density.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(_impl->renderer, &outW, &outH);
  const Vector2 s = size();
  if (s.x > 0 && s.y > 0) SDL_RenderSetScale(_impl->renderer, outW / s.x, outH / s.y);
  DrawFrame(_impl->renderer, engine);
  const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::duration<double>(spentSeconds) + (std::chrono::steady_clock::now() - began));
  const auto budget = std::min(kUploadAheadBudget, kFrameBudget - spent);
  if (budget.count() > 0) {
    // Fonts are prepared ahead in what the uploads leave of the same budget.
    const auto until = std::chrono::steady_clock::now() + budget;
    platform::detail::UploadSomeAhead(_impl->renderer, budget);
    platform::detail::PrepareSomeFontsAhead(until);
  }
  SDL_RenderPresent(_impl->renderer);
}

}  // namespace platform::app
