#pragma once
// Plays the states of an animation set on the parts of its object (children found by path), and
// cross-fades between states: over a fixed time the pose blends from where the parts are when
// the cross-fade starts to the new state, which plays from its start meanwhile; then the new
// state plays alone. Only the channels (position, rotation, scale) that some state animates are
// written; a part a state leaves alone goes back to its pose from before the first animation.
// The pose is applied in the late-frame step, after tweens.

#include "platform/anim/animation_set.h"
#include "platform/scene/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Transform;

class Animator : public Component {
  SL_COMPONENT(Animator)
 public:
  Ref<AnimationSet> controller;
  float speed = 1;
  // Keep the state and its time while the object is inactive (else back to the default state).
  bool keepStateOnDisable = false;

  // Plays `state` from its start at once. Unknown names are logged and ignored.
  void Play(std::string_view state);
  // Blends into `state` over `seconds` (not scaled by the state's speed).
  void CrossFade(std::string_view state, float seconds);

  // The state playing (the one faded into during a cross-fade); "" before the first one.
  const std::string& currentState() const { return _state; }
  // Seconds played of the current state.
  float stateTime() const { return _time; }
  bool isInTransition() const { return _fadeLength > 0 && _fadeTime < _fadeLength; }

  void OnStart() override;
  void OnDeactivate() override;
  void OnLateFrame() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
  };
  struct Part {
    std::string path;
    Ref<Transform> transform;
    Pose rest;      // before the first animation
    Pose fadeFrom;  // when the running cross-fade started
    bool animatesPosition = false, animatesRotation = false, animatesScale = false;
  };

  // Finds the parts of every state once per controller.
  bool Bind();
  const AnimationState* StateNamed(std::string_view name);
  Pose Evaluate(const Part& part, const AnimationState& state, float time) const;
  void Advance(float dt);
  void ApplyPose();

  Ref<AnimationSet> _bound;
  std::vector<Part> _parts;
  std::string _state;
  float _time = 0;
  float _fadeTime = 0, _fadeLength = 0;
};

}  // namespace platform
