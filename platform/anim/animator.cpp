/*
 * Samples the keyframed tracks of the current state and writes the result to the part transforms.
 * Advance moves the clocks, Evaluate turns a time into a pose for one part, and ApplyPose blends
 * that pose with the one CrossFade saved. All of this relies on Bind having run for the current
 * controller, since it fills _parts and clears _state when the controller changes.
 */
#include "platform/anim/animator.h"

#include "platform/log/log.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

#include <cmath>

namespace platform {

bool Animator::Bind() {
  if (!controller) return false;
  if (_bound == controller) return true;
  _bound = controller;
  _parts.clear();
  // The old name belongs to the previous set. StateNamed therefore binds before Play or CrossFade
  // stores a new name; otherwise the next Advance would wipe it.
  _state.clear();
  for (const AnimationState& state : controller->states)
    for (const AnimationTrack& track : state.tracks) {
      Part* part = nullptr;
      for (Part& p : _parts)
        if (p.path == track.part) part = &p;
      if (!part) {
        Transform* t = transform().Find(track.part);
        if (!t) {
          log::Warning("Animator on " + sceneObject().name() + ": no part \"" + track.part + "\" for state " +
                       state.name);
          continue;
        }
        _parts.push_back(
            {track.part, Ref<Transform>(t), {t->localPosition(), t->localRotation(), t->localScale()}, {}});
        // Points into the vector, so it must not be kept past this track: a later push_back may
        // move the elements.
        part = &_parts.back();
      }
      part->animatesPosition |= !track.position.empty();
      part->animatesRotation |= !track.rotation.empty();
      part->animatesScale |= !track.scale.empty();
    }
  return true;
}

const AnimationState* Animator::StateNamed(std::string_view name) {
  if (!Bind()) return nullptr;
  return controller->Find(name);
}

void Animator::Play(std::string_view state) {
  if (!StateNamed(state)) {
    log::Warning("Animator on " + sceneObject().name() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  _state = state;
  _time = 0;
  _fadeTime = _fadeLength = 0;
}

void Animator::CrossFade(std::string_view state, float seconds) {
  if (!StateNamed(state)) {
    log::Warning("Animator on " + sceneObject().name() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  // Reads the transforms as they stand, so a cross-fade begun during another one starts from the
  // blended pose.
  for (Part& p : _parts)
    if (p.transform)
      p.fadeFrom = {p.transform->localPosition(), p.transform->localRotation(), p.transform->localScale()};
  _state = state;
  _time = 0;
  _fadeTime = 0;
  _fadeLength = seconds > 0 ? seconds : 0;
}

Animator::Pose Animator::Evaluate(const Part& part, const AnimationState& state, float time) const {
  Pose pose = part.rest;
  float t = time;
  // With length 1.2, time 3 becomes 0.6 when looping and 1.2 otherwise. A length of 0 skips this,
  // which avoids fmod by zero.
  if (state.length > 0) t = state.loop ? std::fmod(time, state.length) : std::fmin(time, state.length);
  for (const AnimationTrack& track : state.tracks) {
    if (track.part != part.path) continue;
    if (!track.position.empty()) pose.position = SampleKeys(track.position, t);
    if (!track.rotation.empty()) pose.rotation = Quaternion::Euler(SampleKeys(track.rotation, t));
    if (!track.scale.empty()) pose.scale = SampleKeys(track.scale, t);
  }
  return pose;
}

void Animator::Advance(float dt) {
  if (!Bind()) return;
  if (_state.empty()) {
    const AnimationState* first = controller->DefaultState();
    if (!first) return;
    _state = first->name;
    _time = 0;
  } else {
    const AnimationState* s = controller->Find(_state);
    _time += dt * speed * (s ? s->speed : 1);
    // Not scaled by either speed: a 0.5 s fade has weight 0.2 after 0.1 s even when speed is 0.
    _fadeTime += dt;
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  const AnimationState* state = controller->Find(_state);
  if (!state) return;
  const float w = isInTransition() ? _fadeTime / _fadeLength : 1;
  for (Part& p : _parts) {
    Transform* t = p.transform.Get();
    if (!t) continue;
    Pose pose = Evaluate(p, *state, _time);
    if (w < 1) {
      pose.position = Vector3::Lerp(p.fadeFrom.position, pose.position, w);
      pose.rotation = Quaternion::Slerp(p.fadeFrom.rotation, pose.rotation, w);
      pose.scale = Vector3::Lerp(p.fadeFrom.scale, pose.scale, w);
    }
    // The flags cover all states, so a channel this state lacks gets its rest value instead of
    // keeping what an earlier state wrote.
    if (p.animatesPosition) t->SetLocalPosition(pose.position);
    if (p.animatesRotation) t->SetLocalRotation(pose.rotation);
    if (p.animatesScale) t->SetLocalScale(pose.scale);
  }
}

void Animator::OnStart() { Advance(0); }

void Animator::OnDeactivate() {
  if (keepStateOnDisable) return;
  // _parts stays bound, so rest poses are not captured again from parts already moved; the next
  // Advance picks the default state.
  _state.clear();
  _time = 0;
  _fadeTime = _fadeLength = 0;
}

void Animator::OnLateFrame() { Advance(Time::deltaTime()); }

void Animator::VisitFields(FieldVisitor& v) {
  v("controller", controller);
  v("speed", speed);
  v("keepStateOnDisable", keepStateOnDisable);
}

}  // namespace platform
