#pragma once
// The resolver of `tap world OBJECT/PATH`: a scene object found by the name of a root object and
// a path of child names below it, pressed where the screen camera that draws its layer shows its
// position (the camera drawn last when several do).

namespace platform::app {

// Installs the "world" resolver of TapTargets (the runner does it for every run).
void InstallWorldTapTargets();

}  // namespace platform::app
