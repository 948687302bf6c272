#pragma once
// The coin counter shown at the front desk: shows the wallet's count, widens its background to
// the number, and offers its coin icon as the landing point of flying coins. Its second counter
// (the "diamond" one) shows the total of the best stars of every level, kept in step with them.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>

class StarsChangedEvent;

class CoinPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  OrvoFramework::PanelWidget<platform::Image> CoinNumberBg_Ima{*this, "CoinNumberBg"};
  OrvoFramework::PanelWidget<platform::Text> CoinNumber_Tex{*this, "CoinNumberBg/CoinNumber"};
  OrvoFramework::PanelWidget<platform::Image> CoinIcon_Ima{*this, "CoinNumberBg/CoinNumber/CoinIcon"};
  OrvoFramework::PanelWidget<platform::Image> DiamondNumberBg_Ima{*this, "DiamondNumberBg"};
  OrvoFramework::PanelWidget<platform::Image> DiamondIcon_Ima{*this, "DiamondNumberBg/DiamondIcon"};
  OrvoFramework::PanelWidget<platform::Text> DiamondNumber_Tex{*this, "DiamondNumberBg/DiamondNumber"};
};

class CoinPanel final : public CoinPanelProperty {
  SL_COMPONENT(CoinPanel)

 public:
  // The coin icon: where flying coins land. Null when the template lacks it.
  platform::Transform* CoinTran() const;
  // The icon of the star total (nothing uses it).
  platform::Transform* DiamondTran() const;

  // The star total as the counter shows it ("" without the counter's label).
  std::string shownStarTotal() const;

  // Registers the display listeners on the wallet and on the stars and shows both counts at once.
  void OnStart() override;

 private:
  bool OnCoinNumberChanged(int previous, int current);
  void OnStarsChanged(const StarsChangedEvent&);
  void ShowStarTotal();
};
