#pragma once
// A sequence: tweens, pauses and callbacks placed on one time line and played as one tween
// (with its own delay, loops, ease and callbacks; its ease defaults to linear).
//
// A tween put into a sequence leaves the manager's top level and belongs to the sequence; set it
// up (ease, loops, delay) before adding it, as its length is taken when it is added. Callbacks
// run when the sequence passes their time going forward; tweens of a sequence complete in time
// order, also when one long frame passes several of them. At every new loop of the restart kind
// the children go back to their start values (latest first, so the earliest start value wins)
// and play again. When the target of any tween of the sequence is destroyed, the whole sequence
// dies silently.

#include "platform/tween/tween.h"

#include <memory>
#include <vector>

namespace platform {

class Sequence final : public Tween {
 public:
  Sequence();
  ~Sequence() override;

  // Adds `tween` at the end of the time line.
  Sequence& Append(Tween& tween);
  // Adds `tween` at the start time of the tween added last (0 when there is none).
  Sequence& Join(Tween& tween);
  // Adds `tween` at `seconds` from the start of the time line.
  Sequence& Insert(float seconds, Tween& tween);
  // Lengthens the time line by `seconds` of nothing.
  Sequence& AppendInterval(float seconds);
  // Runs `callback` at the end of the time line / at `seconds`.
  Sequence& AppendCallback(Callback<void()> callback);
  Sequence& InsertCallback(float seconds, Callback<void()> callback);

 private:
  struct Entry {
    double start;
    std::unique_ptr<Tween> tween;  // empty for a callback
    Callback<void()> callback;
    double end() const;
  };

  bool Startup() override { return true; }
  void Apply(float eased, int loop) override;
  bool TargetAlive() const override;
  void OnLoopWrap() override;
  void OnRewind() override;

  Sequence& Add(double start, Tween& tween);
  Sequence& AddCallback(double at, Callback<void()> callback);
  // Moves the children from the current sequence time to `time`, one time at which something
  // starts, ends or is called after another.
  void MoveTo(double time);
  void Step(double from, double to);

  std::vector<Entry> _entries;  // in the order added
  double _lastStart = 0;
  double _length = 0;
  double _now = -1;  // sequence time the children were last moved to; -1 before the first move
};

namespace tween {

// A new, empty sequence in the current engine.
Sequence& NewSequence();

}  // namespace tween
}  // namespace platform
