/*
 * Checks how anchors, pivot, anchored position and size delta place a rectangle inside its parent,
 * and how a canvas maps those units to the screen. Most tests build a small hierarchy with NewRect
 * and Parent, write one kind of value and read back another, such as world corners after an
 * anchored position or the reverse. The expected numbers come from the parent's edges: the anchors
 * pick points on the parent, the anchored position leads from there to the pivot, and the size
 * delta is added to the distance between the anchors. The canvas tests set a screen size and
 * compare pixels with canvas units.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/engine.h"
#include "platform/scene/fields.h"
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace platform;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RectTransformTest : public ::testing::Test {
 protected:
  RectTransform& NewRect(const char* name, Transform* parent = nullptr) {
    return RectTransform::Ensure(engine.CreateObject(name, parent));
  }
  // A 200 x 100 parent centred on the world origin.
  RectTransform& Parent() {
    // Each call makes a new object, so a test that loops has to destroy the old parent itself.
    RectTransform& p = NewRect("parent");
    p.SetSizeDelta({200, 100});
    return p;
  }
  Engine engine;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
  struct Case {
    std::string name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector3 lowerLeft, upperRight;  // world corners
  };
  // The parent spans (-100, -50) .. (100, 50).
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 30}, {-15, 5, 0}, {35, 35, 0}},
      {"upper right corner, pivot in the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {40, 20},
       {50, 20, 0},
       {90, 40, 0}},
      {"lower left corner, centred pivot",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {20, 10},
       {40, 20},
       {-100, -50, 0},
       {-60, -30, 0}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {-90, -40, 0},
       {90, 40, 0}},
      {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {-100, 15, 0}, {100, 45, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& parent = Parent();
    RectTransform& child = NewRect("child", &parent);
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchoredPosition);
    std::array<Vector3, 4> corners;
    child.GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right; together they fix both the position
    // and the size.
    ExpectNear(corners[0], c.lowerLeft);
    ExpectNear(corners[2], c.upperRight);
    // Removing the parent takes the child along, so no case builds on objects of the one before.
    Destroy(parent.sceneObject());
    engine.FlushDestroyed();
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
  RectTransform& parent = Parent();
  RectTransform& corner = NewRect("corner", &parent);
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetAnchoredPosition({-10, -10});
  RectTransform& fill = NewRect("fill", &parent);
  fill.SetAnchors({0, 0}, {1, 1});
  fill.SetSizeDelta({0, 0});
  // Hangs below the stretched rectangle, so its position is right only if the resize is passed
  // down two levels.
  RectTransform& grandchild = NewRect("grandchild", &fill);
  grandchild.SetAnchors({0, 1}, {0, 1});
  grandchild.SetAnchoredPosition({5, -5});

  // The parent now spans (-200, -150) to (200, 150). Its upper right corner less 10 each way is
  // (190, 140), and the upper left corner moved by (5, -5) is (-195, 145).
  parent.SetSizeDelta({400, 300});
  EXPECT_EQ(corner.anchoredPosition(), (Vector2{-10, -10}));
  ExpectNear(corner.position(), {190, 140, 0});
  EXPECT_EQ(fill.size(), (Vector2{400, 300}));
  ExpectNear(grandchild.position(), {-195, 145, 0});
}

TEST_F(RectTransformTest, WorldAndLocalPositionWritesBecomeTheAnchoredPosition) {
  RectTransform& parent = Parent();
  parent.SetPosition({1000, 500, 0});
  RectTransform& child = NewRect("child", &parent);
  // The anchor is the parent's lower left corner, at (900, 450) in the world, so writing (950,
  // 480) has to be stored as (50, 30). The depth has no anchor and stays a plain local value.
  child.SetAnchors({0, 0}, {0, 0});
  child.SetPosition({950, 480, 7});
  EXPECT_NEAR(child.anchoredPosition().x, 50, 1e-3f);  // 50 right of the parent's left edge
  EXPECT_NEAR(child.anchoredPosition().y, 30, 1e-3f);
  EXPECT_NEAR(child.localPosition().z, 7, 1e-4f);
  // The height is unchanged, so only x moves: the left edge goes from 900 to 850, and 50 to the
  // right of it is 900.
  parent.SetSizeDelta({300, 100});  // the left edge moves out by 50
  ExpectNear(child.position(), {900, 480, 7});
}

TEST_F(RectTransformTest, MovingToAnotherParentKeepsTheAnchoredPositionUnlessTheWorldPositionIsKept) {
  RectTransform& a = Parent();
  RectTransform& b = NewRect("b");
  b.SetSizeDelta({50, 50});
  b.SetPosition({300, 0, 0});
  RectTransform& child = NewRect("child", &a);
  child.SetAnchors({1, 0.5f}, {1, 0.5f});
  child.SetAnchoredPosition({-20, 0});

  // Without keeping the world position, the stored offset stays and is applied to the new parent,
  // so the child moves.
  child.SetParent(&b, false);
  EXPECT_EQ(child.anchoredPosition(), (Vector2{-20, 0}));
  ExpectNear(child.position(), {305, 0, 0});  // b's right edge is at 325

  // Keeping the world position turns this around: the child stays put and its offset is worked out
  // again from the new anchor.
  child.SetParent(&a, true);
  ExpectNear(child.position(), {305, 0, 0});
  EXPECT_NEAR(child.anchoredPosition().x, 205, 1e-3f);  // from a's right edge at 100
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndScaleAboutThePivot) {
  RectTransform& parent = Parent();
  RectTransform& bar = NewRect("bar", &parent);
  bar.SetAnchors({0, 0.5f}, {1, 0.5f});  // stretched across
  // The size delta depends on the anchors. Horizontally they are 200 apart, so a width of 150 is
  // stored as -50; vertically they meet, so the height of 10 is stored as it is.
  bar.SetSizeWithCurrentAnchors(RectAxis::kHorizontal, 150);
  bar.SetSizeWithCurrentAnchors(RectAxis::kVertical, 10);
  EXPECT_EQ(bar.size(), (Vector2{150, 10}));
  EXPECT_EQ(bar.sizeDelta(), (Vector2{-50, 10}));

  // With the pivot on the left edge, doubling the scale leaves that edge in place and stretches
  // the 150 units to 300 towards the right.
  bar.SetPivot({0, 0.5f});
  bar.SetLocalScale({2, 1, 1});
  std::array<Vector3, 4> corners;
  bar.GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, bar.position().x, 1e-4f);  // grows from the pivot at its left end
  EXPECT_NEAR(corners[2].x - corners[0].x, 300, 1e-3f);
}

TEST_F(RectTransformTest, TemplateFieldsWithoutAnAnchoredPositionKeepTheLocalPosition) {
  // What the template reader does: "position" first, then the rect fields.
  struct Reader : FieldVisitor {
    // Writes the anchors and the size but leaves every other value as it was passed in. That is
    // how a template without an anchored position looks to the rectangle.
    void Field(std::string_view name, Vector2& v) override {
      if (name == "anchorMin" || name == "anchorMax") v = {0, 0};
      if (name == "sizeDelta") v = {10, 10};
    }
    void Field(std::string_view, bool&) override {}
    void Field(std::string_view, int&) override {}
    void Field(std::string_view, float&) override {}
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view, Vector3&) override {}
    void Field(std::string_view, Quaternion&) override {}
    void Field(std::string_view, Color&) override {}
    void Field(std::string_view, const RefSlot&) override {}
    void List(std::string_view, const ListSlot&, const std::function<void(size_t)>&) override {}
  } reader;
  RectTransform& parent = Parent();
  RectTransform& child = NewRect("child", &parent);
  // Has to come before the visit, since the test is about a local position that was there before
  // the anchors changed.
  child.SetLocalPosition({30, 40, 0});
  child.VisitFields(reader);
  ExpectNear(child.localPosition(), {30, 40, 0});
  EXPECT_EQ(child.anchoredPosition(), (Vector2{130, 90}));  // from the lower left corner
}

// ---- canvas ------------------------------------------------------------------------------------

TEST_F(RectTransformTest, CanvasScalesTheReferenceResolutionToFitThePortraitScreen) {
  struct Case {
    Vector2 screen;
    float scale;
    Vector2 canvasSize;
  };
  // The scale is the smaller of width / 750 and height / 1334, so the whole reference area fits.
  // For 1080 x 2340 these are 1.44 and about 1.75; 1.44 wins, and the canvas height becomes 2340 /
  // 1.44 = 1625.
  const Case cases[] = {
      {{750, 1334}, 1, {750, 1334}},
      {{375, 667}, 0.5f, {750, 1334}},
      {{1080, 2340}, 1.44f, {750, 1625}},               // taller phone: more height
      {{1536, 2048}, 2048.0f / 1334, {1000.5f, 1334}},  // tablet: more width
  };
  SceneObject& ui = engine.CreateObject("[UI]");
  Canvas& canvas = ui.AddComponent<Canvas>();
  RectTransform& label = NewRect("label", &ui.transform());
  label.SetAnchors({0, 1}, {0, 1});
  label.SetPivot({0, 1});
  label.SetAnchoredPosition({20, -30});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    engine.SetScreenSize(c.screen);
    // The canvas is reused for all the screens, and its size is read only after a frame has run
    // with the new one.
    engine.Frame(0.02f);
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.scale, 1e-4f);
    EXPECT_NEAR(canvas.rectTransform().size().x, c.canvasSize.x, 0.1f);
    EXPECT_NEAR(canvas.rectTransform().size().y, c.canvasSize.y, 0.1f);
    // The label's upper left corner: 20 x 30 canvas units from the screen's upper left.
    std::array<Vector3, 4> corners;
    label.GetWorldCorners(corners);
    // Corner 1 is the upper left. Screen y grows downwards while canvas y grows upwards, so the
    // offset of -30 comes out as 30 times the scale.
    Vector2 screen = UiWorldToScreen(corners[1]);
    EXPECT_NEAR(screen.x, 20 * c.scale, 1e-2f);
    EXPECT_NEAR(screen.y, 30 * c.scale, 1e-2f);
  }
  EXPECT_EQ(ui.layer(), Canvas::kUiLayer);
}

TEST_F(RectTransformTest, ScreenCentreOfAnElement) {
  engine.SetScreenSize({375, 667});
  SceneObject& ui = engine.CreateObject("[UI]");
  ui.AddComponent<Canvas>();
  RectTransform& button = NewRect("button", &ui.transform());
  button.SetAnchors({0.5f, 0}, {0.5f, 0});
  button.SetAnchoredPosition({0, 100});
  button.SetSizeDelta({200, 80});
  // The scale is 0.5 here and no frame has run, so the result must already be right from the calls
  // above.
  Vector2 centre = UiScreenCenter(button);
  EXPECT_NEAR(centre.x, 187.5f, 1e-3f);
  EXPECT_NEAR(centre.y, 667 - 50, 1e-3f);  // 100 canvas units = 50 pixels above the bottom
}

}  // namespace
