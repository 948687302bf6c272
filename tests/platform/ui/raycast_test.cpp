/*
 * Checks which graphics lie under a screen point and how pointer events there turn into button
 * clicks. The UiTest fixture owns an engine with one canvas and places boxes on it by screen
 * position; ray-casts are then asked for directly, while presses and releases are queued on the
 * engine's input and take effect in the next frame. ButtonTest adds one button and a click counter
 * on top of that. Hits come topmost first, so the order in which a test creates its boxes is part
 * of what it checks.
 */
#include "platform/ui/raycast.h"

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A 750 x 1334 screen (canvas scale 1) with boxes placed by their centre in screen pixels.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : canvasObject(engine.CreateObject("[UI]")), canvas(canvasObject.AddComponent<Canvas>()) {}

  // The position is written in world space, so the box lands on the given screen point whatever
  // parent it has. A later box under the same parent is a later sibling and covers the earlier
  // ones.
  Image& Box(const char* name, Vector2 screenCentre, Vector2 size, Transform* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : &canvasObject.transform());
    Image& image = o.AddComponent<Image>();
    RectTransform& rt = image.rectTransform();
    rt.SetSizeDelta(size);
    rt.SetPosition(UiScreenToWorld(screenCentre));
    return image;
  }
  std::vector<std::string> NamesAt(Vector2 screen) {
    std::vector<std::string> names;
    for (const UiHit& hit : UiRaycast(screen)) names.push_back(hit.graphic->sceneObject().name());
    return names;
  }
  // The event is only queued; the frame that follows delivers it. Checks after Press therefore see
  // the state with the pointer held down.
  void Press(Vector2 at) {
    engine.input().QueuePointer(InputState::PointerEvent::kDown, at);
    engine.Frame(0.02f);
  }
  void Release(Vector2 at) {
    engine.input().QueuePointer(InputState::PointerEvent::kUp, at);
    engine.Frame(0.02f);
  }
  void Tap(Vector2 at) {
    Press(at);
    Release(at);
  }

  // The engine must stay declared before the two references: members are initialised in this
  // order, and both references come from objects made by the engine.
  Engine engine;
  SceneObject& canvasObject;
  Canvas& canvas;
};

// In screen pixels a covers (200, 500) to (400, 700) and b covers (250, 550) to (450, 750), with
// the label in the middle of b. So (350, 650) is inside all four graphics, (210, 520) misses b,
// and (740, 20) touches the panel alone.
TEST_F(UiTest, RaycastReturnsEveryHitTopmostFirstBySiblingOrder) {
  Image& panel = Box("panel", {375, 667}, {750, 1334});
  Box("a", {300, 600}, {200, 200}, &panel.transform());
  Image& b = Box("b", {350, 650}, {200, 200}, &panel.transform());
  Text& label = engine.CreateObject("label", &b.transform()).AddComponent<Text>();
  label.rectTransform().SetSizeDelta({100, 40});
  engine.Frame(0.02f);

  EXPECT_EQ(NamesAt({350, 650}), (std::vector<std::string>{"label", "b", "a", "panel"}));
  EXPECT_EQ(NamesAt({210, 520}), (std::vector<std::string>{"a", "panel"}));
  EXPECT_EQ(NamesAt({740, 20}), (std::vector<std::string>{"panel"}));

  // A child is drawn right after its parent, so the label sinks below a together with b. No frame
  // runs before the next check: the ray-cast has to follow the new sibling order at once.
  b.transform().SetAsFirstSibling();  // now drawn under a
  EXPECT_EQ(NamesAt({350, 650}), (std::vector<std::string>{"a", "label", "b", "panel"}));
}

