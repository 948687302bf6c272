/*
 * Ties a scene node's lifetime to its engine: components are registered as they are added and
 * unregistered when the node is destroyed, and their hooks run here only while the hierarchy is
 * active and no build is under way. Watch counters along the parent chain and the noted bits limit
 * what enters the engine's list of watched changes. Ownership runs downwards through unique_ptr,
 * so destroying a node takes its whole subtree with it.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name)
    : _engine(&engine), _transform(std::make_unique<Transform>(*this)) {
  SetName(std::move(name));
}

SceneObject::~SceneObject() {
  // Children and components go first; their handles turn false with them.
  _children.clear();
  for (auto& c : _components) _engine->Unregister(*c);
  _components.clear();
  if (_noted)
    std::erase_if(_engine->_watchedChanges, [&](const Engine::WatchedChange& w) { return w.object == this; });
}

void SceneObject::SetLayer(int layer) {
  if (layer == _layer) return;
  _layer = layer;
  if (_watchers) NoteChange(false);
}

void SceneObject::Watch() {
  ++_watchers;
  // The count includes the object itself, so watching a grandchild adds one to it, its parent and
  // its grandparent; Unwatch takes the same steps back.
  for (SceneObject* o = this; o; o = o->_parent) ++o->_watchedBelow;
}

void SceneObject::Unwatch() {
  SL_ASSERT(_watchers > 0, "an object unwatched more often than watched");
  --_watchers;
  for (SceneObject* o = this; o; o = o->_parent) --o->_watchedBelow;
}

void SceneObject::NoteChange(bool subtree) {
  // A subtree note already covers the object, so nothing follows it; a self note followed by a
  // subtree note leaves two entries.
  if (_engine->_watchQuiet > 0 || (_noted & kNotedSubtree)) return;
  const uint8_t bit = subtree ? kNotedSubtree : kNotedSelf;
  if (_noted & bit) return;
  _noted |= bit;
  _engine->_watchedChanges.push_back({this, subtree});
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  SL_ASSERT(transform && &transform->sceneObject() == this, "replacement transform belongs elsewhere");
  transform->SetLocalPosition(_transform->localPosition());
  transform->SetLocalRotation(_transform->localRotation());
  transform->SetLocalScale(_transform->localScale());
  _transform = std::move(transform);
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _engine->RefreshActive(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  SL_ASSERT(component && !component->_owner, "component already belongs to an object");
  Component& c = *component;
  c._owner = this;
  _components.push_back(std::move(component));
  _componentsStamp = NextChangeStamp();
  _engine->Register(c);
  if (_activeInHierarchy && !_engine->building()) {
    c._created = true;
    c.OnCreate();
    // OnCreate may have disabled the component or deactivated the object, and switching it off and
    // on again has already activated it, so each flag is read afresh.
    if (Ref<Component>(c) && c._enabled && !c._active && _activeInHierarchy) {
      c._active = true;
      _engine->QueueStart(c);
      c.OnActivate();
    }
  }
  return c;
}

Transform& Component::transform() const { return _owner->transform(); }

bool Component::isActiveAndEnabled() const { return _enabled && _owner->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!_owner->activeInHierarchy() || _owner->engine().building()) return;
  if (enabled && !_active) {
    _active = true;
    _owner->engine().QueueStart(*this);
    OnActivate();
  } else if (!enabled && _active) {
    _active = false;
    OnDeactivate();
  }
}

}  // namespace platform
