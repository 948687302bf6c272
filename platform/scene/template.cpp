// Building scene objects from JSON nodes: templates, copies of live objects and scene files.
//
//   [1] node pass      objects, tags, layers, active flags, transform kinds, components (silent)
//   [2] field pass     transforms and component fields are read, handles resolved against the
//                      finished tree (paths for files, instance ids for copies)
//   [3] hooks          Engine::EndBuild: creation + activation per component, hierarchy order

#include "platform/scene/template.h"

#include "platform/log/log.h"
#include "platform/res/text_asset.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace platform {

using nlohmann::json;

// Access to a template's asset cache for the resolver below.
class TemplateAssets {
 public:
  // A null template gives a null cache, which makes PathResolver fall back on its own list.
  static std::vector<Template::CachedAsset>* Of(const Template* t) { return t ? &t->_assets : nullptr; }
};

// Assets loaded ahead for the next build of one scene (PreloadSceneAssets).
struct ScenePreload final : EngineModule {
  explicit ScenePreload(Engine&) {}
  std::string scene;
  std::vector<std::string> pending;  // still to load, the next one last
  std::vector<Template::CachedAsset> loaded;
};

namespace {

constexpr std::string_view kIdKey = "$id";  // instance id of the original, in copies only

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Parses a file's text; logs where it is malformed (a number no double holds, such as 1e400,
// is refused like a syntax error).
bool ParseJson(std::string_view text, const std::string& file, json& out) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    log::Error(file + ": malformed JSON: " + e.what());
    return false;
  }
}

// ---- resolving handles -----------------------------------------------------------------------

// Handles written as paths (template and scene files). Roots are the template root, or the
// scene's root objects, in which case a path starts with a root's name.
class PathResolver : public RefResolver {
 public:
  PathResolver(std::vector<Template::CachedAsset>* cache, std::vector<SceneObject*> roots, bool scene)
      : _cache(cache), _roots(std::move(roots)), _scene(scene) {}

  // A scene's build starts from assets loaded ahead for it; those it does not take are returned.
  void TakePreloaded(std::vector<Template::CachedAsset> assets) {
    // Has to run before the first Resolve, because it replaces _local. The preloaded entries then
    // fill the front of the list, and _taken refers to them by position.
    _local = std::move(assets);
    _preloaded = _local.size();
    _taken.assign(_preloaded, false);
  }
  std::vector<Ref<Asset>> Untaken() const {
    std::vector<Ref<Asset>> left;
    for (size_t i = 0; i < _preloaded && i < _local.size(); ++i)
      if (!_taken[i]) left.push_back(_local[i].asset);
    return left;
  }

  Object* Resolve(const json& value, const RefSlot& slot, std::string& error) override {
    if (slot.kind == RefKind::kAsset) return ResolveAsset(value, slot, error);
    std::string path, type;
    if (value.is_string()) {
      path = value.get<std::string>();
      if (slot.kind == RefKind::kComponent) {
        // "Door/Handle#Lever" splits into the path "Door/Handle" and the type "Lever". Without a
        // '#' the type stays empty and the field's own type decides.
        if (size_t hash = path.find('#'); hash != std::string::npos) {
          type = path.substr(hash + 1);
          path.resize(hash);
        }
      }
    } else if (slot.kind == RefKind::kComponent && value.is_object() && value.contains("path") &&
               value["path"].is_string() && (!value.contains("type") || value["type"].is_string())) {
      path = value["path"].get<std::string>();
      if (value.contains("type")) type = value["type"].get<std::string>();
    } else {
      error = slot.kind == RefKind::kComponent
                  ? "expected \"path#Type\" or {\"path\": ..., \"type\": ...}, got " + value.dump()
                  : "expected a path of names, got " + value.dump();
      return nullptr;
    }
    SceneObject* target = Find(path);
    if (!target) {
      error = "no object at path " + Quoted(path);
      return nullptr;
    }
    switch (slot.kind) {
      case RefKind::kSceneObject:
        return target;
      case RefKind::kTransform:
        return &target->transform();
      default:
        break;
    }
    for (size_t i = 0; i < target->componentCount(); ++i) {
      Component& c = target->GetComponentAt(i);
      // A named type must match exactly; with none named, the first component that slot.set
      // accepts is taken, so component order matters when several would fit.
      if (!type.empty() ? c.TypeName() == type : slot.set(&c)) return &c;
    }
    error = type.empty() ? "no component of the field's type at " + Quoted(path)
                         : "no component " + Quoted(type) + " at " + Quoted(path);
    return nullptr;
  }

