/*
 * Stores a material's look and loads it from JSON. The named setters and getters send the built-in
 * names to the public fields and the rest to maps, so a value has one home however it is reached.
 * LoadFile parses the text, then runs VisitFields with a JSON reader, which asks AssetResolver for
 * the texture the file names.
 */
#include "platform/render/material.h"

#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/res/text_asset.h"
#include "platform/scene/field_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <typeindex>

namespace platform {

Material::~Material() = default;

// Copies member by member into a fresh material, so a member added to the class must be added here
// too, or clones keep its default.
std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->mainTexture = mainTexture;
  copy->color = color;
  copy->emissionColor = emissionColor;
  copy->_keywords = _keywords;
  copy->_colors = _colors;
  copy->_textures = _textures;
  copy->_floats = _floats;
  return copy;
}

void Material::EnableKeyword(std::string_view keyword) {
  // The test keeps a keyword from being listed twice.
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) { std::erase(_keywords, keyword); }

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

void Material::SetColor(std::string_view name, Color value) {
  if (name == "_Color")
    color = value;
  else if (name == "_EmissionColor")
    emissionColor = value;
  else
    _colors.insert_or_assign(std::string(name), value);
}

Color Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  if (name == "_EmissionColor") return emissionColor;
  auto it = _colors.find(name);
  // An unknown name gives a clear colour and adds no entry to the map.
  return it == _colors.end() ? Color::Clear() : it->second;
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
  if (name == "_MainTex")
    mainTexture = texture;
  else
    _textures.insert_or_assign(std::string(name), texture);
}

Ref<Texture> Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return mainTexture;
  auto it = _textures.find(name);
  return it == _textures.end() ? Ref<Texture>() : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  _floats.insert_or_assign(std::string(name), value);
}

float Material::GetFloat(std::string_view name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

void Material::VisitFields(FieldVisitor& v) {
  v("color", color);
  v("emissionColor", emissionColor);
  v("mainTexture", mainTexture);
  v("keywords", _keywords);
  // Passes a reference to the map entry itself, so a visitor that writes changes what
  // GetFloat("_Cutoff") returns.
  v("cutoff", _floats["_Cutoff"]);
}

namespace {

// Material files refer to nothing but assets, by resource path.
class AssetResolver : public RefResolver {
 public:
  Object* Resolve(const nlohmann::json& value, const RefSlot& slot, std::string& error) override {
    if (slot.kind != RefKind::kAsset || !value.is_string()) {
      error = "expected a resource path, got " + value.dump();
      return nullptr;
    }
    // The field's type goes along with the path because one path can serve several asset types, as
    // an image does for sprites and textures.
    Asset* asset = Resources::Load(value.get<std::string>(), std::type_index(*slot.type));
    if (!asset) error = "no asset of the field's type at \"" + value.get<std::string>() + "\"";
    return asset;
  }
};

}  // namespace

std::unique_ptr<Material> Material::LoadFile(const std::filesystem::path& file) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    log::Error("Cannot read material " + file.string());
    return nullptr;
  }
  // With exceptions turned off, malformed text yields a discarded value, which is not an object,
  // so the one check below catches both bad syntax and a wrong top-level type.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    log::Error(file.string() + ": a material is a JSON object");
    return nullptr;
  }
  auto m = std::make_unique<Material>();
  AssetResolver assets;
  JsonFieldReader reader(j, file.string(), "material", &assets);
  m->VisitFields(reader);
  // Has to follow VisitFields: before it, no key has been read yet.
  reader.ReportUnread({});
  return m;
}

}  // namespace platform
