#pragma once
// Makes the framework's component types known by name to platform::ComponentRegistry, so that
// templates and scenes can carry them, and names UIManager's canvas as the one that
// Vector3Extend's canvas conversions use by default. The app and tests call it at start, before
// engines run; calling it again is harmless.

namespace OrvoFramework {

void RegisterFrameworkComponents();

}  // namespace OrvoFramework
