/*
 * Runs the life of scene objects: makes them, switches them on and off with their hooks, finds
 * them by name or tag, destroys them and swaps scenes. Register puts components in shared lists,
 * RefreshActive carries activity changes down a tree, and Destroy queues a request that
 * FlushDestroyed carries out later. A scene load uses the same queue to empty the old scene before
 * the loader builds the new one. Hooks may call back into the engine, so flags are set before a
 * hook runs, and the objects and components to visit are first copied as handles.
 */
#include "platform/scene/engine.h"

#include "platform/log/log.h"
#include "platform/res/text_asset.h"
#include "platform/scene/template.h"

#include <algorithm>
#include <system_error>

namespace platform {
namespace {
Engine* g_current = nullptr;

// Makes `engine` the current one (nullptr: none), and the clock, input, random source and asset
// store that the static accessors read its own.
void MakeCurrent(Engine* engine) {
  g_current = engine;
  Time::Bind(engine ? &engine->clock() : nullptr);
  Input::Bind(engine ? &engine->input() : nullptr);
  Random::Bind(engine ? &engine->random() : nullptr);
  Resources::Bind(engine ? &engine->assets() : nullptr);
}
}  // namespace

Engine::Engine(EngineConfig config)
    : _config(std::move(config)),
      _assets(std::make_unique<AssetStore>(_config.assetsDir / "Resources")),
      _random(_config.seed),
      _screenSize(_config.screenSize) {
  // Remembered so the destructor can make it current again: engines nest, and must be destroyed in
  // reverse order of creation.
  _previous = g_current;
  MakeCurrent(this);
  // The platform's own asset types; other modules register theirs from their start-up functions.
  static const bool registered = (TextAsset::RegisterLoader(), Template::RegisterLoader(), true);
  (void)registered;
  InstallSceneLoader(*this);
  ReadProjectSettings();
  _clock.fixedDeltaTime = _settings.fixedStep;
  onCreated().Invoke(*this);
}

void Engine::ReadProjectSettings() {
  const std::filesystem::path file = _config.assetsDir / "ProjectSettings.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;  // defaults
  std::string text, error;
  if (!ReadWholeFile(file, text)) {
    log::Error(file.string() + ": cannot be read; using the default settings");
    return;
  }
  if (auto parsed = ProjectSettings::Parse(text, &error)) {
    _settings = std::move(*parsed);
  } else {
    log::Error(file.string() + ": " + error + "; using the default settings");
  }
}

Engine::~Engine() {
  // Quit: every object is deactivated and destroyed, as at the end of a run.
  while (!_roots.empty()) {
    // Destroy merely queues, so the list keeps its size here. The outer loop runs again because
    // destruction hooks may create new root objects.
    for (size_t i = _roots.size(); i-- > 0;)
      if (i < _roots.size()) Destroy(*_roots[i]);
    FlushDestroyed();
  }
  while (!_modules.empty()) _modules.pop_back();  // newest first, after the objects' hooks
  _assets.reset();  // after the objects, whose destruction hooks may still use assets
  MakeCurrent(_previous);
}

void Engine::ClearWatchedChanges() {
  for (const WatchedChange& w : _watchedChanges) w.object->_noted = 0;
  _watchedChanges.clear();
}

Engine& Engine::Current() {
  SL_ASSERT(g_current, "no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

Delegate<void(Engine&)>& Engine::onCreated() {
  static Delegate<void(Engine&)> hooks;
  return hooks;
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
  std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name)));
  SceneObject& o = *owned;
  _roots.push_back(std::move(owned));
  if (parent) o.transform().SetParent(parent, false);
  // An object made under an inactive parent starts inactive. During a build the flag is left
  // alone, so that RefreshActive later sees a change and runs the hooks.
  if (!building()) o._activeInHierarchy = o._activeSelf && (!o._parent || o._parent->_activeInHierarchy);
  return o;
}

void Engine::Register(Component& c) {
  _components.push_back(&c);
  if (Component::TypeKey key = c.typeKey()) _byType[key].push_back(&c);
  _passesStale = true;
  c._startQueued = true;
  _pendingStart.emplace_back(c);
}

void Engine::QueueStart(Component& c) {
  if (c._started || c._startQueued) return;
  c._startQueued = true;
  _pendingStart.emplace_back(c);
}

void Engine::Unregister(Component& c) {
  auto it = std::find(_components.begin(), _components.end(), &c);
  if (it == _components.end()) return;
  if (auto kind = _byType.find(c.typeKey()); kind != _byType.end()) std::erase(kind->second, &c);
  for (std::vector<Component*>& pass : _passComponents)
    if (auto p = std::find(pass.begin(), pass.end(), &c); p != pass.end()) *p = nullptr;
  _passesStale = true;
  // A running pass must keep its positions, so the slot is nulled: [a, b, c] without b becomes [a,
  // null, c]. CompactComponents closes the gap once no pass is walking.
  if (_walking > 0) {
    *it = nullptr;
    _componentsDirty = true;
  } else {
    _components.erase(it);
  }
}

