/*
 * Looks up a drink kind's name, label and cup colour in one constant table, and finds the kind for
 * a name. The lookups by kind go through Info, which answers a value outside the enumeration with
 * a null pointer. Its callers turn that into empty text or nullopt, so a stored integer can be
 * cast to a kind and passed in unchecked.
 */
#include "game/dispenser/drink_name.h"

namespace {

struct DrinkInfo {
  std::string_view name;
  std::string_view displayName;  // as the outlets' labels spell it
  int r, g, b;                   // liquid colour in the cup, 0..255; negative for none
};

// Indexed by the enum value, so rows must keep the order of DrinkName: RedBull = 6 reads the
// seventh row. A row missing at the end would still compile, with an empty name and colour 0, 0,
// 0.
constexpr std::array<DrinkInfo, kDrinkNameCount> kDrinks = {{
    {"CocaCola", "Coca Cola", 178, 171, 169},
    {"CocaColaLight", "Cola Light", 178, 171, 169},
    {"Fanta", "Fanta", 255, 232, 189},
    {"Sprite", "Sprite", 207, 207, 207},
    {"Sinkist", "Sinkist", 229, 208, 178},
    {"Onanpai", "Onanpai", 231, 189, 156},
    {"RedBull", "Red Bull", 190, 130, 114},
    {"UalleLight", "Ualle Light", 207, 207, 207},
    {"Ice", "Ice", -1, -1, -1},
}};

// Alpha of the liquid colours the cup mixes.
constexpr float kCupLiquidAlpha = 0.4f;

const DrinkInfo* Info(DrinkName kind) {
  const auto i = static_cast<int32_t>(kind);
  return i >= 0 && i < kDrinkNameCount ? &kDrinks[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

std::string_view DrinkNameText(DrinkName kind) {
  const DrinkInfo* info = Info(kind);
  return info ? info->name : std::string_view();
}

std::string_view DrinkDisplayName(DrinkName kind) {
  const DrinkInfo* info = Info(kind);
  return info ? info->displayName : std::string_view();
}

std::optional<DrinkName> DrinkNameFromText(std::string_view text) {
  for (DrinkName kind : kAllDrinkNames)
    if (DrinkNameText(kind) == text) return kind;
  return std::nullopt;
}

std::string LiquidLayerName(DrinkName kind) { return "Liquid_" + std::string(DrinkNameText(kind)); }

std::optional<platform::Color> CupLiquidColor(DrinkName kind) {
  const DrinkInfo* info = Info(kind);
  if (!info || info->r < 0) return std::nullopt;
  // Fanta's 255, 232, 189 becomes about 1.0, 0.91, 0.74.
  return platform::Color{info->r / 255.0f, info->g / 255.0f, info->b / 255.0f, kCupLiquidAlpha};
}
