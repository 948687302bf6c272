#pragma once
// The row of outlets (a component singleton on their parent object). When it starts it collects
// every active outlet below it and gives each drink outlet its liquid display: a pooled
// "Liquid/WaterOutletShow" whose camera sees only that drink's particle layer and renders it into
// a render texture that the display's tinted surface shows. It keeps one outlet open at a time.

#include "framework/core/mono_singleton.h"

#include <vector>

class WaterOutlet;
namespace platform {
class RenderTexture;
}

class WaterOutletManager final : public OrvoFramework::MonoSingleton<WaterOutletManager> {
  SL_COMPONENT(WaterOutletManager)

 public:
  static constexpr const char* kShowPath = "Liquid/WaterOutletShow";
  static constexpr int kShowWidth = 1500, kShowHeight = 2668;  // pixels of each display's texture

  // A tap on `outlet`: every outlet closes, then `outlet` opens unless it was the open one.
  void SetWaterOutlet(WaterOutlet& outlet);
  // Closes every outlet, in array order.
  void CloseAllOutlet();

  // The outlets collected at start, in hierarchy order.
  const std::vector<platform::Ref<WaterOutlet>>& waterOutlets() const { return _waterOutlets; }

  void OnStart() override;
  // Gives the displays' render textures back.
  void OnDestroy() override;

 private:
  void OpenWaterOutlet(WaterOutlet& outlet);
  void CloseOutlet(WaterOutlet& outlet);
  void SetUpShow(WaterOutlet& outlet);

  std::vector<platform::Ref<WaterOutlet>> _waterOutlets;
  std::vector<platform::Ref<platform::RenderTexture>> _showTextures;
};
