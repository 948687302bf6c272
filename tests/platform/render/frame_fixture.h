/*
 * Tests built on this fixture make cameras and sprites in its engine, call Render() to capture the
 * picture into frame, then compare colours at world points. ExpectAt() reads through At(), which
 * needs both the first camera and a captured frame, so MakeCamera() and Render() come before it. A
 * change to the scene shows in these checks only after another Render().
 */
#pragma once
// A small scene drawn headless in software, and the checks of colours at world points.

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace sltest {

// With orthographicSize 5 the height spans 10 units, so one unit is 40 pixels and the view reaches
// 3.75 units to each side.
constexpr int kFrameWidth = 300, kFrameHeight = 400;

// Alpha is not compared. The default tolerance is about 15 steps of 255.
inline bool Near(platform::Color a, platform::Color b, float tol = 0.06f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

inline std::string Str(platform::Color c) {
  std::string s(1, '(');
  s.append(std::to_string(c.r))
      .append(", ")
      .append(std::to_string(c.g))
      .append(", ")
      .append(std::to_string(c.b));
  return s.append(")");
}

class FrameTest : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.screenSize = {kFrameWidth, kFrameHeight}}};
  platform::Camera* camera = nullptr;  // the first camera made: At() looks through it
  std::unique_ptr<platform::Texture> frame;

  // The dispenser's view: at (0, 0, -10) looking along +z, orthographic 5 units above and below.
  platform::Camera& MakeCamera(const char* name, bool orthographic = true) {
    platform::SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition({0, 0, -10});
    platform::Camera& c = o.AddComponent<platform::Camera>();
    c.orthographic = orthographic;
    c.orthographicSize = 5;
    c.backgroundColor = platform::Color::Black();
    // Later cameras leave this alone, so At() keeps the first one's view.
    if (!camera) camera = &c;
    return c;
  }

  platform::SpriteRenderer& AddSprite(const char* name, platform::Vector3 position, platform::Sprite& sprite,
                                      platform::Vector2 size = {1, 1}, int layer = 0) {
    platform::SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    platform::SpriteRenderer& r = o.AddComponent<platform::SpriteRenderer>();
    // The caller keeps ownership: the sprite has to stay alive for as long as it is rendered.
    r.sprite = &sprite;
    r.size = size;
    return r;
  }

  void Render() {
    frame = platform::render::CaptureFrame(kFrameWidth, kFrameHeight);
    ASSERT_TRUE(frame);
  }

  platform::Color At(platform::Vector3 world) const {
    platform::Vector3 s = camera->WorldToScreenPoint(world);
    // Truncation picks the pixel that holds the point: world (0, 0, 0) gives pixel (150, 200).
    return frame->GetPixel(int(s.x), int(s.y));
  }

  void ExpectAt(platform::Vector3 world, platform::Color want, float tol = 0.06f) const {
    platform::Color got = At(world);
    EXPECT_TRUE(Near(got, want, tol)) << "at (" << world.x << ", " << world.y << ", " << world.z << "): got "
                                      << Str(got) << ", want " << Str(want);
  }
};

}  // namespace sltest
