#include "platform/app/window.h"

#include "platform/app/detail/draw_frame.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/detail/frame.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::app {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Impl() {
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
// a part of a frame at 60 a second that the loading scene leaves idle.
constexpr std::chrono::microseconds kUploadAheadBudget{4000};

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

void Window::Present(Engine& engine) {
  // Draw in window pixels (the ones pointer positions use) whatever the output's pixel density.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(_impl->renderer, &outW, &outH);
  const Vector2 s = size();
  if (s.x > 0 && s.y > 0) SDL_RenderSetScale(_impl->renderer, outW / s.x, outH / s.y);
  DrawFrame(_impl->renderer, engine);
  platform::detail::UploadSomeAhead(_impl->renderer, kUploadAheadBudget);
  SDL_RenderPresent(_impl->renderer);
}

}  // namespace platform::app
