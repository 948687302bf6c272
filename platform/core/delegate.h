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
// removed while the list is being invoked takes effect from the next invocation. Invoking does
// not allocate.

#include "platform/core/object.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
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

  // A member function bound to its receiver. When the receiver is an engine object, the call is
  // skipped once the receiver has been destroyed.
  template <class C>
  Callback(C* receiver, R (C::*method)(A...)) : _kind(Kind::kMember), _receiver(receiver) {
    static_assert(sizeof(method) <= kMethodBytes);
    std::memcpy(_method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, C>) {
      Ref<C> guard(receiver);
      _fn = [guard, method](A... a) -> R {
        if (C* c = guard.Get()) return (c->*method)(std::forward<A>(a)...);
        if constexpr (!std::is_void_v<R>) return R{};
      };
    } else {
      _fn = [receiver, method](A... a) -> R { return (receiver->*method)(std::forward<A>(a)...); };
    }
  }

  R operator()(A... a) const { return _fn(std::forward<A>(a)...); }
  explicit operator bool() const { return static_cast<bool>(_fn); }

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

  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : _entries) n += e.live ? 1 : 0;
    return n + _added.size();
  }
  bool Empty() const { return Count() == 0; }

  // Calls every callback in order. For a non-void R, returns the answer of the last callback
  // called (R{} when none was).
  R Invoke(A... a) {
    Pass pass(*this);
    const size_t n = _entries.size();  // callbacks added during this pass wait for the next one
    // The entries stay in place during the pass (see Add), so they are called where they are:
    // copying one could allocate.
    if constexpr (std::is_void_v<R>) {
      for (size_t i = 0; i < n; ++i) {
        if (_entries[i].live) _entries[i].callback(a...);
      }
    } else {
      R last{};
      for (size_t i = 0; i < n; ++i) {
        if (_entries[i].live) last = _entries[i].callback(a...);
      }
      return last;
    }
  }
  R operator()(A... a) { return Invoke(std::forward<A>(a)...); }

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