 private:
  SceneObject* Find(std::string_view path) const {
    if (!_scene) {
      // A template has a single root and its paths start below it, without the root's name.
      Transform* t = _roots.front()->transform().Find(path);
      return t ? &t->sceneObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // Roots may share a name, so a failed search under one goes on to the next. "Level/Door" looks
    // for "Door" under each root called "Level"; plain "Level" hands Find an empty path.
    for (SceneObject* root : _roots) {
      if (root->name() != rootName) continue;
      Transform* t = root->transform().Find(slash == path.npos ? std::string_view{} : path.substr(slash + 1));
      if (t) return &t->sceneObject();
    }
    return nullptr;
  }

  Object* ResolveAsset(const json& value, const RefSlot& slot, std::string& error) {
    if (!value.is_string()) {
      error = "expected a resource path, got " + value.dump();
      return nullptr;
    }
    const std::string& path = value.get_ref<const std::string&>();
    const std::type_index type(*slot.type);
    // Template builds search the template's cache, which outlives the build and serves later
    // instances; scene builds search _local, which goes away with the resolver.
    const auto& known = _cache ? *_cache : _local;
    for (size_t i = 0; i < known.size(); ++i) {
      const Template::CachedAsset& c = known[i];
      // An entry whose asset has since been unloaded is passed over, and the asset is loaded again
      // below. Path and type must both match, so one path may be cached under two types.
      if (c.type != type || c.path != path || !c.asset) continue;
      if (!_cache && i < _preloaded) _taken[i] = true;
      return c.asset.Get();
    }
    Asset* asset = Resources::Load(path, type);
    if (!asset) {
      error = "no asset of the field's type at " + Quoted(path);
      return nullptr;
    }
    auto& cache = _cache ? *_cache : _local;
    // Dead entries are dropped from a template's cache only. Erasing from _local would shift the
    // positions that _taken and _preloaded rely on.
    if (_cache) std::erase_if(cache, [&](const Template::CachedAsset& c) { return !c.asset; });
    cache.push_back({path, type, Ref<Asset>(asset)});
    return asset;
  }

  std::vector<Template::CachedAsset>* _cache;
  std::vector<Template::CachedAsset> _local;  // a scene's assets, shared by its objects
  size_t _preloaded = 0;                      // the first of them were loaded ahead
  std::vector<bool> _taken;                   // ... and which of those the scene took
  std::vector<SceneObject*> _roots;
  bool _scene;
};

// Handles written as instance ids (copies of live objects): a target inside the copied tree is
// replaced by its copy, any other target is kept.
class CopyResolver : public RefResolver {
 public:
  // Keeps a reference to the builder's map, so the builder must outlive the resolver, and the node
  // pass must have filled the map before anything is resolved.
  explicit CopyResolver(const std::unordered_map<uint64_t, Object*>& copies) : _copies(copies) {}

  Object* Resolve(const json& value, const RefSlot&, std::string& error) override {
    const auto it = value.is_object() ? value.find(kIdKey) : value.end();
    if (it == value.end() || !it->is_number_unsigned()) {
      error = "expected an instance id, got " + value.dump();
      return nullptr;
    }
    const auto id = it->get<uint64_t>();
    // The id packs two 32-bit halves, low one first: 0x0000000500000007 is resolved as (7, 5).
    Object* original = Object::Resolve(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
    if (!original) {
      error = "the referenced object no longer exists";
      return nullptr;
    }
    // Transforms have no entry of their own in the map. The copy is found through the id of the
    // object that owns the transform, and the copy's transform is returned.
    if (auto* t = dynamic_cast<Transform*>(original)) {
      Object* copy = Copy(t->sceneObject().instanceId());
      return copy ? &static_cast<SceneObject*>(copy)->transform() : original;
    }
    Object* copy = Copy(id);
    return copy ? copy : original;
  }

 private:
  Object* Copy(uint64_t id) const {
    auto it = _copies.find(id);
    return it == _copies.end() ? nullptr : it->second;
  }
  const std::unordered_map<uint64_t, Object*>& _copies;
};

// ---- building --------------------------------------------------------------------------------

class Builder {
 public:
  // A copy keeps the tags it was given in code; files may only use the project's tags.
  Builder(Engine& engine, std::string file, bool copy)
      : _engine(engine), _file(std::move(file)), _copy(copy) {}

