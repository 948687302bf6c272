#pragma once
// The level select, opened from the desk's Levels button: every level reached (1 .. the current
// level) as a tile with its number and best stars, 16 a page, the current level's tile marked.
// Tapping an earlier level chooses it to be played again at the next Start (LevelManager's
// ChooseLevel); tapping the current level plays the current level again (it ends a choice made
// before). Either closes the panel, as Close does. Every choice is written to the event log as
// {"type": "level_chosen", "level": N, "current": M}.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <array>

class LevelSelectPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;
  Widget<platform::Image> PanelBG_Ima{*this, "PanelBG"};
  Widget<platform::Image> Window_Ima{*this, "Window"};
  Widget<platform::Text> Title_Tex{*this, "Window/Title"};
  Widget<platform::Button> PrevBtn_Btn{*this, "Window/PrevBtn"};
  Widget<platform::Text> Page_Tex{*this, "Window/Page"};
  Widget<platform::Button> NextBtn_Btn{*this, "Window/NextBtn"};
  Widget<platform::Button> CloseBtn_Btn{*this, "Window/CloseBtn"};
};

class LevelSelectPanel final : public LevelSelectPanelProperty {
  SL_COMPONENT(LevelSelectPanel)

 public:
  static constexpr int kTilesPerPage = 16;
  static constexpr const char* kTilePath = "Window/Grid/Tile";  // + 1..16
  static constexpr const char* kTileSprite = "UI/Sprites/LevelTile";
  static constexpr const char* kCurrentTileSprite = "UI/Sprites/LevelTileCurrent";
  static constexpr const char* kChosenTileSprite = "UI/Sprites/LevelTileChosen";
  static constexpr const char* kStarSprite = "UI/Sprites/Star";
  static constexpr const char* kStarEmptySprite = "UI/Sprites/StarEmpty";

  // Chooses `level` as a tap on its tile does and closes the panel; levels not reached are
  // refused (false, the panel stays).
  bool Choose(int level);
  // The page shown (0-based) and how many there are.
  int page() const { return _page; }
  int pageCount() const;

 protected:
  // Opens on the page of the level the next Start plays, darkening the screen and popping the
  // window in.
  void Show() override;
  void ButtonRegister() override;

 private:
  struct Tile {
    platform::Ref<platform::Button> button;
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Text> number;
    std::array<platform::Ref<platform::Image>, 3> stars;
  };

  void ShowPage(int page);
  void OnTileClick(int index);
  void OnPrevBtnBtnClick();
  void OnNextBtnBtnClick();
  void OnCloseBtnBtnClick();

  std::array<Tile, kTilesPerPage> _tiles;
  int _page = 0;
};
