#pragma once
// The order in which canvases and their graphics are drawn, shared by drawing and ray casts.
// Platform-internal. (`platform::Canvas` is spelt out: the render module has a detail::Canvas.)

#include "platform/scene/engine.h"

#include <vector>

namespace platform {
class Canvas;
class Graphic;
}  // namespace platform

namespace platform::detail {

// The active root canvases of `engine` in drawing order (ascending sorting order, ties in the
// order they became active), each laid out for the current screen first.
void RootCanvasesInDrawOrder(Engine& engine, std::vector<platform::Canvas*>& out);

// The drawable graphics under `canvas` in drawing order: depth first, siblings in order; only
// active objects and enabled graphics.
void GraphicsInDrawOrder(const platform::Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace platform::detail
