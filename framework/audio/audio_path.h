#pragma once
// The clips under the resource folders "BGM" and "SE", by file name in capitals: each constant
// is the clip's resource path (below the resource root, without extension). The files are made
// by tools/synth_clips.py.

#include <string_view>

namespace OrvoFramework {

struct BGMPath {
  static constexpr std::string_view BATTLE27 = "BGM/Battle/battle27";
  static constexpr std::string_view HEARTBEAT01 = "BGM/heartbeat01";
  static constexpr std::string_view FANTASY14 = "BGM/fantasy14";
  static constexpr std::string_view FRONTDESK = "BGM/Game/frontdesk";
  static constexpr std::string_view DISPENSER = "BGM/Game/dispenser";
};

struct SEPath {
  static constexpr std::string_view JINGLE10 = "SE/Jingle/jingle10";
  static constexpr std::string_view SYSTEM20 = "SE/system20";
  static constexpr std::string_view SYSTEM23 = "SE/system23";
  static constexpr std::string_view TAP = "SE/Game/tap";
  static constexpr std::string_view OUTLET_OPEN = "SE/Game/outlet_open";
  static constexpr std::string_view OUTLET_CLOSE = "SE/Game/outlet_close";
  static constexpr std::string_view POUR = "SE/Game/pour";
  static constexpr std::string_view DROP = "SE/Game/drop";
  static constexpr std::string_view LINE_DRAWN = "SE/Game/line_drawn";
  static constexpr std::string_view LINE_REFUSED = "SE/Game/line_refused";
  static constexpr std::string_view DONE = "SE/Game/done";
  static constexpr std::string_view RIGHT = "SE/Game/right";
  static constexpr std::string_view WRONG = "SE/Game/wrong";
  static constexpr std::string_view COIN = "SE/Game/coin";
  static constexpr std::string_view WIN = "SE/Game/win";
};

}  // namespace OrvoFramework
