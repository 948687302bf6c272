#pragma once
// The panels' part of the automation protocol and the state probe:
//   state probe "panels"   the shown panels' class names, in the order of their last show
//   state probe "buttons"  {"PanelName/child/path": [x, y], ...}: every active, enabled button
//                          below a shown panel, at the screen pixel centre of its rectangle
//   tap ui PANEL/PATH      the screen centre of the element at PATH below the panel of class
//                          PANEL (the panel itself without a PATH), if it is active in the
//                          hierarchy; otherwise an error saying what is missing

namespace OrvoFramework {

// Installs the two probe fields and the "ui" tap resolver (process-wide; the app calls it when
// its engine is ready, calling it again replaces them).
void InstallUIAutomation();

}  // namespace OrvoFramework