  // Pass 1: the node and its subtree, or nullptr (logged) when the node is not an object.
  SceneObject* Node(const json& node, Transform* parent, const std::string& parentPath) {
    if (!node.is_object()) {
      log::Error(_file + ": " + (parentPath.empty() ? "root" : parentPath) +
                 ": a node must be an object, got " + node.dump());
      return nullptr;
    }
    // A node without a usable name is logged but still built with an empty one, so its components
    // and children are not lost.
    std::string name;
    if (auto it = node.find("name"); it != node.end() && it->is_string())
      name = it->get<std::string>();
    else
      log::Error(_file + ": " + parentPath + "/?: key \"name\": every node needs a name string");
    // The path from the root, used in messages: parent "Hud/Panel" and name "Title" give
    // "Hud/Panel/Title".
    const std::string where = parentPath.empty() ? name : parentPath + "/" + name;

    SceneObject& o = _engine.CreateObject(name, parent);
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      if (key == "name" || key == "transform" || key == "components" || key == "children") continue;
      if (key == kIdKey) {
        if (v.is_number_unsigned()) _copies[v.get<uint64_t>()] = &o;
      } else if (key == "tag") {
        if (!v.is_string())
          NodeError(where, key, "expected a string");
        else if (!_copy && !_engine.settings().HasTag(v.get_ref<const std::string&>()))
          NodeError(where, key, "tag " + v.dump() + " is not defined in the project settings");
        else
          o.SetTag(v.get<std::string>());
      } else if (key == "layer") {
        // Stays -1 for everything that is not a layer: an unknown name, a fraction, a negative
        // number or an index from 32 up. Files may give a name or an index; copies carry the
        // index.
        int layer = -1;
        if (v.is_string())
          layer = _engine.settings().LayerIndex(v.get_ref<const std::string&>());
        else if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
                 v.get<int64_t>() < ProjectSettings::kLayerCount)
          layer = v.get<int>();
        if (layer < 0)
          NodeError(where, key, "no layer " + v.dump() + " in the project settings");
        else
          o.SetLayer(layer);
      } else if (key == "active") {
        if (v.is_boolean())
          o.SetActive(v.get<bool>());
        else
          NodeError(where, key, "expected true or false");
      } else {
        log::Warning(_file + ": " + where + ", key " + Quoted(key) + ": not a node key; ignored");
      }
    }

