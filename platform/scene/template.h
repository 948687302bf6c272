#pragma once
// Templates: trees of scene objects written as JSON under Resources ("Liquid/WaterBall" ->
// Resources/Liquid/WaterBall.json), instantiated into the scene; copies of live objects; and
// scene files, which hold several such trees.
//
// A node (every key but "name" is optional):
//   {"name": "WaterBall", "tag": "Untagged", "layer": "Liquid_CocaCola" (a layer name or index),
//    "active": true,
//    "transform": {"position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees) or
//                  [x, y, z, w], "scale": [x, y, z],
//                  "type": "RectTransform", ...its fields (another registered transform kind)},
//    "components": [{"type": "SphereCollider", "enabled": true, "radius": 0.05, ...}, ...],
//    "children": [node, ...]}
// A component entry's "type" and "enabled" keys are not fields. Keys that no field reads are
// warned about (a misspelt field name). Field values are written as field_json.h describes.
// Handles:
//   scene object / transform   a path of names from the template root: "" is the root itself,
//                              "Cup/Mouth" a descendant
//   component                  "Cup/Mouth#Cup" (path, '#', component type name), or
//                              {"path": "Cup/Mouth", "type": "Cup"}; without a type name, the
//                              first component on that object that fits the field
//   asset                      a resource path, loaded with the field's asset type
// In a scene file, {"roots": [node, ...]}, paths start with the name of a root object:
// "[UI]/GamePanel".
//
// Instantiating builds the whole tree silently (Engine::BeginBuild), sets the fields and resolves
// the handles, then runs creation and activation hooks per component in hierarchy order
// (Engine::EndBuild). Bad data (unknown component type, wrong value, unresolvable handle) is
// logged as an error naming the file and the key; the component or field is skipped.

#include "platform/res/asset.h"
#include "platform/scene/scene_object.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

class Engine;

class Template : public Asset {
 public:
  // A template from its root node. `file` names it in messages.
  Template(const nlohmann::json& root, std::string file);
  ~Template() override;

  // Parses a template file's text; logs the reason and returns nullptr when it is malformed.
  static std::unique_ptr<Template> Parse(std::string_view text, std::string file);
  // Registers the ".json" loader (done by the engine).
  static void RegisterLoader();

  const nlohmann::json& root() const { return *_root; }
  const std::string& file() const { return _file; }

  // An asset that the template's fields refer to (used while instantiating).
  struct CachedAsset {
    std::string path;
    std::type_index type;
    Ref<Asset> asset;
  };

 private:
  friend class TemplateAssets;
  std::unique_ptr<nlohmann::json> _root;
  std::string _file;
  // Assets the template's fields refer to, loaded once for all its instances.
  mutable std::vector<CachedAsset> _assets;
};

// A new instance of the template at the root of the scene, or under `parent` with the
// template's local placement.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);
// A copy of a live object and its subtree, made through its fields. Handles that point into the
// copied tree point at the copy; handles that point elsewhere keep their target.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

// Builds the scene file at the resource path into `engine`'s scene; false (logged) when the file
// is missing or malformed.
bool LoadSceneFile(Engine& engine, std::string_view path);
// Makes `engine.sceneLoader` build scene files (the engine does this when it is made).
void InstallSceneLoader(Engine& engine);

// The resource paths that the scene or template file at `path` names in its fields, of files
// with one of `extensions` (".svg") under the resource folder, in the order the file names them.
std::vector<std::string> NamedFiles(Engine& engine, std::string_view path,
                                    std::span<const std::string_view> extensions);
// Loads ahead, up to `count` a call, the assets of `type` at NamedFiles(scenePath, extensions), in order,
// each only once `ready(path)` says so (when given), and keeps them for the next build of that scene, which
// takes them instead of reading their files again: a loading screen spreads the work over its frames so that
// the frame that builds the scene does not do it all. What that build does not take is unloaded after it.
// Returns how many are left.
int PreloadSceneAssets(Engine& engine, std::string_view scenePath, std::type_index type,
                       std::span<const std::string_view> extensions, int count,
                       const std::function<bool(std::string_view path)>& ready = {});

}  // namespace platform