void Engine::CompactComponents() {
  if (_walking > 0 || !_componentsDirty) return;
  std::erase(_components, nullptr);
  _componentsDirty = false;
}

void Engine::SetComponentActive(Component& c, bool active) {
  if (active) {
    if (!c._created) {
      c._created = true;
      c.OnCreate();
    }
    // Tested after OnCreate, which may itself have disabled the component or switched its object
    // off. A disabled component is thus created but not activated.
    if (Ref<Component>(c) && c._enabled && !c._active && c._owner->_activeInHierarchy) {
      c._active = true;
      QueueStart(c);
      c.OnActivate();
    }
  } else if (c._active) {
    c._active = false;
    c.OnDeactivate();
  }
}

void Engine::RefreshActive(SceneObject& root) {
  if (building()) return;
  // A hook may call back in here, so each nesting level takes its own scratch set. The sets are
  // held by pointer, so growing the outer vector does not move one that is in use.
  if (_refreshDepth == _refreshScratch.size()) _refreshScratch.push_back(std::make_unique<RefreshScratch>());
  RefreshScratch& scratch = *_refreshScratch[_refreshDepth++];
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{_refreshDepth};
  // Walk a snapshot: hooks may create, move or destroy objects while we go.
  auto& nodes = scratch.nodes;
  auto& stack = scratch.stack;
  auto& comps = scratch.components;
  nodes.clear();
  stack.assign(1, &root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    nodes.emplace_back(o);
    // Pushed in reverse so the first child is popped first. Parents land in nodes before their
    // children, which the second loop relies on when it reads the parent's updated flag.
    for (size_t i = o->_children.size(); i-- > 0;) stack.push_back(o->_children[i].get());
  }
  for (const Ref<SceneObject>& ref : nodes) {
    SceneObject* o = ref.Get();
    if (!o) continue;
    bool now = o->_activeSelf && (!o->_parent || o->_parent->_activeInHierarchy);
    // An object whose state does not change gets no hooks: switching a root off passes over a
    // child that was already inactive.
    if (now == o->_activeInHierarchy) continue;
    o->_activeInHierarchy = now;
    comps.clear();
    for (const auto& c : o->_components) comps.emplace_back(c.get());
    for (const Ref<Component>& cref : comps) {
      Component* c = cref.Get();
      if (!c || c->_destroyed) continue;
      // A hook may have flipped the object again; follow its current state.
      SetComponentActive(*c, o->_activeInHierarchy);
    }
  }
}

void Engine::BeginBuild() { ++_building; }

void Engine::EndBuild(SceneObject& root) {
  SL_ASSERT(_building > 0, "EndBuild without BeginBuild");
  // Builds nest by count: with two open, the first EndBuild drops it to 1 and returns. The
  // outermost call brings up just the tree it is given, so that tree must contain whatever the
  // inner builds made.
  if (--_building > 0) return;
  // Objects built silently still read inactive; RefreshActive brings them up in hierarchy order.
  RefreshActive(root);
}

void Engine::EndBuild(const std::vector<Ref<SceneObject>>& roots) {
  SL_ASSERT(_building > 0, "EndBuild without BeginBuild");
  if (--_building > 0) return;
  for (const Ref<SceneObject>& root : roots)
    if (SceneObject* o = root.Get()) RefreshActive(*o);
}

void Engine::MarkSurviveSceneLoad(SceneObject& object) {
  if (object._parent) {
    log::Warning("DontDestroyOnLoad only works for root objects: " + object.name());
    return;
  }
  object._survivesSceneLoad = true;
}

void Engine::Destroy(SceneObject& object) {
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component._destroyRequested) return;
  component._destroyRequested = true;
  _destroyQueue.emplace_back(&component);
}

void Engine::FlushDestroyed() {
  // Destruction hooks may ask for more destruction; keep going until the queue is empty.
  for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
    // Swapping leaves the member queue empty for requests made by the hooks, which the next round
    // takes up. After 64 rounds any remainder stays queued for a later flush.
    std::vector<Ref<Object>> queue;
    queue.swap(_destroyQueue);
    for (const Ref<Object>& ref : queue) {
      Object* o = ref.Get();
      if (!o) continue;
      if (auto* so = dynamic_cast<SceneObject*>(o))
        DestroyNow(*so);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyNow(*c);
    }
  }
  CompactComponents();
}

