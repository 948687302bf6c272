#pragma once
// The always-present panel of the game screen, with one area per station: at the front desk the
// customer's order and the Start button; at the dispenser the same order with the amount of each
// kind in the cup, the Done button and the Restart button. Its buttons drive a level attempt:
// Start goes to the dispenser and builds the level, Restart resets the attempt, Done goes back to
// the front desk, which hands the drink over and judges it. At the dispenser Undo takes back the
// last line and Speed runs the game clock fast while it is on (off again at Start and Done). The order rows
// come from the panel's own pool of "UIPart/ShowNeedDrinkNumberItem".

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "game/frontdesk/customer.h"
#include "game/level/show_need_drink_number_item.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

#include <optional>
#include <string>
#include <vector>

namespace OrvoFramework {
class ObjectPool;
}
namespace platform {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace platform

class GamePanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  template <class W>
  using Widget = OrvoFramework::PanelWidget<W>;

  Widget<platform::Image> Hand_Ima{*this, "Hand"};
  Widget<platform::Image> AudioBtnBG_Ima{*this, "AudioBtnBG"};
  Widget<platform::Image> VibratorBtnBG_Ima{*this, "VibratorBtnBG"};
  Widget<platform::Image> SettingBtn_Ima{*this, "SettingBtn"};
  Widget<platform::Text> LevelNumber_Tex{*this, "LevelNumber"};
  Widget<platform::RectTransform> FrontDeskScene_Rec{*this, "FrontDeskScene"};
  Widget<platform::RectTransform> CustomerDemandF_Rec{*this, "FrontDeskScene/CustomerDemandF"};
  Widget<platform::Image> Bg_Ima{*this, "FrontDeskScene/CustomerDemandF/Bg"};
  Widget<platform::Image> DrinkIcon_Ima{*this, "FrontDeskScene/CustomerDemandF/DrinkIcon"};
  Widget<platform::Image> SugarIcon_Ima{*this, "FrontDeskScene/CustomerDemandF/SugarIcon"};
  Widget<platform::Image> IsNeedSugar_Ima{*this, "FrontDeskScene/CustomerDemandF/SugarIcon/IsNeedSugar"};
  Widget<platform::Image> IceIcon_Ima{*this, "FrontDeskScene/CustomerDemandF/IceIcon"};
  Widget<platform::Image> IsNeedIce_Ima{*this, "FrontDeskScene/CustomerDemandF/IceIcon/IsNeedIce"};
  Widget<platform::Button> StartBtn_Btn{*this, "FrontDeskScene/StartBtn"};
  Widget<platform::Text> StartText_Tex{*this, "FrontDeskScene/StartBtn/StartText"};
  Widget<platform::RectTransform> DeverageDispenserScene_Rec{*this, "DeverageDispenserScene"};
  Widget<platform::Button> DoneBtn_Btn{*this, "DeverageDispenserScene/DoneBtn"};
  Widget<platform::Text> DoneText_Tex{*this, "DeverageDispenserScene/DoneBtn/DoneText"};
  Widget<platform::Button> RestartBtn_Btn{*this, "DeverageDispenserScene/RestartBtn"};
  Widget<platform::RectTransform> CustomerDemandD_Rec{*this, "DeverageDispenserScene/CustomerDemandD"};
  Widget<platform::Image> CustomerDemandDBg_Ima{*this,
                                                "DeverageDispenserScene/CustomerDemandD/CustomerDemandDBg"};
  // Settings at the desk, pause at the dispenser.
  Widget<platform::Button> SettingsBtn_Btn{*this, "FrontDeskScene/SettingsBtn"};
  Widget<platform::Button> PauseBtn_Btn{*this, "DeverageDispenserScene/PauseBtn"};
  Widget<platform::Button> UndoBtn_Btn{*this, "DeverageDispenserScene/UndoBtn"};
  Widget<platform::Button> SpeedBtn_Btn{*this, "DeverageDispenserScene/SpeedBtn"};
  Widget<platform::Image> SpeedBtn_Ima{*this, "DeverageDispenserScene/SpeedBtn"};
  // The hint: its button (with the price, or a tick once bought) and a short message above it.
  Widget<platform::Button> HintBtn_Btn{*this, "DeverageDispenserScene/HintBtn"};
  Widget<platform::RectTransform> Price_Rec{*this, "DeverageDispenserScene/HintBtn/Price"};
  Widget<platform::Image> Bought_Ima{*this, "DeverageDispenserScene/HintBtn/Bought"};
  Widget<platform::RectTransform> HintMessage_Rec{*this, "DeverageDispenserScene/HintMessage"};
  Widget<platform::Text> HintMessageText_Tex{*this, "DeverageDispenserScene/HintMessage/HintMessageText"};
  // The level select at the desk, shown with Start.
  Widget<platform::Button> LevelsBtn_Btn{*this, "FrontDeskScene/LevelsBtn"};
};

class GamePanel final : public GamePanelProperty {
  SL_COMPONENT(GamePanel)

 public:
  static constexpr const char* SHOWNEEDDRINKNUMBER = "UIPart/ShowNeedDrinkNumberItem";
  static constexpr int kRowPoolId = 1;