    // The transform comes before components and children because its type may replace the object's
    // Transform. Children are created under &o.transform(), and the pending entry holds a handle
    // to it, so both need the final one.
    if (auto it = node.find("transform"); it != node.end()) ReadTransformNode(o, *it, where);
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array())
        NodeError(where, "components", "expected a list");
      else
        for (size_t i = 0; i < it->size(); ++i)
          AddComponentNode(o, (*it)[i], where + ", components[" + std::to_string(i) + "]");
    }
    if (auto it = node.find("children"); it != node.end()) {
      // A child that is not an object is logged by its own Node call and left out; its siblings
      // are still built.
      if (!it->is_array())
        NodeError(where, "children", "expected a list");
      else
        for (const json& child : *it) Node(child, &o.transform(), where);
    }
    return &o;
  }

  // Pass 2: every transform and component reads its fields.
  void ReadFields(RefResolver& refs) {
    // Entries stand in the order the node pass made them: an object's transform, its components,
    // then its children's. The whole tree exists by now, so a field may refer to an object that
    // comes later in the file.
    for (const Pending& p : _pending) {
      Object* target = p.target.Get();
      if (!target) continue;
      JsonFieldReader reader(*p.fields, _file, p.where, &refs);
      if (auto* t = dynamic_cast<Transform*>(target)) {
        // The variables start from the current placement, so whatever the reader leaves untouched
        // is written back unchanged.
        Vector3 position = t->localPosition(), scale = t->localScale();
        Quaternion rotation = t->localRotation();
        reader("position", position);
        reader("rotation", rotation);
        reader("scale", scale);
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
        t->SetLocalScale(scale);
        // Fields of the transform's own kind are read after the common placement has been set, so
        // they have the last word.
        t->VisitFields(reader);
        // The type was used in the node pass and not read here; without this exception it would be
        // reported as an unknown key.
        reader.ReportUnread({"type"});
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        c->VisitFields(reader);
        reader.ReportUnread({"type", "enabled", kIdKey});
      }
    }
  }

  const std::unordered_map<uint64_t, Object*>& copies() const { return _copies; }

 private:
  struct Pending {
    Ref<Object> target;
    // Points into the JSON given to Node, so that document must stay alive and unmoved until
    // ReadFields has returned.
    const json* fields;
    std::string where;
  };

  void NodeError(const std::string& where, std::string_view key, const std::string& why) {
    log::Error(_file + ": " + where + ", key " + Quoted(key) + ": " + why);
  }

  void ReadTransformNode(SceneObject& o, const json& t, const std::string& where) {
    if (!t.is_object()) {
      NodeError(where, "transform", "expected an object");
      return;
    }
    // Without a type the object keeps the plain Transform it was created with. It also keeps it
    // when the type is unknown, and its fields are still read then.
    if (auto type = t.find("type"); type != t.end()) {
      if (!type->is_string()) {
        NodeError(where, "transform", "\"type\" must be a string");
      } else if (*type != "Transform") {
        if (auto replaced = ComponentRegistry::CreateTransform(type->get_ref<const std::string&>(), o))
          o.ReplaceTransform(std::move(replaced));
        else
          NodeError(where, "transform", "unknown transform type " + type->dump());
      }
    }
    // Taken after a possible replacement: a handle to the old transform would be empty by the
    // field pass, and the placement would be skipped.
    _pending.push_back({Ref<Object>(&o.transform()), &t, where + ", transform"});
  }

  void AddComponentNode(SceneObject& o, const json& c, const std::string& where) {
    auto type = c.is_object() ? c.find("type") : c.end();
    if (type == c.end() || !type->is_string()) {
      log::Error(_file + ": " + where + ", key \"type\": every component needs a type name; skipped");
      return;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    std::unique_ptr<Component> made = ComponentRegistry::Create(typeName);
    // Only this component is dropped. A path elsewhere that names it then fails in PathResolver
    // with a message of its own.
    if (!made) {
      log::Error(_file + ": " + where + ", key \"type\": unknown component type " + Quoted(typeName) +
                 "; skipped");
      return;
    }
    Component& added = o.AddComponent(std::move(made));
    if (auto enabled = c.find("enabled"); enabled != c.end()) {
      // While building, this only records the flag; no hook runs.
      if (enabled->is_boolean())
        added.SetEnabled(enabled->get<bool>());
      else
        log::Error(_file + ": " + where + ", key \"enabled\": expected true or false");
    }
    // Components are recorded next to objects, so a handle to a component inside the copied tree
    // leads to the copied component.
    if (auto id = c.find(kIdKey); id != c.end() && id->is_number_unsigned())
      _copies[id->get<uint64_t>()] = &added;
    // Messages about its fields then read like "Hud/Title, components[0] (Label)".
    _pending.push_back({Ref<Object>(&added), &c, where + " (" + typeName + ")"});
  }

  Engine& _engine;
  std::string _file;
  bool _copy;
  std::vector<Pending> _pending;
  std::unordered_map<uint64_t, Object*> _copies;  // original instance id -> its copy
};

// Builds a single tree and runs its hooks; always returns an object.
SceneObject& BuildTree(Engine& engine, const json& node, Transform* parent, const std::string& file,
                       const Template* source, bool copy) {
  // Between BeginBuild and EndBuild, adding components and setting flags runs no hooks, so no
  // component's code sees a half-built tree or fields that have not been read.
  engine.BeginBuild();
  Builder builder(engine, file, copy);
  SceneObject* root = builder.Node(node, parent, "");
  if (!root) root = &engine.CreateObject("", parent);  // keeps the promise of an object
  if (copy) {
    CopyResolver refs(builder.copies());
    builder.ReadFields(refs);
  } else {
    // Passing the template's own cache lets later instances reuse the assets this one loads.
    PathResolver refs(TemplateAssets::Of(source), {root}, false);
    builder.ReadFields(refs);
  }
  engine.EndBuild(*root);
  return *root;
}

// ---- copying ---------------------------------------------------------------------------------

json EncodeId(const RefSlot&, Object* target) {
  // An empty handle is written as JSON null, any other as an object holding only the id, which is
  // the form CopyResolver expects.
  if (!target) return nullptr;
  return json{{kIdKey, target->instanceId()}};
}

