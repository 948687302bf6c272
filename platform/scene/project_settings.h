#pragma once
// Project-wide settings read from assets/ProjectSettings.json: layer names, tags, which layers
// collide, gravity, the physics step and the list of scenes.

#include "platform/math/vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProjectSettings {
  static constexpr int kLayerCount = 32;

  std::array<std::string, kLayerCount> layers{};  // index -> name; "" is unused
  std::vector<std::string> tags{"Untagged"};
  // collides[a] bit b: layers a and b interact. Symmetric; all set by default.
  std::array<uint32_t, kLayerCount> collides{};
  Vector3 gravity{0, -9.81f, 0};
  Vector2 gravity2D{0, -9.81f};
  float fixedStep = 0.02f;
  std::vector<std::string> scenes;  // resource paths of the scenes, by build index

  ProjectSettings();

  // Index of the named layer, or -1.
  int LayerIndex(std::string_view name) const;
  // Bit mask of the named layers; unknown names add nothing.
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  uint32_t LayerMask(const std::vector<std::string>& names) const;
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  bool HasTag(std::string_view tag) const;

  // Parses the settings file text; an error message names what is wrong.
  static std::optional<ProjectSettings> Parse(std::string_view json, std::string* error);
};

}  // namespace platform
