/*
 * Keeps two process-wide maps from type name to factory, one for components and one for transform
 * kinds. Both go through the same helpers: Put writes an entry, and Get answers nullptr for an
 * unknown name, which the create calls pass on as an empty pointer.
 */
#include "platform/scene/component_registry.h"

#include "platform/log/log.h"
#include "platform/scene/transform.h"

#include <map>

namespace platform {
namespace {

// One map per factory type F, so a component and a transform kind may share a name. std::less<>
// lets find take a string_view without building a string.
template <class F>
std::map<std::string, F, std::less<>>& Table() {
  static auto* table = new std::map<std::string, F, std::less<>>();  // outlives static destructors
  return *table;
}

template <class F>
void Put(std::string_view kind, std::string_view name, F factory) {
  auto& table = Table<F>();
  auto it = table.find(name);
  if (it == table.end()) {
    table.emplace(std::string(name), factory);
    return;
  }
  // A different factory under a taken name draws the warning; putting the same pointer again
  // passes silently.
  if (it->second != factory)
    log::Warning(std::string(kind) + " type \"" + std::string(name) +
                 "\" was registered twice by different types; the later one is used");
  it->second = factory;
}

template <class F>
F Get(std::string_view name) {
  auto& table = Table<F>();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

void ComponentRegistry::Register(std::string_view typeName, Factory factory) {
  Put("Component", typeName, factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  Factory f = Get<Factory>(typeName);
  return f ? f() : nullptr;
}

bool ComponentRegistry::Has(std::string_view typeName) { return Get<Factory>(typeName) != nullptr; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : Table<Factory>()) names.push_back(name);
  return names;
}

void ComponentRegistry::RegisterTransform(std::string_view typeName, TransformFactory factory) {
  Put("Transform", typeName, factory);
}

std::unique_ptr<Transform> ComponentRegistry::CreateTransform(std::string_view typeName, SceneObject& owner) {
  TransformFactory f = Get<TransformFactory>(typeName);
  return f ? f(owner) : nullptr;
}

}  // namespace platform