// Writes a live object in the shape of a file node, with ids added, so copies go through the same
// Builder as files. It calls itself for the children and changes nothing in the original.
json Serialise(const SceneObject& o) {
  json node = {{"name", o.name()},
               {"tag", o.tag()},
               {"layer", o.layer()},
               {"active", o.activeSelf()},
               {kIdKey, o.instanceId()}};
  Transform& t = o.transform();
  json transform = json::object();
  if (t.TypeName() != "Transform") transform["type"] = t.TypeName();
  const Vector3 p = t.localPosition(), s = t.localScale();
  const Quaternion q = t.localRotation();
  transform["position"] = {p.x, p.y, p.z};
  transform["rotation"] = {q.x, q.y, q.z, q.w};
  transform["scale"] = {s.x, s.y, s.z};
  JsonFieldWriter transformWriter(transform, EncodeId);
  t.VisitFields(transformWriter);
  node["transform"] = std::move(transform);

  json components = json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.GetComponentAt(i);
    // Components about to be destroyed are not copied. A handle to one from inside the tree finds
    // no copy and stays on the original for as long as that exists.
    if (c.isDestroyRequested()) continue;
    json entry = {{"type", c.TypeName()}, {kIdKey, c.instanceId()}};
    // Written only when off, because the builder leaves the flag alone where the key is absent.
    if (!c.enabled()) entry["enabled"] = false;
    JsonFieldWriter writer(entry, EncodeId);
    c.VisitFields(writer);
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);

  json children = json::array();
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!o.GetChild(i).isDestroyRequested()) children.push_back(Serialise(o.GetChild(i)));
  node["children"] = std::move(children);
  return node;
}

}  // namespace

// ---- Template --------------------------------------------------------------------------------

Template::Template(const json& root, std::string file)
    : _root(std::make_unique<json>(root)), _file(std::move(file)) {}

// Defined here because destroying the unique_ptr to the JSON root needs json to be a complete
// type.
Template::~Template() = default;

std::unique_ptr<Template> Template::Parse(std::string_view text, std::string file) {
  json root;
  // ParseJson has already logged the reason, so callers only get nullptr.
  if (!ParseJson(text, file, root)) return nullptr;
  if (!root.is_object()) {
    log::Error(file + ": a template must be a node object, got " + std::string(root.type_name()));
    return nullptr;
  }
  return std::make_unique<Template>(root, std::move(file));
}

void Template::RegisterLoader() {
  Resources::RegisterLoader<Template>(
      {".json"},
      JsonTextLoader([](const std::string& text, const std::string& name) { return Parse(text, name); }));
}

SceneObject& Instantiate(const Template& original, Transform* parent) {
  // The parent's engine wins over the current one, so an instance lives in the same engine as the
  // object it hangs under.
  Engine& engine = parent ? parent->sceneObject().engine() : Engine::Current();
  return BuildTree(engine, original.root(), parent, original.file(), &original, false);
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  Engine& engine = parent ? parent->sceneObject().engine() : original.engine();
  // The snapshot is complete before the first new object is created, so an object can be copied
  // under itself without the copy finding its way into its own source. The node also has to live
  // through BuildTree, whose pending entries point into it.
  const json node = Serialise(original);
  return BuildTree(engine, node, parent, "copy of " + HierarchyPath(original), nullptr, true);
}

// ---- scenes ----------------------------------------------------------------------------------

std::vector<std::string> NamedFiles(Engine& engine, std::string_view path,
                                    std::span<const std::string_view> extensions) {
  // Holds resource paths without extension, each once, in the order the walk meets them. It stays
  // empty when the scene cannot be read.
  std::vector<std::string> found;
  TextAsset* text = Resources::Load<TextAsset>(path);
  if (!text) return found;
  json scene;
  const bool parsed = ParseJson(text->text(), "Resources/" + std::string(path) + ".json", scene);
  // The parsed JSON owns its strings, so the text is no longer needed, whether or not parsing
  // worked.
  Resources::UnloadAsset(*text);
  if (!parsed) return found;
  const std::filesystem::path folder = engine.assetsDir() / "Resources";
  // A lambda cannot name itself, so it is handed itself as self in order to recurse. Only values
  // are visited: object keys are never taken for paths.
  auto visit = [&](auto& self, const json& value) -> void {
    if (value.is_object() || value.is_array()) {
      for (const json& v : value) self(self, v);
      return;
    }
    if (!value.is_string()) return;
    const std::string& s = value.get_ref<const std::string&>();
    // The path check comes first, so a string it refuses is never joined to the folder. Repeated
    // strings are skipped before the disk is asked again.
    if (!Resources::IsSafePath(s) || std::find(found.begin(), found.end(), s) != found.end()) return;
    // With an error code, a failed look-up counts as "no such file" and does not throw.
    std::error_code ec;
    // One hit is enough: with ".png" and ".jpg" given and both files present, "ui/icon" is added
    // once, as "ui/icon".
    for (std::string_view ext : extensions)
      if (std::filesystem::is_regular_file(folder / (s + std::string(ext)), ec)) {
        found.push_back(s);
        return;
      }
  };
  visit(visit, scene);
  return found;
}

