#include "framework/ui/loading_panel.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;

namespace {

TEST(LoadingPanelTest, BarFillsOverOneAndAHalfSecondsThenTheGameSceneIsRequestedOnce) {
  platform::Engine engine;
  engine.settings().scenes = {"Scenes/Loading", "Scenes/Game"};
  std::vector<std::string> loads;
  engine.sceneLoader = [&loads](platform::Engine&, std::string_view path) {
    loads.emplace_back(path);
    return true;
  };
  platform::SceneObject& ui = engine.CreateObject("Canvas");
  ui.AddComponent<platform::Canvas>();
  platform::Image& bar = engine.CreateObject("Bar", &ui.transform()).AddComponent<platform::Image>();
  LoadingPanel& loading = ui.AddComponent<LoadingPanel>();
  loading.loadingProgressBar = bar;
  engine.MarkSurviveSceneLoad(ui);  // so that it keeps running after its request

  for (int frame = 1; frame <= 5; ++frame) engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.25f / 1.5f);
  EXPECT_TRUE(loads.empty());
  engine.Frame(0.25f);  // 1.5 s reached
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Game"});
  EXPECT_GE(bar.fillAmount, 1.0f);
  for (int frame = 0; frame < 10; ++frame) engine.Frame(0.25f);
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_GE(bar.fillAmount, 1.0f);
}

}  // namespace
