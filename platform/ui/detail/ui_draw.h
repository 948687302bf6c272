#pragma once
// Drawing the user interface over a frame. Platform-internal: RegisterUiComponents hooks it into
// the render module's after-cameras step, so that the window and headless screenshots show it.

#include <SDL2/SDL.h>

namespace platform::detail {

// Draws every active root canvas of the current engine on `renderer`, whose output is width x
// height pixels: canvases by sorting order, each depth first in sibling order. The layout follows
// the engine's screen size; the output may have another pixel count (the picture is scaled).
void DrawCanvases(SDL_Renderer* renderer, int width, int height);

// Adds DrawCanvases to the after-cameras step once.
void InstallCanvasDrawing();

}  // namespace platform::detail
