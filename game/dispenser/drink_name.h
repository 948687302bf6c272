#pragma once
// The drink kinds of the whole game. The numbers are part of the contract (orders draw kinds
// from value ranges, a stored 32-bit integer is a kind), and so are the names: they build the
// particle layer "Liquid_" + name and the icon path "DrinkIcon/" + name.

#include "platform/math/vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DrinkName : int32_t {
  CocaCola = 0,
  CocaColaLight = 1,
  Fanta = 2,
  Sprite = 3,
  Sinkist = 4,
  Onanpai = 5,
  RedBull = 6,
  UalleLight = 7,
  Ice = 8,  // never counted as liquid; its outlet pours ice cubes
};

inline constexpr int kDrinkNameCount = 9;

// Every kind in value order, Ice last.
inline constexpr std::array<DrinkName, kDrinkNameCount> kAllDrinkNames = {
    DrinkName::CocaCola, DrinkName::CocaColaLight, DrinkName::Fanta,
    DrinkName::Sprite,   DrinkName::Sinkist,       DrinkName::Onanpai,
    DrinkName::RedBull,  DrinkName::UalleLight,    DrinkName::Ice};

// "CocaCola" ... "UalleLight", "Ice"; "" for a value outside the enumeration.
std::string_view DrinkNameText(DrinkName kind);
// The kind as players read it, the outlets' labels on one line: "Coca Cola", "Cola Light", ...,
// "Ice"; "" for a value outside the enumeration.
std::string_view DrinkDisplayName(DrinkName kind);
// The kind spelt exactly as DrinkNameText writes it.
std::optional<DrinkName> DrinkNameFromText(std::string_view text);
// "Liquid_" + the kind's name: the render layer of its particles.
std::string LiquidLayerName(DrinkName kind);
// The colour a kind gives the liquid in the cup (R, G, B of the kind's table entry / 255, alpha
// 0.4); nullopt for Ice and for values outside the enumeration.
std::optional<platform::Color> CupLiquidColor(DrinkName kind);
