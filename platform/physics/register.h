#pragma once
// Makes the physics component types known by name to platform::ComponentRegistry, so that
// templates and scenes can carry them. Called at start, before engines run; calling it again is
// harmless.

namespace platform {

void RegisterPhysicsComponents();

}  // namespace platform
