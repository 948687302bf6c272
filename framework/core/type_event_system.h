#pragma once
// Publish/subscribe keyed by the exact event type.
//
// C++ has no virtual member templates, so `ITypeEventSystem` is split in two: the typed
// operations (Send, Register, UnRegister) are templates written once here over the handler list
// of each type, and an implementation (EventManager) supplies the type-erased store of those
// lists through the protected virtual operations.
//
// A handler is a `platform::Callback<void(const T&)>`; two handlers are equal when they are bound
// to the same receiver and member function (see platform/core/delegate.h). A send calls the
// handlers registered for exactly T, in registration order; the list it calls is fixed when the
// send starts, so handlers added or removed by a handler take effect from the next send.

#include "framework/core/type_name.h"
#include "platform/core/delegate.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace OrvoFramework {

template <class T>
using EventHandler = platform::Callback<void(const T&)>;

class IUnRegister {
 public:
  virtual ~IUnRegister() = default;
  virtual void UnRegister() = 0;
};

class ITypeEventSystem;

// Removes one registration from the bus it came from. Holds the bus weakly: once the bus is gone
// UnRegister does nothing.
template <class T>
class TypeEventSystemUnRegister : public IUnRegister {
 public:
  TypeEventSystemUnRegister(ITypeEventSystem* system, EventHandler<T> onEvent);
  // Removes the handler once, then forgets both; later calls do nothing.
  void UnRegister() override;

  ITypeEventSystem* TypeEventSystem() const;
  const EventHandler<T>& OnEvent() const { return _onEvent; }

 private:
  ITypeEventSystem* _system;
  std::weak_ptr<void> _systemAlive;
  EventHandler<T> _onEvent;
};

class ITypeEventSystem {
 public:
  // Marker base of the per-type handler lists, so that lists of all types share one map.
  class IRegistrations {
   public:
    virtual ~IRegistrations() = default;
  };
  template <class T>
  class Registrations : public IRegistrations {
   public:
    // Never empty: it starts with one handler that does nothing, shared by every list of T.
    Registrations() { OnEvent.Add(Nothing()); }
    // The handlers now. Sends do not call it: they call a copy of it (see Send).
    platform::Delegate<void(const T&)> OnEvent;

    // Calls the handlers as they are when the send starts. The copy that a send calls is made
    // at the first send after a change and shared by the sends until the next change (a send
    // that is still running keeps its own), so sending allocates nothing in steady state.
    void Send(const T& e) {
      if (!_fixed) _fixed = std::make_shared<platform::Delegate<void(const T&)>>(OnEvent);
      const std::shared_ptr<platform::Delegate<void(const T&)>> fixed = _fixed;
      fixed->Invoke(e);
    }
    void Add(EventHandler<T> handler) {
      OnEvent.Add(std::move(handler));
      _fixed.reset();
    }
    void Remove(const EventHandler<T>& handler) {
      if (OnEvent.Remove(handler)) _fixed.reset();
    }

   private:
    std::shared_ptr<platform::Delegate<void(const T&)>> _fixed;  // null after a change
    static const EventHandler<T>& Nothing() {
      static const EventHandler<T> nothing = [](const T&) {};
      return nothing;
    }
  };

  ITypeEventSystem() : _alive(std::make_shared<char>(0)) {}
  virtual ~ITypeEventSystem() = default;
  ITypeEventSystem(const ITypeEventSystem&) = delete;
  ITypeEventSystem& operator=(const ITypeEventSystem&) = delete;

  // Sends a default-built T.
  template <class T>
  void Send() {
    Send<T>(T{});
  }
  // Calls every handler of T with `e`. A handler that throws ends the send; the exception
  // reaches the sender.
  template <class T>
  void Send(const T& e) {
    CheckPlain<T>();
    OnSend(SimpleTypeName<T>());
    auto* regs = static_cast<Registrations<T>*>(FindRegistrations(typeid(T)));
    if (regs) regs->Send(e);
  }
  // Appends `handler` to T's list (twice when registered twice) and returns the handle that
  // removes it.
  template <class T>
  std::shared_ptr<IUnRegister> Register(EventHandler<T> handler) {
    CheckPlain<T>();
    auto* regs = static_cast<Registrations<T>*>(FindRegistrations(typeid(T)));
    if (!regs) {
      auto created = std::make_unique<Registrations<T>>();
      regs = created.get();
      AddRegistrations(typeid(T), std::move(created));
    }
    regs->Add(handler);
    return std::make_shared<TypeEventSystemUnRegister<T>>(this, std::move(handler));
  }
  // As above, but first calls `handler(e)` once.
  template <class T>
  std::shared_ptr<IUnRegister> Register(EventHandler<T> handler, const T& e) {
    if (handler) handler(e);
    return Register<T>(std::move(handler));
  }
  // Removes the most recently added handler equal to `handler`; nothing when there is none.
  template <class T>
  void UnRegister(const EventHandler<T>& handler) {
    CheckPlain<T>();
    if (auto* regs = static_cast<Registrations<T>*>(FindRegistrations(typeid(T)))) regs->Remove(handler);
  }

 protected:
  // The list of one event type, or nullptr.
  virtual IRegistrations* FindRegistrations(std::type_index type) = 0;
  virtual void AddRegistrations(std::type_index type, std::unique_ptr<IRegistrations> registrations) = 0;
  // Told about every send, before any handler runs.
  virtual void OnSend(std::string_view eventName) = 0;

 private:
  template <class U>
  friend class TypeEventSystemUnRegister;
  template <class T>
  static void CheckPlain() {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "event types are plain class types");
  }
  std::shared_ptr<void> _alive;  // expires with the system; handles watch it
};

template <class T>
TypeEventSystemUnRegister<T>::TypeEventSystemUnRegister(ITypeEventSystem* system, EventHandler<T> onEvent)
    : _system(system), _systemAlive(system->_alive), _onEvent(std::move(onEvent)) {}

template <class T>
ITypeEventSystem* TypeEventSystemUnRegister<T>::TypeEventSystem() const {
  return _systemAlive.expired() ? nullptr : _system;
}

template <class T>
void TypeEventSystemUnRegister<T>::UnRegister() {
  if (ITypeEventSystem* system = TypeEventSystem()) system->UnRegister<T>(_onEvent);
  _system = nullptr;
  _systemAlive.reset();
  _onEvent = nullptr;
}

}  // namespace OrvoFramework
