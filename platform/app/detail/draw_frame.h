#pragma once
// The one place where a frame is drawn: on the window's renderer each frame, and on a software
// renderer for screenshots. The scene renderer plugs in here. Platform-internal (SDL types).

struct SDL_Renderer;

namespace platform {
class Engine;
}

namespace platform::app {

// Draws the engine's current frame on `renderer`, whose output is the engine's screen size.
void DrawFrame(SDL_Renderer* renderer, Engine& engine);

}  // namespace platform::app
