#pragma once
// The engine: owns the scene (its root objects), the clocks, input, the random source, the
// project settings (read from <assetsDir>/ProjectSettings.json when it exists), the loaded
// assets and the frame loop. One engine is current at a time (`Engine::Current()`);
// the app makes one per run and tests make one per case. The current engine binds its clock,
// input, random source and asset store to the static accessors of their modules (`Time`,
// `Input`, `Random`, `Resources`), which know nothing of the engine.
//
// Modules that live outside the scene core (physics, tweens, rendering, the resource store) hook
// into the frame through the delegates below instead of being known here.

#include "platform/core/delegate.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/res/asset.h"
#include "platform/scene/project_settings.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

// Per-engine state of a module outside the scene core (the physics worlds, ...). See
// Engine::GetModule.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

struct EngineConfig {
  std::filesystem::path assetsDir = "assets";  // holds Resources/ and ProjectSettings.json
  uint64_t seed = 1;
  Vector2 screenSize{750, 1334};
  bool headless = true;
  std::filesystem::path dataDir{};  // the persistent data folder ("" when the run has none)
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();  // destroys every object (deactivation and destruction hooks run)
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();
  // Invoked at the end of every engine's construction: a new engine is a new run, and layers
  // above reset their per-run state here (the framework's singletons start afresh).
  static Delegate<void(Engine&)>& onCreated();

  const EngineConfig& config() const { return _config; }
  const std::filesystem::path& assetsDir() const { return _config.assetsDir; }
  ProjectSettings& settings() { return _settings; }
  // The assets loaded through Resources::Load while this engine is current.
  AssetStore& assets() { return *_assets; }
  FrameClock& clock() { return _clock; }
  InputState& input() { return _input; }
  RandomSource& random() { return _random; }
  Vector2 screenSize() const { return _screenSize; }
  void SetScreenSize(Vector2 size) { _screenSize = size; }
  // The part of the screen the game draws on (ProjectSettings::ContentArea): all of it unless
  // the screen's shape lies outside the project's aspect range.
  ScreenArea contentArea() const { return _settings.ContentArea(_screenSize); }

