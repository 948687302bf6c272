/*
 * Draws the UI as triangles once the cameras are done. InstallCanvasDrawing hooks DrawAfterCameras
 * into the render step, which passes the frame's renderer and size to DrawCanvases. That walks the
 * root canvases and their graphics in drawing order, has each graphic fill a shared mesh, and
 * converts its vertices from local space through world space to output pixels.
 */
#include "platform/render/detail/canvas.h"
#include "platform/render/detail/frame.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/detail/canvas_walk.h"
#include "platform/ui/detail/ui_draw.h"
#include "platform/ui/graphic.h"

#include <cmath>
#include <vector>

namespace platform::detail {
namespace {

// Reused every frame, so that a steady frame does not allocate.
struct Scratch {
  std::vector<platform::Canvas*> canvases;
  std::vector<Graphic*> graphics;
  UiMesh mesh;
  SdlCanvas target;
};

// Created on first use and never destroyed; the buffers keep their capacity between frames.
Scratch& GetScratch() {
  static auto* scratch = new Scratch();
  return *scratch;
}

void DrawAfterCameras(render::FrameContext& frame) {
  DrawCanvases(frame.renderer, frame.width, frame.height);
}

}  // namespace

void DrawCanvases(SDL_Renderer* renderer, int width, int height) {
  if (!renderer || !Engine::HasCurrent() || width <= 0 || height <= 0) return;
  Engine& engine = Engine::Current();
  const Vector2 screen = engine.screenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  // UI world units are screen pixels (y up); the output may be larger or smaller than the screen.
  const float sx = float(width) / screen.x, sy = float(height) / screen.y;
  Scratch& s = GetScratch();
  RootCanvasesInDrawOrder(engine, s.canvases);
  if (s.canvases.empty()) return;
  // Nothing is drawn on the bars around the content area.
  const ScreenArea area = engine.contentArea();
  // Both edges are rounded, not the width: an area from 10.4 to 30.7 spans pixels 10 to 31, while
  // its rounded width of 20 would stop one short.
  const int x0 = int(std::lround(area.x * sx)), y0 = int(std::lround(area.y * sy));
  const int x1 = int(std::lround((area.x + area.width) * sx)),
            y1 = int(std::lround((area.y + area.height) * sy));
  s.target.Begin(renderer, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  for (platform::Canvas* canvas : s.canvases) {
    GraphicsInDrawOrder(*canvas, s.graphics);
    for (Graphic* g : s.graphics) {
      if (!g->transform().IsRect() || g->drawColor().a <= 0) continue;
      // PopulateMesh may append, so the previous graphic's triangles have to go first.
      s.mesh.Clear();
      g->PopulateMesh(s.mesh);
      if (s.mesh.indices.empty()) continue;
      const RectTransform& rt = g->rectTransform();
      s.target.vertices.clear();
      for (const UiVertex& v : s.mesh.vertices) {
        Vector3 w = rt.TransformPoint({v.position.x, v.position.y, 0});
        // Flips y before scaling: with a screen 1000 high and an output of 2000, world y 250 lands
        // at 1500.
        s.target.vertices.push_back({w.x * sx, (screen.y - w.y) * sy, v.color, v.uv.x, v.uv.y});
      }
      s.target.DrawTriangles(g->meshTexture(), s.target.vertices, s.mesh.indices, Blend::kAlpha);
    }
  }
  s.target.End();
}

void InstallCanvasDrawing() {
  // A second hook would draw the whole UI twice per frame and blend translucent graphics twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  render::AfterCameras().Add(&DrawAfterCameras);
}

}  // namespace platform::detail
