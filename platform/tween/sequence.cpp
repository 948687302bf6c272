/*
 * Plays child tweens and callbacks on one time line. Adding a child takes it out of the tween
 * manager, records its start and stretches the sequence's duration, which has to happen before the
 * sequence starts. Once it runs, the base class calls Apply with an eased fraction, MoveTo splits
 * the way to that time wherever a child starts or ends or a callback lies, and Step moves the
 * children over each piece. _now holds the time reached and decides whether travel is forward or
 * backward.
 */
#include "platform/tween/sequence.h"

#include "platform/log/log.h"
#include "platform/tween/detail/tween_manager.h"

#include <algorithm>

namespace platform {

double Sequence::Entry::end() const {
  if (!tween) return start;
  // An endless child has no full length, so its delay plus one loop stands in for it.
  double full = tween->FullLength();
  return start + (full >= 0 ? full : double(tween->_delay) + tween->_duration);
}

Sequence::Sequence() : Tween(0) { SetEase(Ease::kLinear); }

Sequence::~Sequence() = default;

Sequence& Sequence::Append(Tween& tween) { return Add(_length, tween); }

// Intervals and callbacks leave _lastStart alone. After appending A (1 s) and B (2 s), a joined
// tween starts at 1, together with B.
Sequence& Sequence::Join(Tween& tween) { return Add(_lastStart, tween); }

Sequence& Sequence::Insert(float seconds, Tween& tween) { return Add(seconds > 0 ? seconds : 0, tween); }

Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0) _length += seconds;
  SetDuration(static_cast<float>(_length));
  return *this;
}

Sequence& Sequence::AppendCallback(Callback<void()> callback) {
  return AddCallback(_length, std::move(callback));
}

Sequence& Sequence::InsertCallback(float seconds, Callback<void()> callback) {
  return AddCallback(seconds > 0 ? seconds : 0, std::move(callback));
}

Sequence& Sequence::AddCallback(double at, Callback<void()> callback) {
  _entries.push_back({at, nullptr, std::move(callback)});
  _length = std::max(_length, at);
  SetDuration(static_cast<float>(_length));
  return *this;
}

Sequence& Sequence::Add(double start, Tween& tween) {
  SL_ASSERT(&tween != this, "a sequence cannot contain itself");
  if (started()) {
    log::Error("Sequence: tweens can only be added before the sequence starts");
    return *this;
  }
  if (tween._inSequence || tween._started) {
    log::Error("Sequence: a tween can join one sequence, before it has started");
    return *this;
  }
  std::unique_ptr<Tween> owned = detail::TweenManager::Current().Release(tween);
  if (!owned) {
    log::Error("Sequence: the tween belongs to another engine");
    return *this;
  }
  // The time line needs a finite end for each child, so this must come before end() is asked for
  // below.
  if (owned->_loops < 0) {
    log::Warning("Sequence: an endless tween inside a sequence plays one loop");
    owned->_loops = 1;
  }
  // Keeps Finish from killing the child when it completes, so that later loops can play it again.
  owned->_inSequence = true;
  owned->_unscaled = false;  // the sequence's clock drives it
  _entries.push_back({start, std::move(owned), {}});
  _lastStart = start;
  _length = std::max(_length, _entries.back().end());
  SetDuration(static_cast<float>(_length));
  return *this;
}

bool Sequence::TargetAlive() const {
  for (const Entry& e : _entries)
    if (e.tween && !e.tween->TargetAlive()) return false;
  return true;
}

void Sequence::Apply(float eased, int /*loop*/) { MoveTo(double(eased) * _length); }

void Sequence::OnLoopWrap() {
  // Backward travel puts the children back at their start values without running the entry
  // callbacks.
  if (_now > 0) MoveTo(0);
  _now = -1;  // the callbacks at time 0 run again
}

void Sequence::OnRewind() { OnLoopWrap(); }

void Sequence::MoveTo(double time) {
  if (time == _now) return;
  const bool forward = time > _now;
  // Every time between here and there at which a child starts, ends or is called, in the
  // direction of travel, so that what happens earlier on the time line runs earlier.
  std::vector<double> stops;
  auto consider = [&](double t) {
    // Strictly between the two times, as the destination is added last. Going from 0 to 2.5 over
    // children at 0..1 and 1..2 gives the stops 1, 2 and 2.5.
    if (forward ? (t > _now && t < time) : (t < _now && t > time)) stops.push_back(t);
  };
  for (const Entry& e : _entries) {
    consider(e.start);
    if (e.tween) consider(e.end());
  }
  if (forward)
    std::sort(stops.begin(), stops.end());
  else
    std::sort(stops.begin(), stops.end(), std::greater<>());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  stops.push_back(time);
  for (double stop : stops) {
    double from = _now;
    _now = stop;
    Step(from, stop);
    // A callback may have killed the sequence; the remaining stops are then dropped.
    if (_killed) return;
  }
}

void Sequence::Step(double from, double to) {
  if (to > from) {
    for (Entry& e : _entries) {
      if (!e.tween) {
        // The start of the interval is left out and its end included, so neighbouring steps run a
        // callback once. One at time 0 needs from to be negative, hence the -1 in _now.
        if (from < e.start && e.start <= to && e.callback) e.callback();
      } else if (to >= e.start && from < e.end()) {
        // Capping at the child's end makes its last move land exactly on its full length, which
        // completes it.
        e.tween->Goto(std::min(to, e.end()) - e.start);
      }
      if (_killed) return;
    }
  } else {
    // The reverse of the order added, so that of several children changing one value the first
    // added writes last.
    for (size_t i = _entries.size(); i-- > 0;) {
      Entry& e = _entries[i];
      if (e.tween && from > e.start && to < e.end()) e.tween->Goto(std::max(to, e.start) - e.start);
      if (_killed) return;
    }
  }
}

namespace tween {

Sequence& NewSequence() { return detail::MakeTween<Sequence>(); }

}  // namespace tween
}  // namespace platform
