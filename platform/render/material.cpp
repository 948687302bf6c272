#include "platform/render/material.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/render/texture.h"

namespace platform {

Material::~Material() = default;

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
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) { std::erase(_keywords, keyword); }

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

void Material::SetColor(std::string_view name, Color value) {
  if (name == "_Color") color = value;
  else if (name == "_EmissionColor") emissionColor = value;
  else _colors.insert_or_assign(std::string(name), value);
}

Color Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  if (name == "_EmissionColor") return emissionColor;
  auto it = _colors.find(name);
  return it == _colors.end() ? Color::Clear() : it->second;
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
  if (name == "_MainTex") mainTexture = texture;
  else _textures.insert_or_assign(std::string(name), texture);
}

Ref<Texture> Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return mainTexture;
  auto it = _textures.find(name);
  return it == _textures.end() ? Ref<Texture>() : it->second;
}

void Material::SetFloat(std::string_view name, float value) { _floats.insert_or_assign(std::string(name), value); }

float Material::GetFloat(std::string_view name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.0f : it->second;
}

namespace {

bool ReadColor(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

}  // namespace

std::unique_ptr<Material> Material::LoadFile(const std::filesystem::path& file,
                                             Texture* (*loadTexture)(std::string_view path)) {
  std::ifstream in(file);
  if (!in) {
    log::Error("Cannot read material " + file.string());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) {
    log::Error("Material " + file.string() + " is not a JSON object");
    return nullptr;
  }
  auto m = std::make_unique<Material>();
  auto bad = [&](std::string_view key) { log::Error("Material " + file.string() + ": bad value for \"" + std::string(key) + "\""); };
  for (const char* key : {"color", "emissionColor"}) {
    if (!j.contains(key)) continue;
    Color c;
    if (ReadColor(j[key], c)) m->SetColor(std::string_view(key) == "color" ? "_Color" : "_EmissionColor", c);
    else bad(key);
  }
  if (j.contains("mainTexture")) {
    if (!j["mainTexture"].is_string()) bad("mainTexture");
    else if (loadTexture) m->mainTexture = loadTexture(j["mainTexture"].get<std::string>());
  }
  if (j.contains("keywords")) {
    if (!j["keywords"].is_array()) bad("keywords");
    else
      for (const auto& k : j["keywords"])
        if (k.is_string()) m->EnableKeyword(k.get<std::string>());
        else bad("keywords");
  }
  if (j.contains("floats")) {
    if (!j["floats"].is_object()) bad("floats");
    else
      for (const auto& [name, v] : j["floats"].items())
        if (v.is_number()) m->SetFloat(name, v.get<float>());
        else bad("floats." + name);
  }
  return m;
}

}  // namespace platform
