/*
 * Holds the game clock while the panel is shown and connects its three buttons. `_holdsClock` ties
 * it together: Show sets it, Hide clears it, and IsPaused reports it.
 */
#include "game/level/pause_panel.h"

#include "framework/ui/ui_manager.h"
#include "game/level/game_clock.h"
#include "game/level/game_panel.h"
#include "game/level/settings_panel.h"
#include "platform/scene/engine.h"

bool PausePanel::IsPaused() {
  // Found in the scene rather than through the panel manager, which would make one of its own.
  if (!platform::Engine::HasCurrent()) return false;
  const PausePanel* panel = platform::Engine::Current().FindObjectOfType<PausePanel>();
  return panel && panel->_holdsClock;
}

void PausePanel::ButtonRegister() {
  if (platform::Ref<platform::Button> b = ResumeBtn_Btn())
    b->onClick.Add(this, &PausePanel::OnResumeBtnBtnClick);
  if (platform::Ref<platform::Button> b = RestartBtn_Btn())
    b->onClick.Add(this, &PausePanel::OnRestartBtnBtnClick);
  if (platform::Ref<platform::Button> b = SettingsBtn_Btn())
    b->onClick.Add(this, &PausePanel::OnSettingsBtnBtnClick);
}

void PausePanel::Show() {
  PausePanelProperty::Show();
  // A repeated Show must not pause twice: the flag lets through one SetPaused(true) per hold,
  // matched by one SetPaused(false) in Hide.
  if (_holdsClock) return;
  _holdsClock = true;
  if (GameClock* clock = GameClock::OrvoInstance()) clock->SetPaused(true);
}

void PausePanel::Hide() {
  PausePanelProperty::Hide();
  // Hide on a panel that was not shown leaves the clock alone.
  if (!_holdsClock) return;
  _holdsClock = false;
  if (GameClock* clock = GameClock::OrvoInstance()) clock->SetPaused(false);
}

void PausePanel::OnResumeBtnBtnClick() { HidePanel(); }

void PausePanel::OnRestartBtnBtnClick() {
  // Closed before the restart is asked for, so that the new attempt does not begin under the pause
  // panel.
  HidePanel();
  OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
  GamePanel* game = nullptr;
  if (ui && ui->GetPanel(game) && game) game->RestartAttempt();
}

void PausePanel::OnSettingsBtnBtnClick() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->ShowPanel<SettingsPanel>();
}
