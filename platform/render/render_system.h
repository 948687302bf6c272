#pragma once
// The rendering module's entry points for the rest of the engine. Drawing a frame through SDL is
// in detail/frame.h (the app calls it); this header needs no SDL.

#include "platform/render/fwd.h"

#include <memory>

namespace platform::render {

// Registers the component types of the module with the component registry and the asset loaders
// of sprites (.svg, .png), textures (.svg, .png) and materials (.json) with Resources. Idempotent.
void RegisterRenderComponents();

// Renders the current engine's frame in software at width x height (the headless screenshot);
// nullptr when SDL cannot make the surface.
std::unique_ptr<Texture> CaptureFrame(int width, int height);

}  // namespace platform::render