void Engine::DestroyNow(Component& c) {
  // Flags change before the hooks run, so a hook that comes back here does not run the same one
  // twice. OnDestroy is skipped for a component whose OnCreate has not run.
  if (c._active) {
    c._active = false;
    c.OnDeactivate();
  }
  if (c._created && !c._destroyed) {
    c._destroyed = true;
    c.OnDestroy();
  }
  SceneObject& owner = *c._owner;
  auto it = std::find_if(owner._components.begin(), owner._components.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it == owner._components.end()) return;
  // Must come before the erase: it calls typeKey() on the component, which has to be alive.
  Unregister(c);
  owner._components.erase(it);  // frees the component
  owner._componentsStamp = NextChangeStamp();
}

void Engine::DestroyNow(SceneObject& object) {
  // Children first: collect the subtree in post-order.
  std::vector<Ref<SceneObject>> order;
  // Pairs a node with the index of its next child to visit. For a root with children left and
  // right, where left has a child leaf, order becomes leaf, left, right, root.
  std::vector<std::pair<SceneObject*, size_t>> stack{{&object, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->_children.size()) {
      // next is advanced before emplace_back, which may move the stack's storage and leave both
      // references dangling.
      SceneObject* child = node->_children[next++].get();
      stack.emplace_back(child, 0);
    } else {
      order.emplace_back(node);
      stack.pop_back();
    }
  }
  std::vector<Ref<Component>> comps;
  for (const Ref<SceneObject>& ref : order) {
    SceneObject* o = ref.Get();
    if (!o) continue;
    o->_destroyRequested = true;
    comps.clear();
    for (const auto& c : o->_components) comps.emplace_back(c.get());
    for (const Ref<Component>& cref : comps)
      if (Component* c = cref.Get(); c && c->_active) {
        c->_active = false;
        c->OnDeactivate();
      }
    for (const Ref<Component>& cref : comps)
      if (Component* c = cref.Get(); c && c->_created && !c->_destroyed) {
        c->_destroyed = true;
        c->OnDestroy();
      }
  }
  SceneObject* target = Ref<SceneObject>(object).Get();
  if (!target) return;
  onObjectDestroyed.Invoke(*target);
  auto& list = target->_parent ? target->_parent->_children : _roots;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == target; });
  if (it == list.end()) return;
  // Taken out of the list before it is freed, so destructors do not run while the vector is being
  // changed.
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  owned.reset();  // frees the subtree; every handle into it now tests false
}

// ---- queries ---------------------------------------------------------------------------------

namespace {
template <class Visit>
bool WalkActive(const SceneObject& o, Visit& visit) {
  // An inactive or doomed object hides its whole subtree. A true result from the visitor ends the
  // walk at once, up through the recursion.
  if (!o.activeInHierarchy() || o.isDestroyRequested()) return false;
  if (visit(o)) return true;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (WalkActive(o.GetChild(i), visit)) return true;
  return false;
}
}  // namespace

SceneObject* Engine::FindObject(std::string_view name) const {
  const SceneObject* hit = nullptr;
  auto visit = [&](const SceneObject& o) { return o.name() == name ? (hit = &o, true) : false; };
  for (const auto& r : _roots)
    if (WalkActive(*r, visit)) break;
  return const_cast<SceneObject*>(hit);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  const SceneObject* hit = nullptr;
  auto visit = [&](const SceneObject& o) { return o.tag() == tag ? (hit = &o, true) : false; };
  for (const auto& r : _roots)
    if (WalkActive(*r, visit)) break;
  return const_cast<SceneObject*>(hit);
}

// The visitor answers false even on a match, so the walk goes on to the end. Matches are appended;
// out is not cleared.
void Engine::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  auto visit = [&](const SceneObject& o) {
    if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
    return false;
  };
  for (const auto& r : _roots) WalkActive(*r, visit);
}

// ---- scenes ----------------------------------------------------------------------------------

bool Engine::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(_settings.scenes.size())) {
    log::Error("Scene with build index " + std::to_string(index) + " is not in the scene list");
    return false;
  }
  // A second request in the same frame replaces the first. True says the index is in the list, not
  // that the loader will succeed.
  _pendingScene = index;
  if (!_inFrame) ApplySceneLoad();
  return true;
}

void Engine::ApplySceneLoad() {
  if (_pendingScene < 0) return;
  int index = _pendingScene;
  // Cleared before any hook runs, so a LoadScene made by one during this load is kept as a new
  // request.
  _pendingScene = -1;
  for (size_t i = 0; i < _roots.size(); ++i)
    if (!_roots[i]->_survivesSceneLoad) Destroy(*_roots[i]);
  FlushDestroyed();
  const int unloaded = _activeScene;
  _activeScene = index;
  onSceneUnloaded.Invoke(unloaded);
  const std::string& path = _settings.scenes[static_cast<size_t>(index)];
  if (!sceneLoader) {
    log::Error("No scene loader is installed; cannot load " + path);
    return;
  }
  if (!sceneLoader(*this, path)) log::Error("Failed to load scene " + path);
}

}  // namespace platform
