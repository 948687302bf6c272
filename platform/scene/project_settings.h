#pragma once
// Project-wide settings read from assets/ProjectSettings.json: layer names, tags, which layers
// collide, gravity, the physics step, the list of scenes and the screen shapes the game is laid
// out for.

#include "platform/math/vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A rectangle of screen pixels, origin top left.
struct ScreenArea {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenArea&) const = default;
};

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
  // The narrowest and the widest width : height the game is laid out for (0: no bound). A screen
  // outside the range shows the game in the largest centred area of the nearest bound, with bars
  // around it (a landscape window letterboxes a portrait game).
  float minAspect = 0, maxAspect = 0;

  ProjectSettings();

  // Index of the named layer, or -1.
  int LayerIndex(std::string_view name) const;
  // Bit mask of the named layers; unknown names add nothing.
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  uint32_t LayerMask(const std::vector<std::string>& names) const;
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  bool HasTag(std::string_view tag) const;
  // The part of a screen of `screen` pixels that the game draws on (see minAspect / maxAspect):
  // screen cameras place their viewports inside it and root canvases lay themselves over it.
  ScreenArea ContentArea(Vector2 screen) const;

  // Parses the settings file text; an error message names what is wrong.
  static std::optional<ProjectSettings> Parse(std::string_view json, std::string* error);
};

}  // namespace platform
