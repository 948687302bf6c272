#pragma once
// Where `tap ui PANEL/PATH` and `tap world OBJECT/PATH` press. The platform does not know the
// UI's panels or the cameras: the modules that do install a resolver per space ("ui", "world")
// that turns a path into a screen position (pixels, origin top left), or says why it cannot.

#include "platform/core/delegate.h"
#include "platform/math/vector.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TapTargets {
 public:
  // The screen position of the target at `path`, or nullopt with `*whyNot` set ("not found",
  // "not active", ...).
  using Resolver = Callback<std::optional<Vector2>(std::string_view path, std::string* whyNot)>;

  // Installs the resolver of `space`; an empty resolver removes it.
  static void Install(std::string_view space, Resolver resolver);
  // Resolves `path` in `space`; nullopt with `error` set when there is no resolver or target.
  static std::optional<Vector2> Resolve(std::string_view space, std::string_view path, std::string* error);
};

}  // namespace platform
