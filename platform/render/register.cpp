// Registration of the module's component types and asset loaders.

#include "platform/render/camera.h"
#include "platform/render/floating_object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/liquid_container.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"
#include "platform/res/asset.h"
#include "platform/scene/component_registry.h"

#include <string>

namespace platform::render {

// Makes the render components and asset types known to the component registry and to Resources. A
// static flag turns repeated calls into no-ops. Each loader lambda wraps the result of a type's
// own file loader in an Asset pointer.
void RegisterRenderComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<TextMesh>();
  ComponentRegistry::Register<LiquidContainer>();
  ComponentRegistry::Register<FloatingObject>();
  // Sprite and Texture claim the same extensions; the asset type requested from Resources tells
  // them apart.
  Resources::RegisterLoader<Sprite>({".svg", ".png"},
                                    [](const std::filesystem::path& file, std::string_view) {
                                      return std::unique_ptr<Asset>(Sprite::LoadFile(file));
                                    });
  Resources::RegisterLoader<Texture>(
      {".svg", ".png"}, [](const std::filesystem::path& file, std::string_view) {
        // Vector files are rasterised at the ratio of the two densities, so 200 raster pixels over
        // 100 SVG pixels per unit would give scale 2. A PNG already has fixed pixels and stays at
        // 1.
        const float scale =
            file.extension() == ".svg" ? Sprite::SvgRasterPixelsPerUnit() / Sprite::kSvgPixelsPerUnit : 1;
        return std::unique_ptr<Asset>(LoadTextureFile(file, scale));
      });
  Resources::RegisterLoader<Material>({".json"}, [](const std::filesystem::path& file, std::string_view) {
    // A null from LoadFile, for an unreadable file or one that is not a JSON object, is passed on
    // as a null asset.
    return std::unique_ptr<Asset>(Material::LoadFile(file));
  });
}

}  // namespace platform::render
