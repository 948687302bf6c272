#include "framework/core/event_manager.h"

#include "platform/log/event_log.h"

namespace OrvoFramework {

EventManager::IRegistrations* EventManager::FindRegistrations(std::type_index type) {
  auto it = mEventRegistrations.find(type);
  return it == mEventRegistrations.end() ? nullptr : it->second.get();
}

void EventManager::AddRegistrations(std::type_index type, std::unique_ptr<IRegistrations> registrations) {
  mEventRegistrations.emplace(type, std::move(registrations));
}

void EventManager::OnSend(std::string_view eventName) {
  // Plain fields: a recorded send builds no JSON unless a subscriber asks for it.
  platform::EmitFields("event", {{"name", eventName}});
}

}  // namespace OrvoFramework
