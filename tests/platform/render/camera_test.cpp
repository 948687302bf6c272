#include "platform/render/camera.h"

#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void ExpectNear(Vector3 got, Vector3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.screenSize = {750, 1334}}};

  Camera& MakeCamera(const char* name, bool orthographic, Vector3 position, Vector3 euler = {}) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    Camera& c = o.AddComponent<Camera>();
    c.orthographic = orthographic;
    return c;
  }
};

TEST_F(CameraTest, WorldAndScreenRoundTripInBothProjections) {
  Camera& ortho = MakeCamera("ortho", true, {1, 2, -10});
  ortho.orthographicSize = 5;
  Camera& persp = MakeCamera("persp", false, {0, 1, -5}, {10, 20, 0});
  persp.fieldOfView = 60;
  const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-2.5f, 4, 0.5f}, {3, -1, 7}};
  for (Camera* c : {&ortho, &persp}) {
    for (Vector3 p : points) {
      SCOPED_TRACE(std::string(c->sceneObject().name()) + " " + std::to_string(p.x) + "," +
                   std::to_string(p.y));
      Vector3 s = c->WorldToScreenPoint(p);
      ExpectNear(c->ScreenToWorldPoint(s), p, 1e-3f);
    }
  }
}

TEST_F(CameraTest, ScreenEdgesMatchTheViewVolume) {
  // Screen pixels, origin top left: the view's top edge is y = 0, its right edge x = width.
  Camera& ortho = MakeCamera("ortho", true, {1, 2, -10});
  ortho.orthographicSize = 5;
  const float halfWidth = 5 * 750.0f / 1334.0f;
  ExpectNear(ortho.WorldToScreenPoint({1, 2, 0}), {375, 667, 10}, 1e-2f);
  ExpectNear(ortho.WorldToScreenPoint({1 + halfWidth, 2 + 5, 0}), {750, 0, 10}, 1e-2f);
  ExpectNear(ortho.WorldToScreenPoint({1 - halfWidth, 2 - 5, 4}), {0, 1334, 14}, 1e-2f);

  Camera& persp = MakeCamera("persp", false, {0, 0, -10});
  persp.fieldOfView = 90;  // at distance d the view is d above and below the centre
  ExpectNear(persp.WorldToScreenPoint({0, 0, 0}), {375, 667, 10}, 1e-2f);
  ExpectNear(persp.WorldToScreenPoint({0, 10, 0}), {375, 0, 10}, 1e-2f);
  ExpectNear(persp.WorldToScreenPoint({0, -20, 10}), {375, 1334, 20}, 1e-2f);
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughTheScreenPoint) {
  Camera& ortho = MakeCamera("ortho", true, {0, 0, -10});
  Camera& persp = MakeCamera("persp", false, {0, 1, -5}, {0, 30, 0});
  const Vector2 pointer{600, 200};
  for (Camera* c : {&ortho, &persp}) {
    SCOPED_TRACE(c->sceneObject().name());
    Ray ray = c->ScreenPointToRay(pointer);
    for (float depth : {1.0f, 8.0f}) {
      Vector3 onScreen = c->ScreenToWorldPoint({pointer.x, pointer.y, depth});
      Vector3 toPoint = onScreen - ray.origin;
      EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).Length(), 0, 1e-3f);
      EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0);
    }
  }
  ExpectNear(ortho.ScreenPointToRay(pointer).direction, {0, 0, 1}, 1e-5f);
}

TEST_F(CameraTest, ViewportAndTargetTextureDecideThePixelSpace) {
  Camera& c = MakeCamera("c", true, {0, 0, -10});
  c.viewportPosition = {0.5f, 0};
  c.viewportSize = {0.5f, 0.5f};
  ExpectNear(c.WorldToScreenPoint({0, 0, 0}), {562.5f, 333.5f, 10}, 1e-2f);

  RenderTexture target(200, 100);
  c.targetTexture = &target;
  c.viewportPosition = {0, 0};
  c.viewportSize = {1, 1};
  EXPECT_EQ(c.targetSize(), Vector2(200, 100));
  ExpectNear(c.WorldToScreenPoint({0, 0, 0}), {100, 50, 10}, 1e-2f);
  EXPECT_NEAR(c.aspect(), 2, 1e-5f);
}