  // Front-desk order area: background width and height per kind and for the rest; first row, row
  // step, row text size and place; icon scale.
  static constexpr float kFrontBgWidth = 219.12f, kFrontBgPerKind = 70, kFrontBgBase = 130;
  static constexpr platform::Vector2 kFrontFirstRow{-129.6f, 78.6f};
  static constexpr float kFrontRowStep = 60, kFrontIconScale = 1.3f;
  static constexpr int kFrontFontSize = 30;
  static constexpr platform::Vector2 kFrontTextPos{110, -2.9f};
  // The kind's name over the target.
  static constexpr platform::Vector2 kFrontNamePos{110, 25}, kFrontNameSize{160, 22};
  static constexpr int kFrontNameFontSize = 16;
  // The same for the dispenser's order area.
  // The card is wider than the order's 187 by the name column between the can and the amounts,
  // which sit that much further right (at 90 without it).
  static constexpr float kDispenserNameColumn = 44;
  static constexpr float kDispenserBgWidth = 187 + kDispenserNameColumn, kDispenserBgPerKind = 50,
                         kDispenserBgBase = 120;
  static constexpr platform::Vector2 kDispenserFirstRow{-119.2f, 55};
  static constexpr float kDispenserRowStep = 50, kDispenserIconScale = 1;
  static constexpr int kDispenserFontSize = 23;
  static constexpr platform::Vector2 kDispenserTextPos{90 + kDispenserNameColumn, -2.9f};
  // The kind's name beside the can, on up to two lines.
  static constexpr platform::Vector2 kDispenserNamePos{62, 0}, kDispenserNameSize{74, 46};
  static constexpr int kDispenserNameFontSize = 15;
  // The dispenser's order area punches in where the front-desk one was, then slides to its place.
  static constexpr platform::Vector3 kDemandPunch{0.5f, 0.5f, 0};
  static constexpr float kDemandPunchSeconds = 0.5f, kDemandSlideSeconds = 0.5f;
  static constexpr platform::Vector2 kDemandDPosition{-127.6f, -223.9f};
  // Tablet layout of the dispenser's order area.
  static constexpr platform::Vector2 kDemandDPositionIPad{-85.748f, -165.11f};
  static constexpr float kDemandDScaleIPad = 0.84f;
  // The speed button's pictures, off and on.
  static constexpr const char* kSpeedOffSprite = "UIPart/Art/SpeedButton";
  static constexpr const char* kSpeedOnSprite = "UIPart/Art/SpeedButtonOn";

  bool isNeedIce = false;  // the ice wish of the order last shown at the front desk
  std::vector<platform::Ref<ShowNeedDrinkNumberItem>> showNeedDrinkNumberItemList;  // dispenser rows

  // Base creation step, then the panel's own pool of order rows.
  void OnCreate() override;

  void ShowFrontDeskScenePanel();
  void ShowDeverageDispenserScenePanel();
  // Start, and the Levels button with it: a level is only chosen while the next attempt can start.
  void ShowStartBtn(bool active);
  void ShowDoneBtn(bool active);
  void ShowRestartBtn(bool active);
  void HideCustomerDemand();
  // The order at the front desk: one row per kind with its target, and the ice wish.
  void ShowCustomerDemand_FrontDeskScene(const NeedDrinkDic& needDrink, bool needIce);
  // The order at the dispenser: the area punches in and slides to its place; one row per kind
  // with the amount in the cup over the target.
  void ShowCustomerDemand_DeverageDispenserScene(const NeedDrinkDic& needDrink);
  // The cup's amount of `drinkName` changed: its rows show it.
  void UpdateNeedDrinkNumber(DrinkName drinkName, float number);
  // Every dispenser row is within the tolerance of its target (true when there are none).
  bool GetIsComplete() const;
  // What the Restart button does (also the pause panel's Restart).
  void RestartAttempt() { OnRestartBtnBtnClick(); }

  // The hint message on screen now, or none.
  std::optional<std::string> hintMessage();
  static constexpr float kHintMessageSeconds = 1.6f, kHintMessageFadeSeconds = 0.3f;

  void VisitFields(platform::FieldVisitor& v) override;

 protected:
  void Show() override;
  void Hide() override;
  void Adapt(OrvoFramework::DeviceInfo::DeviceDPIType dpiType) override;
  void ButtonRegister() override;

 private:
  void OnStartBtnBtnClick();
  void OnDoneBtnBtnClick();
  void OnRestartBtnBtnClick();
  void OnSettingsBtnBtnClick();
  void OnPauseBtnBtnClick();
  void OnUndoBtnBtnClick();
  void OnSpeedBtnBtnClick();
  // The hint button: clicks, and its look following whether the hint is shown.
  void RegisterHintButton();
  void OnHintBtnBtnClick();
  void ShowHintBought(bool bought);
  // `text` above the hint button for a moment, then it fades.
  void ShowHintMessage(const std::string& text);
  // ---- level select ----
  void RegisterLevelsBtn();
  void ShowLevelsBtn(bool active);
  void OnLevelsBtnBtnClick();
  // Fast forward on or off, and the speed button's picture to match.
  void SetFast(bool fast);

  // Row placement of one order area.
  struct RowLayout {
    platform::Vector2 firstRow;
    float rowStep, iconScale;
    int fontSize;
    platform::Vector2 textPos;
    bool isShowCurrent;
    platform::Vector2 namePos, nameSize;
    int nameFontSize;
  };
  // Shows the ice wish on the first active row at or below `area` (the ice indicator).
  void ShowIceWish(platform::Transform& area);
  // One row per kind under `area`, returned in order.
  void SpawnRows(platform::Transform& area, const NeedDrinkDic& needDrink, const RowLayout& layout,
                 std::vector<platform::Ref<ShowNeedDrinkNumberItem>>* rows);
  static void SetActive(platform::Transform* t, bool active);

  platform::Ref<OrvoFramework::ObjectPool> _objectPool;
  platform::Ref<platform::Tween> _hintMessageFade;
};
