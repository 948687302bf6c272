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
};

struct SEPath {
  static constexpr std::string_view JINGLE10 = "SE/Jingle/jingle10";
  static constexpr std::string_view SYSTEM20 = "SE/system20";
  static constexpr std::string_view SYSTEM23 = "SE/system23";
};

}  // namespace OrvoFramework
