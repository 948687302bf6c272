#include "game/level/level_number_label.h"

#include "game/level/level_manager.h"
#include "platform/ui/text.h"

std::string LevelNumberLabel::LabelText(const std::string& levelNumber) { return "Level " + levelNumber; }

void LevelNumberLabel::OnStart() {
  // Bound to this component, so the notification forgets it once the panel is gone.
  if (LevelManager* levels = LevelManager::OrvoInstance())
    levels->OnPlayingLevelAltered(LevelManager::LevelNumberCallback(this, &LevelNumberLabel::OnLevelNumber));
}

void LevelNumberLabel::OnLevelNumber(const std::string& levelNumber) {
  if (auto* label = GetComponent<platform::Text>()) label->text = LabelText(levelNumber);
}
