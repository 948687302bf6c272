/*
 * Loads JSON templates from a temporary asset folder and checks that the objects built from them
 * are complete and wired up. The component types are registered first, then the files are written,
 * and only then is an engine started on that folder, because the loaders look types up by name and
 * files by path. The first test puts a panel under a canvas from a scene file and follows its
 * layout, references and field values; the second plays an animation that its template names by
 * path. A log capture around each instantiation catches problems that would otherwise only be
 * logged.
 */
#include "platform/anim/animator.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace platform;

namespace {

constexpr const char* kScene = R"({"roots": [
  {"name": "[UI]", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]}]})";

// The panel and its background stretch over their parent, and the button hangs from the bottom
// middle. The button's target names an object and, after the hash sign, a component type on it.
// The image type and the alignment are given as plain numbers, which the test expects to arrive as
// kFilled and kMiddleCenter.
constexpr const char* kPanel = R"({
  "name": "VictoryPanel",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "PanelBG",
     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.6]}]},
    {"name": "ContinueButton",
     "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                   "anchoredPosition": [0, 200], "sizeDelta": [300, 100]},
     "components": [{"type": "Image", "sprite": "UI/Coin", "imageType": 1, "fillAmount": 0.5},
                    {"type": "Button", "targetGraphic": "ContinueButton#Image"}],
     "children": [
       {"name": "ContinueText",
        "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Text", "text": "Continue", "fontSize": 40, "alignment": 4, "raycastTarget": false}]}]}]})";

// The two literals join into one document. Its 64 x 48 size is what the test later expects as the
// native size of the button.
constexpr const char* kCoinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48" viewBox="0 0 64 48">)"
    R"(<rect x="0" y="0" width="64" height="48" fill="#ffcc00"/></svg>)";

// Each key is a time followed by x, y and z, so Head rises from y 1 to y 2 within one second. The
// part name has to match a child of the object that carries the animator.
constexpr const char* kAnimation = R"({"states": [
  {"name": "Idle", "tracks": [{"part": "Head", "position": [[0, 0, 1, 0], [1, 0, 2, 0]]}]}]})";

constexpr const char* kCustomer = R"({
  "name": "Customer",
  "components": [{"type": "Animator", "controller": "Anim/Customer", "keepStateOnDisable": true}],
  "children": [{"name": "Head"}]})";

TEST(UiTemplateTest, PanelTemplateBuildsUnderTheCanvasAndLaysItselfOutThere) {
  RegisterUiComponents();
  render::RegisterRenderComponents();
  // Declared before the engine, so the folder is still there when the engine is destroyed.
  sltest::TempAssets assets;
  assets.Write("Resources/Scenes/Game.json", kScene);
  assets.Write("Resources/UI/VictoryPanel.json", kPanel);
  assets.Write("Resources/UI/Coin.svg", kCoinSvg);
  Engine engine({.assetsDir = assets.dir(), .screenSize = {1080, 2340}});
  // Resource paths leave out both the Resources folder and the file extension.
  ASSERT_TRUE(LoadSceneFile(engine, "Scenes/Game"));
  SceneObject* ui = engine.FindObject("[UI]");
  ASSERT_TRUE(ui && ui->GetComponent<Canvas>());

  // Starts after the scene has loaded, so the count covers just the loading and building of the
  // panel.
  sltest::LogCapture log;
  auto* panelTemplate = Resources::Load<Template>("UI/VictoryPanel");
  ASSERT_NE(panelTemplate, nullptr);
  // The parent is passed in because the panel is stretched: its size follows from the canvas it is
  // placed under.
  SceneObject& panel = Instantiate(*panelTemplate, &ui->transform());
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();

  // The canvas is 750 x 1625 units at 1.44 pixels each; the panel fills it.
  auto* panelRect = RectTransform::Of(panel.transform());
  ASSERT_NE(panelRect, nullptr);
  EXPECT_NEAR(panelRect->size().y, 1625, 0.5f);
  Transform* button = panel.transform().Find("ContinueButton");
  ASSERT_TRUE(button && button->IsRect());
  Vector2 centre = UiScreenCenter(*RectTransform::Of(*button));
  EXPECT_NEAR(centre.x, 540, 0.01f);
  // The button's centre is 200 canvas units above the bottom edge: 200 x 1.44 = 288 pixels, so y
  // is 2340 - 288 = 2052.
  EXPECT_NEAR(centre.y, 2340 - 200 * 1.44f, 0.01f);

  Button* b = button->sceneObject().GetComponent<Button>();
  ASSERT_NE(b, nullptr);
  // Comparing pointers shows that the text reference was resolved to the image on this very
  // instance.
  EXPECT_EQ(b->targetGraphic.Get(), button->sceneObject().GetComponent<Image>());
  Image* buttonImage = button->sceneObject().GetComponent<Image>();
  ASSERT_TRUE(buttonImage->sprite);
  // Replaces the 300 x 100 from the template with the size of the sprite, so the sprite has to be
  // loaded by now.
  buttonImage->SetNativeSize();
  EXPECT_EQ(RectTransform::Of(*button)->size(), (Vector2{64, 48}));  // one SVG pixel per canvas unit
  EXPECT_EQ(buttonImage->imageType, ImageType::kFilled);
  EXPECT_FLOAT_EQ(button->sceneObject().GetComponent<Image>()->fillAmount, 0.5f);
  Text* label = panel.transform().Find("ContinueButton/ContinueText")->sceneObject().GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Continue");
  EXPECT_EQ(label->alignment, TextAnchor::kMiddleCenter);
  EXPECT_FALSE(label->raycastTarget);
  EXPECT_NEAR(panel.transform().Find("PanelBG")->sceneObject().GetComponent<Image>()->color.a, 0.6f, 1e-6f);
}

TEST(UiTemplateTest, AnimatorTemplateLoadsItsAnimationSetByPath) {
  RegisterUiComponents();
  sltest::TempAssets assets;
  assets.Write("Resources/Anim/Customer.json", kAnimation);
  assets.Write("Resources/Customer/Customer1.json", kCustomer);
  Engine engine({.assetsDir = assets.dir()});
  sltest::LogCapture log;
  SceneObject& customer = Instantiate(*Resources::Load<Template>("Customer/Customer1"));
  EXPECT_EQ(log.Count(LogLevel::kError), 0u) << log.Dump();
  Animator* animator = customer.GetComponent<Animator>();
  // The controller was only a path in the template; it counts as loaded when the reference is set.
  ASSERT_TRUE(animator && animator->controller);
  EXPECT_TRUE(animator->keepStateOnDisable);
  // Ten steps of 0.05 make 0.5 seconds, halfway between the two keys, so y should be 1.5. No state
  // is started by hand: the animator has to begin with Idle by itself.
  for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
  EXPECT_NEAR(customer.transform().Find("Head")->localPosition().y, 1.5f, 1e-3f);
}

}  // namespace
