#pragma once
// Materials: how a renderer's surface looks. A material carries a main texture, a colour, an
// emission colour and keywords; properties are also reachable by the names the game's data uses
// ("_MainTex", "_Color", "_EmissionColor", "_Cutoff").
//
// Shading is unlit: colour = texture x material colour x the renderer's own colour, plus the
// emission colour when the "_EMISSION" keyword is on. With "_ALPHATEST_ON" the texture's alpha is
// cut at "_Cutoff" (default 0.5) through a narrow ramp and the colour comes from the tint: a soft
// coverage field becomes one surface with a clean edge.
//
// A material is an asset (loaded from a .json file, shared by the renderers that name it) or a
// value a renderer owns (Renderer::material() copies the shared one on first use).

#include "platform/math/vector.h"
#include "platform/render/fwd.h"
#include "platform/res/asset.h"
#include "platform/scene/fields.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Material : public Asset {
 public:
  static constexpr std::string_view kEmission = "_EMISSION";
  static constexpr std::string_view kAlphaTest = "_ALPHATEST_ON";

  Material() = default;
  ~Material() override;
  // An independent copy (same texture handle, colours, keywords and floats).
  std::unique_ptr<Material> Clone() const;

  Ref<Texture> mainTexture;
  Color color = Color::White();
  Color emissionColor = Color::Black();

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& keywords() const { return _keywords; }

  // Named properties. "_Color" and "_EmissionColor" are the two colours above, "_MainTex" the
  // texture; other names are kept as extra values.
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  void SetTexture(std::string_view name, Ref<Texture> texture);
  Ref<Texture> GetTexture(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;  // 0 for an unknown name ("_Cutoff" defaults to 0.5)

  // The fields of a material file: "color", "emissionColor", "mainTexture" (a resource path),
  // "keywords" (a list) and "cutoff" (the "_Cutoff" value).
  void VisitFields(FieldVisitor& v);

  // Reads a material file, e.g. {"color": "#FFFFFF", "emissionColor": [0, 0, 1],
  // "keywords": ["_EMISSION"]}, with the fields' JSON forms (field_json.h). Bad values are logged
  // with the file and the key and leave the default; nullptr (logged) when the file is unreadable
  // or not a JSON object.
  static std::unique_ptr<Material> LoadFile(const std::filesystem::path& file);

 private:
  std::vector<std::string> _keywords;
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, Ref<Texture>, std::less<>> _textures;
  std::map<std::string, float, std::less<>> _floats{{"_Cutoff", 0.5f}};
};

}  // namespace platform