  // ---- objects -------------------------------------------------------------------------
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Requests destruction at the end of the frame (at once when called outside a frame is not
  // wanted: use FlushDestroyed). Handles test false once it is carried out.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Carries out pending destruction requests now.
  void FlushDestroyed();
  // Survive-scene-load mark; only root objects can carry it (a child is refused with a warning).
  void MarkSurviveSceneLoad(SceneObject& object);

  size_t rootCount() const { return _roots.size(); }
  SceneObject& GetRoot(size_t index) const { return *_roots[index]; }

  // Building a tree without hooks: objects and components created between BeginBuild and
  // EndBuild are silent; EndBuild runs creation + activation per component in hierarchy order.
  void BeginBuild();
  void EndBuild(SceneObject& root);
  // The same for a build of several roots (a scene): their hooks run root after root.
  void EndBuild(const std::vector<Ref<SceneObject>>& roots);
  bool building() const { return _building > 0; }

  // ---- queries (active objects only unless said) ---------------------------------------
  SceneObject* FindObject(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  // In creation order. An exact component type is looked for among its own kind only.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return FindObjectOfTypeIf<T>([](const T&) { return true; }, includeInactive);
  }
  // The first whose `pred(T&)` holds.
  template <class T, class Pred>
  T* FindObjectOfTypeIf(Pred pred, bool includeInactive = false) const {
    for (Component* c : Candidates<T>())
      if (c && !c->_destroyRequested && (includeInactive || c->sceneObject().activeInHierarchy()))
        if (auto* t = ComponentCast<T>(c); t && pred(*t)) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    // Every one the search passes by, none of them its end.
    FindObjectOfTypeIf<T>(
        [&out](T& t) {
          out.push_back(&t);
          return false;
        },
        includeInactive);
  }
  // Every component, in creation order (entries may be null while a pass runs).
  const std::vector<Component*>& components() const { return _components; }

  // ---- watched changes (SceneObject::Watch) ---------------------------------------------
  struct WatchedChange {
    SceneObject* object;
    bool subtree;  // its placement changed, and objects below it that are watched moved with it
  };
  // The changes written down since the list was last cleared, oldest first. One module reads
  // them (the 3D physics world, before its step and its queries) and clears them.
  const std::vector<WatchedChange>& watchedChanges() const { return _watchedChanges; }
  void ClearWatchedChanges();
  // While one is alive nothing is written down: the watcher putting back results of its own
  // (the physics world writing poses to transforms).
  class QuietWatch {
   public:
    explicit QuietWatch(Engine& e) : _engine(e) { ++_engine._watchQuiet; }
    ~QuietWatch() { --_engine._watchQuiet; }
    QuietWatch(const QuietWatch&) = delete;
    QuietWatch& operator=(const QuietWatch&) = delete;

   private:
    Engine& _engine;
  };

  // ---- scenes ----------------------------------------------------------------------------
  // Replaces every root object not marked to survive with the scene at `index` of the settings'
  // scene list. Inside a frame it is carried out at the end of the frame. False when there is no
  // such scene.
  bool LoadScene(int index);
  int activeSceneIndex() const { return _activeScene; }
  // Builds the scene file at a resource path into this engine; the constructor installs the
  // template module's loader (template.h), tests may put their own.
  std::function<bool(Engine&, std::string_view path)> sceneLoader;

  // ---- frame -----------------------------------------------------------------------------
  // Runs one frame of `realDelta` seconds (see frame_loop.cpp).
  void Frame(float realDelta);
  bool inFrame() const { return _inFrame; }

  Delegate<void(float)> onPhysicsSimulate;         // after the physics-step hooks, per step (fixed dt)
  Delegate<void()> onPhysicsCallbacks;             // after each simulate: trigger / contact callbacks
  Delegate<void(float)> onTweens;                  // after the per-frame hooks (scaled dt)
  Delegate<void()> onFrameEnd;                     // after destruction: rendering, screenshots
  Delegate<void(SceneObject&)> onObjectDestroyed;  // just before an object is freed
  // During a scene load, once the old scene's objects are destroyed and before the new scene is
  // built; receives the index of the scene that was unloaded (-1 when none had been loaded).
  Delegate<void(int)> onSceneUnloaded;

  // ---- modules ---------------------------------------------------------------------------
  // The module of type T (an EngineModule built as T(Engine&)), made on first use. Modules are
  // destroyed with the engine, newest first, after every object is gone, so that destruction
  // hooks can still reach them.
  template <class T>
  T& GetModule() {
    if (T* m = FindModule<T>()) return *m;
    auto owned = std::make_unique<T>(*this);
    T& m = *owned;
    _modules.push_back({&typeid(T), std::move(owned)});
    return m;
  }
  // The module of type T, or nullptr when it has not been made.
  template <class T>
  T* FindModule() const {
    for (const auto& [type, module] : _modules)
      if (*type == typeid(T)) return static_cast<T*>(module.get());
    return nullptr;
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  void Register(Component& c);
  // Puts a component that has just become active in the list to start, unless it has started
  // or is waiting already.
  void QueueStart(Component& c);
  void Unregister(Component& c);
  void RefreshActive(SceneObject& root);
  void SetComponentActive(Component& c, bool active);
  void DestroyNow(SceneObject& object);
  void DestroyNow(Component& component);
  void CompactComponents();
  void RunStarts();
  enum class Pass { kPhysics, kFrame, kLate };
  void RunPass(Pass pass);
  void ApplySceneLoad();

  void ReadProjectSettings();

  EngineConfig _config;
  ProjectSettings _settings;
  std::unique_ptr<AssetStore> _assets;
  FrameClock _clock;
  InputState _input;
  RandomSource _random;
  Vector2 _screenSize;
  Engine* _previous = nullptr;

  std::vector<std::unique_ptr<SceneObject>> _roots;
  std::vector<Component*> _components;  // creation order; null where one was removed mid-pass
  // The components of each type key, in creation order (a pool's thousand particles are not
  // walked to find the one cup). Kept without gaps: nothing walks them across a call.
  std::unordered_map<Component::TypeKey, std::vector<Component*>> _byType;
  template <class T>
  const std::vector<Component*>& Candidates() const {
    if constexpr (ExactComponentType<T>) {
      static const std::vector<Component*> kNone;
      auto it = _byType.find(T::StaticTypeKey());
      return it == _byType.end() ? kNone : it->second;
    } else {
      return _components;
    }
  }
  // Components to start at the next start pass: those registered, and those that became active
  // since. One that is inactive at the pass leaves the list and comes back when it activates,
  // so idle pooled objects cost the pass nothing. `_starting` is the list the pass walks (kept
  // for its capacity).
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Ref<Component>> _starting;
  std::vector<Ref<Object>> _destroyQueue;
  // The components each pass calls (physics step, frame, late frame), in creation order: those
  // whose class has that pass's hook. Made again from `_components` at a pass after a component
  // came or went; one that goes while a pass walks is nulled in place.
  std::array<std::vector<Component*>, 3> _passComponents;
  bool _passesStale = true;
  void RefreshPasses();
  int _walking = 0;
  bool _componentsDirty = false;
  int _building = 0;
  // Scratch lists of RefreshActive, one set per nesting level (activation hooks may re-enter it),
  // kept between calls so that pooled objects go in and out of the scene without allocating.
  struct RefreshScratch {
    std::vector<Ref<SceneObject>> nodes;
    std::vector<SceneObject*> stack;
    std::vector<Ref<Component>> components;
  };
  std::vector<std::unique_ptr<RefreshScratch>> _refreshScratch;
  size_t _refreshDepth = 0;
  bool _inFrame = false;
  int _activeScene = -1;
  int _pendingScene = -1;
  double _physicsAccumulator = 0;
  std::vector<std::pair<const std::type_info*, std::unique_ptr<EngineModule>>> _modules;
  std::vector<WatchedChange> _watchedChanges;
  int _watchQuiet = 0;
};

// Shortcuts on the current engine.
inline void Destroy(SceneObject& o) { o.engine().Destroy(o); }
inline void Destroy(Component& c) { c.sceneObject().engine().Destroy(c); }

}  // namespace platform
