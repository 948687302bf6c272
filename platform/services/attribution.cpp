/*
 * Logs the start of attribution, with values that a scene component holds as fields.
 */
#include "platform/services/attribution.h"

#include "platform/log/event_log.h"
#include "platform/scene/component_registry.h"

namespace platform {

void Attribution::Start(std::string_view appToken, std::string_view environment) {
  EmitEvent("attribution", {{"call", "Start"}, {"appToken", appToken}, {"environment", environment}});
}

void AttributionSdk::VisitFields(FieldVisitor& v) {
  v("appToken", appToken);
  v("environment", environment);
}

// Building a template sets fields before creation hooks run, so the scene's token and environment
// are already here.
void AttributionSdk::OnCreate() { Attribution::Start(appToken, environment); }

void RegisterServiceComponents() { ComponentRegistry::Register<AttributionSdk>(); }

}  // namespace platform
