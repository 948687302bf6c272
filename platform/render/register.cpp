// Registration of the module's asset loaders (and, once the component registry exists, of its
// component types). Kept apart from drawing so that a program that only draws does not need the
// resource store.

#include <string>

#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/res/asset.h"

namespace platform::render {

void RegisterRenderComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<Sprite>({".svg", ".png"}, [](const std::filesystem::path& file, std::string_view) {
    return std::unique_ptr<Asset>(Sprite::LoadFile(file));
  });
  Resources::RegisterLoader<Texture>({".svg", ".png"}, [](const std::filesystem::path& file, std::string_view) {
    const float scale = file.extension() == ".svg" ? Sprite::SvgRasterPixelsPerUnit() / Sprite::kSvgPixelsPerUnit : 1;
    return std::unique_ptr<Asset>(LoadTextureFile(file, scale));
  });
  Resources::RegisterLoader<Material>({".json"}, [](const std::filesystem::path& file, std::string_view) {
    return std::unique_ptr<Asset>(
        Material::LoadFile(file, [](std::string_view path) { return Resources::Load<Texture>(path); }));
  });
}

}  // namespace platform::render
