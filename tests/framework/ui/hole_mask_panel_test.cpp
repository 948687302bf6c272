#include "framework/ui/hole_mask_panel.h"

#include "framework/register_components.h"
#include "platform/app/screenshot.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"
#include "platform/ui/circle_image.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/png_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

using namespace OrvoFramework;
using platform::Vector2;

namespace {

// A closed ring of dark blue, WIDTH units across (a scale is WIDTH / 2 units of ring width).
constexpr std::string_view kHoleMask = R"({
  "name": "HoleMaskPanel",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "HoleMaskPanel"}],
  "children": [
    {"name": "HoleMask", "transform": {"type": "RectTransform", "sizeDelta": [WIDTH, WIDTH]},
     "components": [{"type": "CircleImage", "fill": false, "fillPercent": 1, "thickness": 0,
                     "color": [0.05, 0.08, 0.2, 0.9]}]}]})";

// A 750 x 1334 screen (one canvas unit per pixel) with the hole mask on "[UI]".
class HoleMaskPanelTest : public ::testing::Test {
 protected:
  HoleMaskPanelTest() : ui(engine.CreateObject("[UI]")) {
    platform::RegisterUiComponents();
    RegisterFrameworkComponents();
    ui.AddComponent<platform::Canvas>();
  }

  HoleMaskPanel& Mask(int width = 2000) {
    std::string text(kHoleMask);
    for (size_t at; (at = text.find("WIDTH")) != std::string::npos;)
      text.replace(at, 5, std::to_string(width));
    auto parsed = platform::Template::Parse(text, "HoleMaskPanel.json");
    EXPECT_TRUE(parsed) << logs.Dump();
    platform::Instantiate(*parsed, &ui.transform());
    EXPECT_NE(HoleMaskPanel::Instance(), nullptr) << logs.Dump();
    return *HoleMaskPanel::Instance();
  }
  platform::CircleImage& Ring() {
    return *ui.transform()
                .Find("HoleMaskPanel/HoleMask")
                ->sceneObject()
                .GetComponent<platform::CircleImage>();
  }
  float HoleRadius() { return Ring().radius() - Ring().thickness; }

  sltest::TempAssets assets;  // a folder for the screenshot
  sltest::LogCapture logs;
  platform::Engine engine;
  platform::SceneObject& ui;
};

TEST_F(HoleMaskPanelTest, TheHoleOpensLinearlyAtItsPlaceAndCompletesOnceAtTheEnd) {
  HoleMaskPanel& mask = Mask();
  int completions = 0;
  mask.DoScaleFromTo({100, -200}, 1, 0.8f, 0.5f).OnComplete([&] { ++completions; });
  EXPECT_FLOAT_EQ(HoleRadius(), 0);  // closed at first
  const auto* rect = platform::RectTransform::Of(Ring().transform());
  EXPECT_EQ(rect->anchoredPosition(), Vector2(100, -200));

  const float kRadii[] = {50, 100, 150, 200};  // after each eighth of a second
  for (float radius : kRadii) {
    engine.Frame(0.125f);
    EXPECT_NEAR(HoleRadius(), radius, 1e-3f);
  }
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(Ring().thickness, 800);  // exactly the target
  engine.Frame(0.125f);
  EXPECT_EQ(completions, 1);
}

TEST_F(HoleMaskPanelTest, ANewAnimationStartsFromTheWidthNowAndTheCompletionRunsAgain) {
  HoleMaskPanel& mask = Mask();
  int completions = 0;
  mask.DoScaleFromTo({0, 0}, 1, 0, 1.0f).OnComplete([&] { ++completions; });
  engine.Frame(0.25f);                   // 750 wide
  mask.DoScaleTo({50, 50}, 0.5f, 0.5f);  // 250 more to lose in half a second
  engine.Frame(0.25f);
  EXPECT_NEAR(Ring().thickness, 625, 1e-3f);
  engine.Frame(0.25f);
  EXPECT_FLOAT_EQ(Ring().thickness, 500);
  EXPECT_EQ(completions, 1);  // once for the replaced animation, not twice

  mask.DoScaleTo({0, 0}, 1, 0.25f);
  engine.Frame(0.25f);
  EXPECT_EQ(completions, 2);  // kept after it ran
}

TEST_F(HoleMaskPanelTest, WithoutDurationTheRingKeepsItsStartWidthAndNeverCompletes) {
  HoleMaskPanel& mask = Mask();
  int completions = 0;
  mask.OnComplete([&] { ++completions; });
  mask.DoScaleFromTo({0, 0}, 0.9f, 0.2f, 0);
  for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
  EXPECT_FLOAT_EQ(Ring().thickness, 900);
  EXPECT_EQ(completions, 0);
}

TEST_F(HoleMaskPanelTest, TheHoleShowsAndPassesTouchesToWhatLiesBeneathAndTheRingCoversTheRest) {
  engine.CreateObject("Main Camera").AddComponent<platform::Camera>().backgroundColor = {0.5f, 0.6f, 0.5f, 1};
  // A light backdrop and a red button-sized box, under the mask.
  auto box = [&](const char* name, Vector2 size, platform::Color color) -> platform::Image& {
    platform::Image& image = engine.CreateObject(name, &ui.transform()).AddComponent<platform::Image>();
    image.rectTransform().SetSizeDelta(size);
    image.color = color;
    return image;
  };
  box("Backdrop", {750, 1334}, {0.9f, 0.9f, 0.9f, 1}).rectTransform().SetAnchoredPosition({0, 0});
  box("Target", {120, 120}, {0.9f, 0.1f, 0.1f, 1}).rectTransform().SetAnchoredPosition({-150, 300});
  HoleMaskPanel& mask = Mask(3000);  // reaches past every corner of the screen from the hole
  mask.DoScaleFromTo({-150, 300}, 1, 14.0f / 15, 0.2f);  // a hole of radius 100 over the target
  for (int i = 0; i < 20; ++i) engine.Frame(0.02f);
  ASSERT_NEAR(HoleRadius(), 100, 1e-2f);

  // Screen pixels: the canvas centre is (375, 667), y down.
  const Vector2 target{375 - 150, 667 - 300};
  const auto hits = platform::UiRaycast(target);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().graphic->sceneObject().name(), "Target");
  const auto covered = platform::UiRaycast({600, 1200});
  ASSERT_FALSE(covered.empty());
  EXPECT_EQ(covered.front().graphic->sceneObject().name(), "HoleMask");

  const auto file = assets.dir() / "hole.png";
  std::string error;
  ASSERT_TRUE(platform::app::WriteScreenshot(engine, file, &error)) << error;
  sltest::PngPixels shot;
  ASSERT_TRUE(shot.Load(file)) << shot.error();
  auto expectColour = [&](int x, int y, bool red, bool dark) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    const std::array<int, 3> p = shot.At(x, y);
    if (red) {
      EXPECT_TRUE(p[0] > 200 && p[1] < 60) << p[0] << " " << p[1] << " " << p[2];
    } else if (dark) {
      EXPECT_TRUE(p[0] < 50 && p[1] < 50) << p[0] << " " << p[1] << " " << p[2];
    } else {
      EXPECT_TRUE(p[0] > 200 && p[1] > 200) << p[0] << " " << p[1] << " " << p[2];
    }
  };
  expectColour(225, 367, true, false);        // the target, in the middle of the hole
  expectColour(225 + 80, 367, false, false);  // the backdrop, inside the hole beside the target
  expectColour(225 + 120, 367, false, true);  // the ring, just outside the hole
  expectColour(700, 1300, false, true);       // a far corner of the screen
  expectColour(20, 20, false, true);
}

}  // namespace
