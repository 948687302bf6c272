/*
 * Holds one shared table from space name to resolver and, for a tap, looks up the resolver, runs
 * it and turns a failure into a full error message.
 */
#include "platform/app/tap_targets.h"

#include <map>

namespace platform {
namespace {

// std::less<> lets find take a string_view without building a string for each lookup.
std::map<std::string, TapTargets::Resolver, std::less<>>& Resolvers() {
  static std::map<std::string, TapTargets::Resolver, std::less<>> resolvers;
  return resolvers;
}

}  // namespace

void TapTargets::Install(std::string_view space, Resolver resolver) {
  if (resolver)
    Resolvers()[std::string(space)] = std::move(resolver);
  else if (auto it = Resolvers().find(space); it != Resolvers().end())
    Resolvers().erase(it);
}

std::optional<Vector2> TapTargets::Resolve(std::string_view space, std::string_view path,
                                           std::string* error) {
  const std::string what = "tap " + std::string(space) + " " + std::string(path);
  auto it = Resolvers().find(space);
  if (it == Resolvers().end()) {
    *error = what + ": nothing resolves '" + std::string(space) + "' targets yet";
    return std::nullopt;
  }
  Resolver resolver = it->second;  // it may reinstall itself while it runs
  std::string whyNot;
  std::optional<Vector2> position = resolver(path, &whyNot);
  // A resolver that gives no reason gets a general one, as in "tap ui Shop/Buy: not found or not
  // active".
  if (!position) *error = what + ": " + (whyNot.empty() ? "not found or not active" : whyNot);
  return position;
}

}  // namespace platform
