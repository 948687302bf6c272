#pragma once
// The game's buttons by the names a driver taps them by over the automation protocol (the path
// of the object below its canvas). Shared by the tests, the monkey and the solver.

namespace sldrive::ui {

inline constexpr const char* kStartBtn = "GamePanel/FrontDeskScene/StartBtn";
inline constexpr const char* kDoneBtn = "GamePanel/DeverageDispenserScene/DoneBtn";
inline constexpr const char* kRestartBtn = "GamePanel/DeverageDispenserScene/RestartBtn";
inline constexpr const char* kUndoBtn = "GamePanel/DeverageDispenserScene/UndoBtn";
inline constexpr const char* kHintBtn = "GamePanel/DeverageDispenserScene/HintBtn";
inline constexpr const char* kSkipBtn = "TutorialPanel/Tip/SkipBtn";  // the tutorial tip's

}  // namespace sldrive::ui
