#include "platform/render/detail/font.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace platform;

namespace {

// Half the reference resolution: one canvas unit is half a pixel.
constexpr int kWidth = 375, kHeight = 667;

bool Near(Color a, Color b, float tol = 0.06f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

std::string Str(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

const Color kPanel{0.1f, 0.2f, 0.6f, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

// A panel like the result panels: a background over the whole screen, a filled bar, a button
// with a label, a hidden image; and a second canvas drawn above.
class UiDrawTest : public ::testing::Test {
 protected:
  UiDrawTest() {
    RegisterUiComponents();
    render::RegisterRenderComponents();
    SceneObject& ui = engine.CreateObject("[UI]");
    ui.AddComponent<Canvas>();
    Image& bg = Add("PanelBG", ui.transform(), kPanel);
    Stretch(bg.rectTransform());

    bar = &Add("Bar", bg.transform(), kGreen);
    bar->imageType = ImageType::kFilled;
    bar->fillMethod = FillMethod::kHorizontal;
    bar->fillAmount = 0.5f;
    Place(bar->rectTransform(), {0.5f, 1}, {0, -100}, {600, 40});  // x 75..675, y 80..120 from the top

    Image& buttonImage = Add("ContinueButton", bg.transform(), kRed);
    Place(buttonImage.rectTransform(), {0.5f, 0.5f}, {0, -300}, {300, 120});  // centre 375 x 967
    button = &buttonImage.sceneObject().AddComponent<Button>();
    label = &engine.CreateObject("ContinueText", &buttonImage.transform()).AddComponent<Text>();
    label->text = "OK";
    label->fontSize = 80;
    label->bold = true;
    label->alignment = TextAnchor::kMiddleCenter;
    Stretch(label->rectTransform());

    Image& hidden = Add("Hidden", bg.transform(), {1, 0, 1, 1});
    Place(hidden.rectTransform(), {0, 0}, {100, 100}, {100, 100});
    hidden.sceneObject().SetActive(false);

    SceneObject& top = engine.CreateObject("Top");
    top.AddComponent<Canvas>().sortingOrder = 1;
    Image& cover = Add("Cover", top.transform(), kYellow);
    Place(cover.rectTransform(), {0, 1}, {100, -100}, {100, 100});  // 50..150 x 50..150 units from top left
    engine.Frame(0.02f);
  }

  Image& Add(const char* name, Transform& parent, Color color) {
    Image& image = engine.CreateObject(name, &parent).AddComponent<Image>();
    image.color = color;
    return image;
  }
  static void Stretch(RectTransform& rt) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
  }
  static void Place(RectTransform& rt, Vector2 anchor, Vector2 position, Vector2 size) {
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
  }

  void Render() {
    frame = render::CaptureFrame(kWidth, kHeight);
    ASSERT_TRUE(frame);
  }
  // Colour at a point given in canvas units from the top left.
  Color At(float x, float y) const { return frame->GetPixel(int(x / 2), int(y / 2)); }
  void ExpectAt(float x, float y, Color want, const char* what) const {
    Color got = At(x, y);
    EXPECT_TRUE(Near(got, want)) << what << " at " << x << ", " << y << ": got " << Str(got) << ", want "
                                 << Str(want);
  }
  // How many pixels of a canvas-unit box are close to white.
  int WhitePixels(float x0, float y0, float x1, float y1) const {
    int n = 0;
    for (int y = int(y0 / 2); y < int(y1 / 2); ++y)
      for (int x = int(x0 / 2); x < int(x1 / 2); ++x)
        n += Near(frame->GetPixel(x, y), Color::White(), 0.25f) ? 1 : 0;
    return n;
  }

  Engine engine{EngineConfig{.screenSize = {kWidth, kHeight}}};
  Image* bar = nullptr;
  Button* button = nullptr;
  Text* label = nullptr;
  std::unique_ptr<Texture> frame;
};

TEST_F(UiDrawTest, PanelShowsItsImagesInOrderWithTheFilledPartOnly) {
  Render();
  ExpectAt(20, 1300, kPanel, "background");
  ExpectAt(200, 100, kGreen, "filled half of the bar");
  ExpectAt(360, 100, kGreen, "filled half of the bar");
  ExpectAt(400, 100, kPanel, "empty half of the bar");
  ExpectAt(250, 967, kRed, "button, beside its label");
  ExpectAt(100, 1234, kPanel, "hidden image");
  ExpectAt(100, 100, kYellow, "the canvas sorted above");
}

TEST_F(UiDrawTest, LabelIsDrawnCentredOnItsButton) {
  if (detail::DefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans installed";
  Render();
  const int inside = WhitePixels(300, 927, 450, 1007);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(WhitePixels(230, 910, 290, 1024), 0);  // the left end of the button holds no text
  label->color = {0, 0, 0, 1};
  Render();
  EXPECT_EQ(WhitePixels(300, 927, 450, 1007), 0);  // the same label, now black
}

TEST_F(UiDrawTest, PressedAndDisabledButtonsAreTinted) {
  engine.input().QueuePointer(InputState::PointerEvent::kDown, {375 / 2.0f, 967 / 2.0f});
  engine.Frame(0.02f);
  Render();
  ExpectAt(250, 967, kRed * button->pressedColor.r, "pressed button");
  engine.input().QueuePointer(InputState::PointerEvent::kUp, {10, 10});
  engine.Frame(0.02f);
  button->interactable = false;
  Render();
  // Disabled: 78 % red at half alpha over the panel.
  Color want = Color::Lerp(kPanel, kRed * button->disabledColor.r, button->disabledColor.a);
  ExpectAt(250, 967, want, "disabled button");
}

TEST_F(UiDrawTest, SpritesAreDrawnThroughTheImageColour) {
  auto sprite = Sprite::Solid(8, 8, Color::White());
  bar->sprite = sprite.get();
  bar->imageType = ImageType::kSimple;
  bar->color = {0.5f, 0.5f, 1, 1};
  Render();
  ExpectAt(600, 100, {0.5f, 0.5f, 1, 1}, "tinted white sprite");
}

// A group's alpha fades everything below it as one, nested groups multiply, and what lies
// outside the group is untouched.
TEST_F(UiDrawTest, ACanvasGroupFadesItsWholeSubtree) {
  CanvasGroup& group = button->sceneObject().AddComponent<CanvasGroup>();
  group.alpha = 0.5f;
  Render();
  ExpectAt(250, 967, Color::Lerp(kPanel, kRed, 0.5f), "the button at half");
  ExpectAt(200, 100, kGreen, "the bar outside the group");
  bar->sceneObject().parent()->AddComponent<CanvasGroup>().alpha = 0.5f;  // the panel, above both
  Render();
  EXPECT_NEAR(label->drawColor().a, 0.25f, 1e-5f) << "nested groups multiply";
  group.alpha = 1;
  EXPECT_NEAR(label->drawColor().a, 0.5f, 1e-5f);
}

// A canvas lays itself over the content area of a screen outside the project's aspect range,
// and draws nothing on the bars.
TEST_F(UiDrawTest, TheCanvasCoversOnlyTheContentAreaOfALetterboxedScreen) {
  engine.settings().maxAspect = 0.5f;  // 375 x 667 is wider: the content is 333.5 x 667
  engine.Frame(0.02f);
  Render();
  const Color left = frame->GetPixel(5, 300), right = frame->GetPixel(kWidth - 5, 300);
  EXPECT_TRUE(Near(left, Color::Black())) << Str(left);
  EXPECT_TRUE(Near(right, Color::Black())) << Str(right);
  EXPECT_TRUE(Near(frame->GetPixel(kWidth / 2, 300), kPanel)) << "the panel in the middle";
  // The button's centre moved with the canvas: the middle of the screen, scaled to the area.
  const Vector2 centre = UiScreenCenter(button->sceneObject().GetComponent<Image>()->rectTransform());
  EXPECT_NEAR(centre.x, kWidth / 2.0f, 0.5f);
}

}  // namespace