bool LoadSceneFile(Engine& engine, std::string_view path) {
  const std::string file = "Resources/" + std::string(path) + ".json";
  TextAsset* text = Resources::Load<TextAsset>(path);
  if (!text) {
    log::Error("Scene file " + file + " was not found");
    return false;
  }
  json scene;
  const bool parsed = ParseJson(text->text(), file, scene);
  Resources::UnloadAsset(*text);
  if (!parsed) return false;
  // An empty list passes: such a scene loads without objects and counts as a success. These checks
  // come before BeginBuild, so a refused file leaves no build open.
  if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) {
    log::Error(file + ", key \"roots\": a scene is an object with a list of root nodes");
    return false;
  }
  engine.BeginBuild();
  Builder builder(engine, file, false);
  std::vector<SceneObject*> roots;
  // A root that is not an object is logged and skipped, and the other roots still load.
  for (const json& node : scene["roots"])
    if (SceneObject* root = builder.Node(node, nullptr, "")) roots.push_back(root);
  // Created once all roots exist, so a handle in one root may point into another.
  PathResolver refs(nullptr, roots, true);
  ScenePreload* preload = engine.FindModule<ScenePreload>();
  // Assets loaded ahead for another scene stay where they are. For this one they move to the
  // resolver and the module is reset, so a later preload of the same scene starts from the
  // beginning.
  if (preload && preload->scene == path) {
    refs.TakePreloaded(std::move(preload->loaded));
    *preload = ScenePreload(engine);
  }
  builder.ReadFields(refs);
  // Has to follow ReadFields, which marks the assets in use. What is left was named somewhere in
  // the file but no field asked for it under that type.
  for (const Ref<Asset>& left : refs.Untaken())
    if (left) Resources::UnloadAsset(*left);
  engine.EndBuild(std::vector<Ref<SceneObject>>(roots.begin(), roots.end()));
  return true;
}

void InstallSceneLoader(Engine& engine) { engine.sceneLoader = &LoadSceneFile; }

int PreloadSceneAssets(Engine& engine, std::string_view scenePath, std::type_index type,
                       std::span<const std::string_view> extensions, int count,
                       const std::function<bool(std::string_view path)>& ready) {
  ScenePreload& preload = engine.GetModule<ScenePreload>();
  // The first call for a scene drops what was loaded for the previous one and lists the files;
  // further calls with the same path carry on from there. With five files and a count of 2 the
  // calls return 3, 1 and 0.
  if (preload.scene != scenePath) {
    for (const Template::CachedAsset& c : preload.loaded)
      if (c.asset) Resources::UnloadAsset(*c.asset);
    preload = ScenePreload(engine);
    preload.scene = scenePath;
    preload.pending = NamedFiles(engine, scenePath, extensions);
    std::reverse(preload.pending.begin(), preload.pending.end());  // the next one last
  }
  for (; count > 0 && !preload.pending.empty(); --count) {
    // A path that is not ready stays at the end of the list, so the next call asks about it again,
    // and nothing behind it is loaded before it.
    if (ready && !ready(preload.pending.back())) break;
    std::string path = std::move(preload.pending.back());
    // Removed before loading, so a file that fails is not tried again here, though it still uses
    // up one of the count. A field that needs it makes ResolveAsset try once more.
    preload.pending.pop_back();
    if (Asset* asset = Resources::Load(path, type))
      preload.loaded.push_back({std::move(path), type, Ref<Asset>(asset)});
  }
  // Zero means nothing is left to load, which is also the answer for a scene that could not be
  // read.
  return static_cast<int>(preload.pending.size());
}

}  // namespace platform
