#pragma once
// Drawing one frame of the current engine through an SDL renderer: the window's renderer each
// frame, or a software renderer on a surface for headless screenshots. Platform-internal: the app
// and the UI canvas use it.

#include "platform/core/delegate.h"

#include <SDL2/SDL.h>

namespace platform::render {

// What the overlay drawn after the cameras (the UI canvas) draws on.
struct FrameContext {
  SDL_Renderer* renderer = nullptr;
  int width = 0, height = 0;  // output pixels
};

// Clears the output to black, draws the current engine's cameras in order (render-texture cameras
// first, then the screen cameras; each group by depth), then calls the after-cameras hook. Does
// not present. The output
// should have the aspect of the engine's screenSize(), which input and the cameras' screen <->
// world conversions use; its pixel count may differ (the picture is scaled).
void DrawFrame(SDL_Renderer* renderer, int width, int height);

// Called after the cameras of every DrawFrame, to draw on top of the world.
Delegate<void(FrameContext&)>& AfterCameras();

// Renders the current engine's frame with the software renderer into a new ARGB8888 surface of
// width x height (the caller frees it); nullptr when SDL cannot make one.
SDL_Surface* RenderFrameToSurface(int width, int height);

// Drops what was uploaded for `renderer`; call before destroying a renderer DrawFrame used.
void ForgetRenderer(SDL_Renderer* renderer);

}  // namespace platform::render
