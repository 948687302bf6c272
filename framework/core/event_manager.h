#pragma once
// The run's event bus (a plain singleton). Every send is also written to the event log as
// {"type": "event", "name": <event class>}.

#include "framework/core/singleton.h"
#include "framework/core/type_event_system.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace OrvoFramework {

class EventManager : public Singleton<EventManager>, public ITypeEventSystem {
  friend class SingletonCreator;

 protected:
  IRegistrations* FindRegistrations(std::type_index type) override;
  void AddRegistrations(std::type_index type, std::unique_ptr<IRegistrations> registrations) override;
  void OnSend(std::string_view eventName) override;

 private:
  EventManager() = default;
  // One list per event type; a list stays after its last handler is removed.
  std::unordered_map<std::type_index, std::unique_ptr<IRegistrations>> mEventRegistrations;
};

}  // namespace OrvoFramework
