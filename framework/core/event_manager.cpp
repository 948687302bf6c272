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
  // Built only when someone records the run's events; a send nobody records allocates nothing.
  if (platform::EventSink().Empty()) return;
  nlohmann::json fields = nlohmann::json::object();
  fields["name"] = eventName;
  platform::EmitEvent("event", std::move(fields));
}

}  // namespace OrvoFramework
