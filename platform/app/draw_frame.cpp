/*
 * Hands the frame to the scene renderer when there is a camera, and otherwise clears the output
 * and prints the frame number as text. Both paths draw on the renderer passed in and leave
 * presenting to the caller.
 */
#include "platform/app/detail/draw_frame.h"

#include "platform/render/camera.h"
#include "platform/render/detail/font.h"
#include "platform/render/detail/frame.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

namespace platform::app {
namespace {

constexpr SDL_Color kClear{24, 38, 52, 255};  // dark blue-grey behind everything
constexpr SDL_Color kText{236, 240, 241, 255};

// Draws nothing when the font, surface or texture cannot be made. The surface and texture live for
// this call alone and are released here; the font is not.
void DrawText(SDL_Renderer* renderer, const std::string& text, int x, int y, int pointSize) {
  TTF_Font* font = detail::DefaultFont(pointSize);
  if (!font) return;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), kText);
  if (!surface) return;
  if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) {
    SDL_Rect dst{x, y, surface->w, surface->h};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(surface);
}

}  // namespace

void DrawFrame(SDL_Renderer* renderer, Engine& engine) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  static thread_local std::vector<Camera*> cameras;  // kept between frames: no allocation per frame
  cameras.clear();
  Camera::GetAllCameras(cameras);
  if (!cameras.empty()) {
    render::DrawFrame(renderer, width, height);
    return;
  }
  // A scene without a camera still shows that the frame loop runs.
  SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
  SDL_RenderClear(renderer);
  const Vector2 size = engine.screenSize();
  // One twenty-fifth of the screen width, at least 10: a width of 1280 gives 51, and 200 gives 10
  // instead of 8.
  const int pointSize = static_cast<int>(size.x / 25) > 10 ? static_cast<int>(size.x / 25) : 10;
  DrawText(renderer, "frame " + std::to_string(engine.clock().frameCount), pointSize, pointSize, pointSize);
}

}  // namespace platform::app
