#pragma once
// Makes the framework's component types known by name to platform::ComponentRegistry, so that
// templates and scenes can carry them. The app and tests call it at start, before engines run;
// calling it again is harmless.

namespace OrvoFramework {

void RegisterFrameworkComponents();

}  // namespace OrvoFramework
