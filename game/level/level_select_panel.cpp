/*
 * Shows the reached levels as pages of tiles and passes the tapped one to the level manager as the
 * next to play. The tiles are looked up when the buttons are registered and then filled anew for
 * each page, so a tile stands for a different level on every page. The page number and the tile
 * index together give the level, by the same formula in drawing and in tapping. The current level
 * limits both the pages and the tiles shown.
 */
#include "game/level/level_select_panel.h"

#include "framework/res/res_manager.h"
#include "game/level/level_manager.h"
#include "game/level/level_stars.h"
#include "game/reward/result_panel_steps.h"
#include "platform/log/event_log.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The current level number (1 without a level manager).
int CurrentLevel() {
  LevelManager* levels = LevelManager::OrvoInstance();
  // At least 1, so that a lower stored number cannot bring the page count below 1 and leave
  // ShowPage's clamp an empty range.
  return levels ? std::max(1, levels->levelNumber()) : 1;
}

platform::Sprite* LoadSprite(const char* path) {
  return OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(path);
}

}  // namespace

void LevelSelectPanel::ButtonRegister() {
  for (int i = 0; i < kTilesPerPage; ++i) {
    Tile& tile = _tiles[static_cast<size_t>(i)];
    platform::Transform* t = transform().Find(kTilePath + std::to_string(i + 1));
    // A missing tile keeps its empty references, and ShowPage passes over it.
    if (!t) continue;
    tile.button = t->sceneObject().GetComponent<platform::Button>();
    tile.image = t->sceneObject().GetComponent<platform::Image>();
    if (platform::Transform* number = t->Find("Number"))
      tile.number = number->sceneObject().GetComponent<platform::Text>();
    for (size_t k = 0; k < tile.stars.size(); ++k)
      if (platform::Transform* star = t->Find("Stars/Star" + std::to_string(k + 1)))
        tile.stars[k] = star->sceneObject().GetComponent<platform::Image>();
    if (tile.button) {
      // The click handler checks this reference, so a tap after the panel is gone does nothing;
      // `i` is copied, as the loop moves on.
      platform::Ref<LevelSelectPanel> self(this);
      tile.button->onClick.Add([self, i] {
        if (self) self->OnTileClick(i);
      });
    }
  }
  if (auto b = PrevBtn_Btn()) b->onClick.Add(this, &LevelSelectPanel::OnPrevBtnBtnClick);
  if (auto b = NextBtn_Btn()) b->onClick.Add(this, &LevelSelectPanel::OnNextBtnBtnClick);
  if (auto b = CloseBtn_Btn()) b->onClick.Add(this, &LevelSelectPanel::OnCloseBtnBtnClick);
}

// Levels 1 to 16 make one page and 17 opens the second: (17 - 1) / 16 + 1 = 2.
int LevelSelectPanel::pageCount() const { return (CurrentLevel() - 1) / kTilesPerPage + 1; }

void LevelSelectPanel::Show() {
  LevelSelectPanelProperty::Show();
  platform::Ref<platform::Image> bg = PanelBG_Ima();
  platform::Ref<platform::Image> window = Window_Ima();
  if (bg) ResultPanelSteps::Enter(*bg, {window ? &window->transform() : nullptr});
  LevelManager* levels = LevelManager::OrvoInstance();
  ShowPage(((levels ? levels->playingLevel() : 1) - 1) / kTilesPerPage);
}

void LevelSelectPanel::ShowPage(int page) {
  // The clamp lets callers pass one page too far either way.
  _page = std::clamp(page, 0, pageCount() - 1);
  const int current = CurrentLevel();
  LevelManager* levels = LevelManager::OrvoInstance();
  const int chosen = levels ? levels->playingLevel() : current;
  const std::map<int, int> stars = LevelStars::All();
  for (int i = 0; i < kTilesPerPage; ++i) {
    const Tile& tile = _tiles[static_cast<size_t>(i)];
    if (!tile.button) continue;
    // On page 1 the first tile is 1 * 16 + 0 + 1 = 17.
    const int level = _page * kTilesPerPage + i + 1;
    tile.button->sceneObject().SetActive(level <= current);
    if (level > current) continue;
    // The current level is tested first, because with no replay chosen it is the chosen level too.
    if (tile.image)
      tile.image->sprite = LoadSprite(level == current  ? kCurrentTileSprite
                                      : level == chosen ? kChosenTileSprite
                                                        : kTileSprite);
    if (tile.number) tile.number->text = std::to_string(level);
    const auto it = stars.find(level);
    const int best = it == stars.end() ? 0 : it->second;
    // With a best of 2, stars 0 and 1 are filled and star 2 is empty.
    for (size_t k = 0; k < tile.stars.size(); ++k)
      if (tile.stars[k])
        tile.stars[k]->sprite = LoadSprite(static_cast<int>(k) < best ? kStarSprite : kStarEmptySprite);
  }
  const int pages = pageCount();
  if (auto t = Page_Tex()) {
    t->text = std::to_string(_page + 1) + " / " + std::to_string(pages);
    t->sceneObject().SetActive(pages > 1);
  }
  if (auto b = PrevBtn_Btn()) b->sceneObject().SetActive(_page > 0);
  if (auto b = NextBtn_Btn()) b->sceneObject().SetActive(_page + 1 < pages);
}

bool LevelSelectPanel::Choose(int level) {
  LevelManager* levels = LevelManager::OrvoInstance();
  if (!levels || !levels->ChooseLevel(level)) return false;
  platform::EmitEvent("level_chosen", {{"level", level}, {"current", levels->levelNumber()}});
  HidePanel();
  return true;
}

void LevelSelectPanel::OnTileClick(int index) { Choose(_page * kTilesPerPage + index + 1); }

void LevelSelectPanel::OnPrevBtnBtnClick() { ShowPage(_page - 1); }

void LevelSelectPanel::OnNextBtnBtnClick() { ShowPage(_page + 1); }

void LevelSelectPanel::OnCloseBtnBtnClick() { HidePanel(); }
