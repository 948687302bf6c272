#pragma once
// The one callback type of the code base.
//
// `Callback<R(A...)>` is a single callable with an identity, so that it can be found again for
// removal: a callback bound to a member function is equal to any other bound to the same receiver
// and member function; a free function is equal to the same function; a lambda is equal only to
// copies of the callback it was wrapped in.
//
// `Delegate<R(A...)>` is an ordered multicast list of callbacks. Invocation is synchronous, in the
// order of addition; removal takes the most recently added equal callback. A callback added or
// removed while the list is being invoked takes effect from the next invocation. A callback bound
// to an engine object that has been destroyed is skipped: it neither runs nor answers, and it
// leaves the list. Invoking does not allocate.

#include "platform/core/object.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}  // NOLINT

  // A lambda or other function object: a fresh identity shared by copies of this callback.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                              !std::is_pointer_v<std::decay_t<F>> &&
                                              std::is_invocable_r_v<R, F&, A...>>>
  Callback(F fn)  // NOLINT: lambdas convert implicitly
      : _fn(std::move(fn)), _kind(Kind::kUnique), _id(NextId()) {}

  // A free function: equal to the same function.
  Callback(R (*fn)(A...)) : _fn(fn), _kind(Kind::kFunction) {  // NOLINT
    std::memcpy(_method.data(), &fn, sizeof(fn));
  }

  // A member function bound to its receiver. When the receiver is an engine object, the callback
  // expires once the receiver has been destroyed.
  template <class C>
  Callback(C* receiver, R (C::*method)(A...)) : _kind(Kind::kMember), _receiver(receiver) {
    static_assert(sizeof(method) <= kMethodBytes);
    std::memcpy(_method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, C>) _guard = Ref<Object>(static_cast<Object*>(receiver));
    _fn = [receiver, method](A... a) -> R { return (receiver->*method)(std::forward<A>(a)...); };
  }

  // Calls the callback; an expired one does nothing (and answers R{}).
  R operator()(A... a) const {
    if (Expired()) return R();
    return _fn(std::forward<A>(a)...);
  }
  explicit operator bool() const { return static_cast<bool>(_fn); }
  // True when the callback is bound to an engine object that has been destroyed since.
  bool Expired() const { return _guard.Key() != 0 && !_guard; }

  bool operator==(const Callback& o) const {
    if (_kind != o._kind) return false;
    switch (_kind) {
      case Kind::kNone:
        return true;
      case Kind::kUnique:
        return _id == o._id;
      case Kind::kFunction:
        return _method == o._method;
      case Kind::kMember:
        return _receiver == o._receiver && _method == o._method;
    }
    return false;
  }

 private:
  enum class Kind : uint8_t { kNone, kUnique, kFunction, kMember };
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);
  static uint64_t NextId() {
    static uint64_t next = 0;
    return ++next;
  }

  std::function<R(A...)> _fn;
  Kind _kind = Kind::kNone;
  uint64_t _id = 0;
  const void* _receiver = nullptr;
  Ref<Object> _guard;  // the receiver when it is an engine object: tells when it is gone
  std::array<unsigned char, kMethodBytes> _method{};
};

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  using CallbackType = Callback<R(A...)>;

  void Add(CallbackType cb) {
    if (!cb) return;
    // While the list is being invoked it must not move: additions wait beside it.
    (_depth > 0 ? _added : _entries).push_back({std::move(cb), true});
  }
  template <class C>
  void Add(C* receiver, R (C::*method)(A...)) {
    Add(CallbackType(receiver, method));
  }

  // Removes the most recently added callback equal to `cb`; returns whether one was removed.
  bool Remove(const CallbackType& cb) {
    for (size_t i = _added.size(); i-- > 0;) {
      if (_added[i].live && _added[i].callback == cb) {
        _added.erase(_added.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    for (size_t i = _entries.size(); i-- > 0;) {
      Entry& e = _entries[i];
      if (e.live && e.callback == cb) {
        if (_depth > 0) {
          e.live = false;
          _dirty = true;
        } else {
          _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
      }
    }
    return false;
  }
  template <class C>
  bool Remove(C* receiver, R (C::*method)(A...)) {
    return Remove(CallbackType(receiver, method));
  }

  void Clear() {
    _added.clear();
    if (_depth > 0) {
      for (Entry& e : _entries) e.live = false;
      _dirty = true;
    } else {
      _entries.clear();
    }
  }

  // Callbacks that the next invocation would call (expired ones do not count).
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : _entries) n += e.live && !e.callback.Expired() ? 1 : 0;
    for (const Entry& e : _added) n += e.callback.Expired() ? 0 : 1;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  // Calls every callback in order. For a non-void R, returns the answer of the last callback
  // called (R{} when none was).
  R Invoke(A... a) {
    if constexpr (std::is_void_v<R>) {
      Walk([&](const CallbackType& cb) { cb(a...); });
    } else {
      return Ask(a...).value_or(R{});
    }
  }
  R operator()(A... a) { return Invoke(std::forward<A>(a)...); }

  // Calls every callback in order and returns the answer of the last one called, or nothing when
  // none was called (an empty list, or only expired callbacks): "no answer" is not a refusal.
  std::optional<R> Ask(A... a) requires(!std::is_void_v<R>) {
    std::optional<R> last;
    Walk([&](const CallbackType& cb) { last = cb(a...); });
    return last;
  }

  Delegate& operator+=(CallbackType cb) {
    Add(std::move(cb));
    return *this;
  }
  Delegate& operator-=(const CallbackType& cb) {
    Remove(cb);
    return *this;
  }

 private:
  struct Entry {
    CallbackType callback;
    bool live;
  };
  // One pass over the callbacks present when it begins (those added meanwhile wait for the next
  // one). The entries stay in place during the pass (see Add), so they are called where they
  // are: copying one could allocate. An expired callback is not called and leaves the list.
  template <class F>
  void Walk(const F& call) {
    Pass pass(*this);
    const size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
      Entry& e = _entries[i];
      if (!e.live) continue;
      if (e.callback.Expired()) {
        e.live = false;
        _dirty = true;
        continue;
      }
      call(e.callback);
    }
  }

  // Counts nested invocations; when the outermost one ends (also when a callback throws),
  // tombstones are swept and the callbacks added meanwhile join the list.
  struct Pass {
    explicit Pass(Delegate& d) : d(d) { ++d._depth; }
    ~Pass() {
      if (--d._depth > 0) return;
      if (d._dirty) {
        std::erase_if(d._entries, [](const Entry& e) { return !e.live; });
        d._dirty = false;
      }
      if (!d._added.empty()) {
        for (Entry& e : d._added) d._entries.push_back(std::move(e));
        d._added.clear();
      }
    }
    Delegate& d;
  };

  std::vector<Entry> _entries;
  std::vector<Entry> _added;  // added during an invocation
  int _depth = 0;
  bool _dirty = false;
};

}  // namespace platform