TEST_F(UiTest, RaycastSkipsWhatIsNotShownOrNotATarget) {
  struct Case {
    std::string name;
    // A null function marks the case in which nothing is hidden and the target must still be hit.
    void (*hide)(Image&);
  };
  const Case cases[] = {
      {"inactive object", [](Image& i) { i.sceneObject().SetActive(false); }},
      {"inactive parent", [](Image& i) { i.sceneObject().parent()->SetActive(false); }},
      {"disabled graphic", [](Image& i) { i.SetEnabled(false); }},
      {"not a ray-cast target", [](Image& i) { i.raycastTarget = false; }},
      {"scaled to nothing",
       [](Image& i) {
         i.transform().SetLocalScale({0, 0, 0});
       }},
      {"transparent still blocks", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& holder = Box("holder", {100, 100}, {50, 50});
    Image& target = Box("target", {100, 100}, {50, 50}, &holder.transform());
    // With the holder out of the ray-cast, the count depends on the target alone: 1 if it is hit,
    // 0 if not. The target is transparent in every case, so the last one shows that alpha by
    // itself does not let a pointer through.
    holder.raycastTarget = false;
    target.color.a = 0;
    if (c.hide) c.hide(target);
    EXPECT_EQ(NamesAt({100, 100}).size(), c.hide ? 0u : 1u);
    Destroy(holder.sceneObject());
    // Completes the removal now, so that the next case ray-casts against its own pair of boxes
    // only.
    engine.FlushDestroyed();
  }
}

TEST_F(UiTest, RaycastFollowsRotationAndCanvasOrder) {
  Image& bar = Box("bar", {375, 667}, {300, 20});
  // The turned bar covers x 365 to 385 and y 517 to 817. The point (480, 667) would be inside the
  // unturned bar, which reached from x 225 to 525, so a test against unrotated bounds would fail
  // here.
  bar.transform().SetLocalEulerAngles({0, 0, 90});  // now standing upright
  EXPECT_EQ(NamesAt({375, 560}), (std::vector<std::string>{"bar"}));
  EXPECT_TRUE(NamesAt({480, 667}).empty());

  // A second canvas drawn above the first, though made later and listed first by nobody.
  SceneObject& overlay = engine.CreateObject("overlay");
  overlay.AddComponent<Canvas>().sortingOrder = 1;
  Box("cover", {375, 560}, {100, 100}, &overlay.transform());
  // The sorting orders decide between canvases: 2 against 1 puts the bar on top, and 0 against 1
  // puts the cover on top, with no change to the objects themselves.
  canvas.sortingOrder = 2;
  EXPECT_EQ(NamesAt({375, 560}), (std::vector<std::string>{"bar", "cover"}));
  canvas.sortingOrder = 0;
  EXPECT_EQ(NamesAt({375, 560}), (std::vector<std::string>{"cover", "bar"}));
  EXPECT_TRUE(IsPointerOverUi({375, 560}));
  EXPECT_FALSE(IsPointerOverUi({10, 10}));
}

// ---- buttons -------------------------------------------------------------------------------------

class ButtonTest : public UiTest {
 protected:
  ButtonTest() {
    Image& image = Box("ok", {375, 900}, {200, 80});
    ok = &image.sceneObject().AddComponent<Button>();
    // The callback captures the fixture, so it counts into the same field that the tests read and
    // reset.
    ok->onClick.Add([this] { ++clicks; });
  }
  Button* ok;
  int clicks = 0;
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOverTheSameButton) {
  Image& other = Box("other", {375, 1100}, {200, 80});
  int otherClicks = 0;
  other.sceneObject().AddComponent<Button>().onClick.Add([&] { ++otherClicks; });
  struct Case {
    std::string name;
    Vector2 press, release;
    int okClicks, otherClicks;
  };
  const Case cases[] = {
      {"press and release on it", {375, 900}, {380, 905}, 1, 0},
      {"released beside it", {375, 900}, {375, 700}, 0, 0},
      {"pressed beside it", {375, 700}, {375, 900}, 0, 0},
      {"pressed on one, released on the other", {375, 900}, {375, 1100}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both counters start again for each case, so a click on the wrong button shows up in the case
    // that caused it.
    clicks = otherClicks = 0;
    Press(c.press);
    Release(c.release);
    EXPECT_EQ(clicks, c.okClicks);
    EXPECT_EQ(otherClicks, c.otherClicks);
  }
  // Press and release queued in one frame (a scripted tap) also clicks.
  clicks = 0;
  // Both events wait in the queue when the frame starts. They have to be handled one by one in
  // order; looking only at the final pointer state would miss the press.
  engine.input().QueuePointer(InputState::PointerEvent::kDown, {375, 900});
  engine.input().QueuePointer(InputState::PointerEvent::kUp, {375, 900});
  engine.Frame(0.02f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickWhenNotInteractableCoveredOrGoneWhileHeld) {
  ok->interactable = false;
  Tap({375, 900});
  EXPECT_EQ(clicks, 0);
  ok->interactable = true;

  // The cover is a later sibling of the button, not its child, so a press on it does not reach the
  // button.
  Image& cover = Box("cover", {375, 900}, {60, 60});
  Tap({375, 900});
  EXPECT_EQ(clicks, 0);  // the cover takes the press
  cover.raycastTarget = false;
  Tap({375, 900});
  EXPECT_EQ(clicks, 1);

  Press({375, 900});
  // No frame sees the object inactive, yet the held press must be forgotten. The count therefore
  // stays at 1 after a release over the button.
  ok->sceneObject().SetActive(false);
  ok->sceneObject().SetActive(true);
  Release({375, 900});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressOnAChildLabelClicksTheButton) {
  Text& label = engine.CreateObject("label", &ok->transform()).AddComponent<Text>();
  label.text = "OK";
  label.rectTransform().SetSizeDelta({100, 40});
  // Makes sure the label really is the topmost hit, so the click below can only come from passing
  // the press on to the parent's button.
  EXPECT_EQ(NamesAt({375, 900}).front(), "label");
  Tap({375, 900});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TargetGraphicShowsThePressedAndDisabledTints) {
  Image& image = *ok->GetComponent<Image>();
  // Green is 0.5 so that a tint multiplied with the image's own colour can be told apart from a
  // tint that replaces it.
  image.color = {1, 0.5f, 1, 1};
  engine.Frame(0.02f);
  EXPECT_EQ(image.drawColor(), image.color);
  Press({375, 900});
  EXPECT_TRUE(ok->isPressed());
  EXPECT_NEAR(image.drawColor().g, 0.5f * ok->pressedColor.g, 1e-6f);
  engine.input().QueuePointer(InputState::PointerEvent::kMove, {10, 10});
  engine.Frame(0.02f);
  EXPECT_FALSE(ok->isPressed());  // held, but no longer over it
  Release({10, 10});
  ok->interactable = false;
  // Read without another frame, so the disabled tint must show as soon as the flag changes. The
  // image's alpha is 1, which leaves the tint's alpha as the product.
  EXPECT_NEAR(image.drawColor().a, ok->disabledColor.a, 1e-6f);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