// The reference view (half height 5 at 750 x 1334, so half width 2.811) stays whole on every
// screen shape: a narrower screen sees more height, a wider one more width, the reference size
// exactly the reference view. A perspective camera widens its field of view the same way.
TEST_F(CameraTest, KeepAspectShowsTheReferenceViewWholeOnEveryShape) {
  Camera& ortho = MakeCamera("ortho", true, {0, 0, -10});
  ortho.orthographicSize = 5;
  ortho.keepAspect = 750.0f / 1334.0f;
  Camera& persp = MakeCamera("persp", false, {0, 0, -10});
  persp.fieldOfView = 90;  // at distance 10: 10 above and below the centre
  persp.keepAspect = ortho.keepAspect;
  const float halfWidth = 5 * ortho.keepAspect;
  struct Case {
    Vector2 screen;
    float halfHeight;  // of the orthographic view
  } const kCases[] = {
      {{750, 1334}, 5},                     // the reference: unchanged
      {{400, 900}, halfWidth * 900 / 400},  // tall: the width is kept
      {{768, 1024}, 5},                     // wide: the height is kept, more width shows
      {{1080, 2400}, halfWidth * 2400 / 1080},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
    engine.SetScreenSize(c.screen);
    EXPECT_NEAR(ortho.Projection().orthographicSize, c.halfHeight, 1e-3f);
    EXPECT_LE(ortho.WorldToScreenPoint({halfWidth, 5, 0}).x, c.screen.x + 0.01f);
    EXPECT_GE(ortho.WorldToScreenPoint({halfWidth, 5, 0}).y, -0.01f);
    // The perspective view, scaled by the same factor, sees the same corner at the same place.
    const Vector3 corner{2 * halfWidth, 10, 0};
    ExpectNear(persp.WorldToScreenPoint(corner), ortho.WorldToScreenPoint({halfWidth, 5, 0}), 0.05f);
  }
  EXPECT_EQ(ortho.orthographicSize, 5) << "the authored size stays";
}

// A screen whose shape lies outside the project's aspect range draws the game in a centred
// area of the nearest bound; cameras on it place their view there, texture cameras do not.
TEST_F(CameraTest, AScreenOutsideTheAspectRangeDrawsInItsCentredContentArea) {
  engine.settings().minAspect = 9.0f / 21.0f;
  engine.settings().maxAspect = 0.75f;
  struct Case {
    Vector2 screen;
    ScreenArea area;
  } const kCases[] = {
      {{750, 1334}, {0, 0, 750, 1334}},          // inside the range: all of it
      {{768, 1024}, {0, 0, 768, 1024}},          // exactly 3:4
      {{1334, 750}, {385.75f, 0, 562.5f, 750}},  // landscape: bars left and right
      {{300, 1000}, {0, 150, 300, 700}},         // taller than 9:21: bars above and below
  };
  Camera& c = MakeCamera("c", true, {0, 0, -10});
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::to_string(int(k.screen.x)) + "x" + std::to_string(int(k.screen.y)));
    engine.SetScreenSize(k.screen);
    const ScreenArea area = engine.contentArea();
    EXPECT_NEAR(area.x, k.area.x, 1e-2f);
    EXPECT_NEAR(area.y, k.area.y, 1e-2f);
    EXPECT_NEAR(area.width, k.area.width, 1e-2f);
    EXPECT_NEAR(area.height, k.area.height, 1e-2f);
    ExpectNear(c.WorldToScreenPoint({0, 0, 0}), {k.screen.x / 2, k.screen.y / 2, 10}, 1e-2f);
    EXPECT_NEAR(c.WorldToScreenPoint({0, c.orthographicSize, 0}).y, k.area.y, 1e-2f) << "the view's top";
  }
  RenderTexture target(200, 100);
  c.targetTexture = &target;
  ExpectNear(c.WorldToScreenPoint({0, c.orthographicSize, 0}), {100, 0, 10}, 1e-2f);
}

TEST_F(CameraTest, MainPrefersTheTagThenTheFirstActiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = MakeCamera("first", true, {});
  Camera& tagged = MakeCamera("tagged", true, {});
  EXPECT_EQ(Camera::main(), &first);
  tagged.sceneObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
