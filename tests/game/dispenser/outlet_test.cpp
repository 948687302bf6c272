// Outlets: emission, clean-up after closing, the one-open rule, the tap handle, the liquid
// displays and tap input.

#include "game/dispenser/ice.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_outlet_manager.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Outlets here stand alone, without a manager, and are opened and closed directly. The tests
// therefore depend on the layer and colour that the fixture's Outlet() assigns, and on frame
// lengths chosen to land just before or after a timer's limit.
class OutletTest : public sltest::DispenserTest {};

TEST_F(OutletTest, AnOpenOutletPoursThreeGhostsPerEmissionFromItsNozzle) {
  WaterOutlet& outlet = Outlet(DrinkName::Fanta, {1, 2, -0.25f});
  outlet.Open();
  Frames(1, 0.1f);  // one interval: the emission comes after this frame's physics
  ASSERT_EQ(outlet.currentShowWaterNumber, 3);
  const auto poured = Particles(outlet);
  ASSERT_EQ(poured.size(), 3u);
  const int layer = Layer("Liquid_Fanta");
  for (size_t k = 0; k < poured.size(); ++k) {
    SCOPED_TRACE(k);
    WaterBall& ball = *poured[k];
    EXPECT_EQ(ball.WaterOutlet.Get(), &outlet);
    EXPECT_EQ(ball.myColor, outlet.color);
    EXPECT_EQ(ball.sceneObject().GetComponentInChildren<SpriteRenderer>()->color, outlet.color);
    EXPECT_EQ(ball.sceneObject().layer(), layer);
    EXPECT_TRUE(ball.isGhost());
    EXPECT_TRUE(ball._Trigger->enabled());
    EXPECT_FALSE(ball._rigidbody->isKinematic());
    // Since the particles appear after the physics of this frame, neither gravity nor movement has
    // touched them: the speed is exactly the starting one, and the positions below are those of
    // the nozzle.
    EXPECT_EQ(ball._rigidbody->velocity(), (Vector3{0, -4, 0}));
    // Poured at the nozzle, stacked 0.1 apart, a hair to either side.
    const Vector3 p = ball.transform().position();
    // The sideways offset is at most 0.01; the rest of the tolerance absorbs rounding.
    EXPECT_NEAR(p.x, 1, 0.0101f);
    EXPECT_FLOAT_EQ(p.y, 2 + 0.1f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(p.z, -0.25f);
  }
}

TEST_F(OutletTest, EmissionRestartsItsClockAndRunsWhileClosed) {
  WaterOutlet& outlet = Outlet(DrinkName::Sprite, {0, 5, -0.25f});
  // Ten frames gather 0.3 s on the clock. If an emission only subtracted its 0.1 s interval, more
  // than 0.2 s would remain and the next frame would pour again, which the expected counts rule
  // out.
  Frames(10, 0.03f);  // closed, but its clock runs: the first frame after opening pours
  outlet.Open();
  std::vector<int> counts;
  for (int i = 0; i < 9; ++i) {
    Frames(1, 0.03f);
    counts.push_back(outlet.currentShowWaterNumber);
  }
  // The clock is set back to 0 (not reduced by the interval): at 0.03 s per frame the next
  // emission waits for the fourth frame, 0.12 s.
  EXPECT_EQ(counts, (std::vector<int>{3, 3, 3, 3, 6, 6, 6, 6, 9}));
}

TEST_F(OutletTest, ClosingReturnsTheOldestParticlesInBatchesFromTheFirstStepAfterSixTenths) {
  WaterOutlet& outlet = Outlet(DrinkName::Onanpai, {0, 5, -0.25f});
  outlet.Open();
  Frames(4, 0.1f);
  ASSERT_EQ(outlet.currentShowWaterNumber, 12);
  // The list is copied before closing because the clean-up empties the outlet's own list, and the
  // particles are still needed to check that they became inactive.
  const auto poured = Particles(outlet);
  outlet.Close();
  EXPECT_EQ(outlet.onceRemoveNumber, 2);  // 12 / 30 clamped up to 2

  // 0.04 s frames: the first step in frame 16 (0.64 s), then every third frame (0.5 -> 0.62).
  std::vector<int> out;
  // Entry i holds the count after frame i + 1. Steps fall in frames 16, 19, 22, 25, 28 and 31, and
  // six steps of two take all 12 particles, so out[30] is the first zero.
  for (int i = 0; i < 31; ++i) {
    Frames(1, 0.04f);
    out.push_back(outlet.currentShowWaterNumber);
  }
  EXPECT_EQ(out[14], 12);
  EXPECT_EQ(out[15], 10);
  EXPECT_EQ(out[17], 10);
  EXPECT_EQ(out[18], 8);
  EXPECT_EQ(out[30], 0);
  EXPECT_TRUE(outlet.currentShowWaterList.empty());
  for (const auto& ball : poured) EXPECT_FALSE(ball->sceneObject().activeInHierarchy()) << "back in the pool";

  // The batch: a thirtieth of what is out, at least 2 and at most 999.
  struct Case {
    int out, batch;
  };
  // Division drops the fraction before the limits apply: 29 / 30 gives 0 and is raised to 2, 100 /
  // 30 gives 3, 29999 / 30 gives 999, and 40000 / 30 gives 1333 and is cut to 999. The counter is
  // set by hand without matching particles, so no frame may run inside this loop.
  for (Case c : {Case{0, 2}, Case{29, 2}, Case{90, 3}, Case{100, 3}, Case{29999, 999}, Case{40000, 999}}) {
    SCOPED_TRACE(c.out);
    outlet.Open();
    outlet.currentShowWaterNumber = c.out;
    outlet.Close();
    EXPECT_EQ(outlet.onceRemoveNumber, c.batch);
  }
}

TEST_F(OutletTest, TheCleanUpTakesOldestFirst) {
  WaterOutlet& outlet = Outlet(DrinkName::RedBull, {0, 5, -0.25f});
  outlet.Open();
  Frames(2, 0.1f);
  const auto poured = Particles(outlet);
  ASSERT_EQ(poured.size(), 6u);
  outlet.Close();
  Frames(7, 0.1f);  // 0.7 s: one step of two
  EXPECT_FALSE(poured[0]->sceneObject().activeInHierarchy());
  EXPECT_FALSE(poured[1]->sceneObject().activeInHierarchy());
  for (size_t i = 2; i < poured.size(); ++i) EXPECT_TRUE(poured[i]->sceneObject().activeInHierarchy()) << i;
  // Particles leave from the front and the rest keep their order, so the third one poured is now
  // the oldest.
  EXPECT_EQ(outlet.currentShowWaterList.front(), poured[2]);
}

// Three outlets share a row that carries the manager, and the row sits under a station object
// because the displays are expected beside the row, as children of that station. Only the Fanta
// outlet has a handle, so the other two also show that an outlet opens and closes without one.
class OutletRowTest : public sltest::DispenserTest {
 protected:
  OutletRowTest() {
    SceneObject& station = Object("Dispenser");
    SceneObject& row = Object("Outlets", {}, &station.transform());
    fanta = &Outlet(DrinkName::Fanta, {-1, 4, -0.25f}, &row.transform());
    sprite = &Outlet(DrinkName::Sprite, {0, 4, -0.25f}, &row.transform());
    ice = &Outlet(DrinkName::Ice, {1, 4, -0.25f}, &row.transform());
    SceneObject& handle = Object("Handle", {-1, 4.5f, 0}, &fanta->transform());
    fanta->waterOutletSwitch = handle.transform();
    // The manager is added after the outlets and starts in the frame below, so the whole row
    // exists by then. Nothing here passes the outlets to it, yet it lists all three afterwards.
    manager = &row.AddComponent<WaterOutletManager>();
    Frames(1);  // the manager starts
  }
  WaterOutlet* fanta = nullptr;
  WaterOutlet* sprite = nullptr;
  WaterOutlet* ice = nullptr;
  WaterOutletManager* manager = nullptr;
};

TEST_F(OutletRowTest, ATapOpensOneOutletAfterClosingTheOthersAndATapOnTheOpenOneClosesIt) {
  ASSERT_EQ(WaterOutletManager::OrvoInstance(), manager);
  manager->SetWaterOutlet(*fanta);
  EXPECT_TRUE(fanta->opening);
  manager->SetWaterOutlet(*sprite);
  EXPECT_FALSE(fanta->opening);
  EXPECT_TRUE(sprite->opening);
  // No frame has run since the close, so the clock still holds the exact value that closing gave
  // it.
  EXPECT_EQ(fanta->lastRemoWaterTimeInter, 0) << "its clean-up clock starts";
  manager->SetWaterOutlet(*sprite);
  EXPECT_FALSE(fanta->opening || sprite->opening || ice->opening);
  // Two openings, two soft impacts; opening an open outlet pulses no more.
  manager->SetWaterOutlet(*ice);
  ice->Open();
  // The three impacts belong to Fanta, Sprite and Ice in turn. Closing an outlet adds none, and
  // neither does the direct Open() on the ice outlet that is already open.
  EXPECT_EQ(HapticCalls(), (std::vector<std::string>{"SoftImpact", "SoftImpact", "SoftImpact"}));
  ASSERT_EQ(events.events.back().fields.value("played", false), true);
}

TEST_F(OutletRowTest, TheHandleTurnsTwentyDegreesAboutItsLocalXWhileOpen) {
  Transform& handle = *fanta->waterOutletSwitch;
  fanta->Open();
  Frames(10);
  const Vector3 open = handle.localEulerAngles();
  // A turn of -20 degrees reads as 340, since the angle is reported in the range from 0 to 360.
  EXPECT_NEAR(open.x, 340, 0.01f);
  EXPECT_NEAR(open.y, 0, 0.01f);
  EXPECT_NEAR(open.z, 0, 0.01f);
  fanta->Close();
  Frames(2);
  EXPECT_GT(handle.localEulerAngles().x, 340.5f) << "on its way back";
  Frames(8);
  // Near rest the x angle could read just above 0 or just below 360, so the test measures the
  // rotation's distance from identity instead.
  EXPECT_NEAR(Quaternion::Angle(handle.localRotation(), Quaternion::Identity()), 0, 0.01f);
}

TEST_F(OutletRowTest, EachDrinkOutletGetsADisplayThatSeesOnlyItsLayerAndShowsWhileItHasParticles) {
  ASSERT_EQ(manager->waterOutlets().size(), 3u);
  EXPECT_FALSE(ice->WaterOutletShow) << "the ice outlet has no display";
  for (WaterOutlet* outlet : {fanta, sprite}) {
    SCOPED_TRACE(DrinkNameText(outlet->drinkName));
    ASSERT_TRUE(outlet->WaterOutletShow);
    SceneObject& show = outlet->WaterOutletShow->sceneObject();
    const int layer = Layer(LiquidLayerName(outlet->drinkName));
    EXPECT_EQ(outlet->layer, layer);
    EXPECT_EQ(show.layer(), layer);
    EXPECT_EQ(show.transform().parent(), manager->transform().parent());
    // The display is still inactive, so the search has to include inactive objects; the same goes
    // for the mesh renderer below.
    Camera* camera = show.GetComponentInChildren<Camera>(true);
    ASSERT_NE(camera, nullptr);
    // Equality, not a bit test: the camera may see this one layer and no other, or another drink's
    // particles would appear in this display.
    EXPECT_EQ(camera->cullingMask, 1u << layer);
    RenderTexture* texture = static_cast<RenderTexture*>(camera->targetTexture.Get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1500);
    EXPECT_EQ(texture->height(), 2668);
    EXPECT_EQ(texture->format(), RenderTextureFormat::kCoverage);
    Material& material = show.GetComponentInChildren<MeshRenderer>(true)->material();
    // This links the two halves of the display: the camera draws the particles into the texture,
    // and the mesh shows that same texture tinted with the outlet's colour.
    EXPECT_EQ(material.GetTexture("_MainTex").Get(), texture);
    EXPECT_EQ(material.GetColor("_Color"), outlet->color);
    EXPECT_FALSE(show.activeSelf()) << "nothing poured yet";
  }
  manager->SetWaterOutlet(*fanta);
  // Two frames are needed: the first lasts a full emission interval and creates the particles, and
  // the display turns on in the one after it.
  Frames(1, 0.1f);  // pours
  Frames(1);        // shows
  EXPECT_TRUE(fanta->WaterOutletShow->sceneObject().activeSelf());
  EXPECT_FALSE(sprite->WaterOutletShow->sceneObject().activeSelf());

  // Ice is poured as cubes, never counted as particles.
  manager->SetWaterOutlet(*ice);
  Frames(20);
  EXPECT_EQ(ice->currentShowWaterNumber, 0);
  std::vector<Ice*> cubes;
  engine.FindObjectsOfType(cubes);
  EXPECT_GE(cubes.size(), 2u);
  // The ice outlet stands at x = 1, so the cubes may spread up to 0.6 to either side of it.
  for (Ice* cube : cubes) EXPECT_LE(std::fabs(cube->transform().position().x - 1), 0.6f);
}

TEST_F(OutletRowTest, APressOnAnOutletTogglesItAndAPressElsewhereDoesNothing) {
  SceneObject& eye = Object("Camera", {0, 0, -10});
  Camera& camera = eye.AddComponent<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 6.67f;
  Object("Input").AddComponent<PlayerControl>()._camera = camera;
  // Down and up go into separate frames, so the input sees a complete press each time. The tap
  // boxes are 0.7 wide and 1 apart, so a press at an outlet's centre can hit only that one.
  auto press = [&](Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    engine.input().QueuePointer(InputState::PointerEvent::kDown, {s.x, s.y});
    Frames(1);
    engine.input().QueuePointer(InputState::PointerEvent::kUp, {s.x, s.y});
    Frames(1);
  };
  press(sprite->transform().position());
  EXPECT_TRUE(sprite->opening);
  press({3, -3, 0});
  EXPECT_TRUE(sprite->opening) << "a press on nothing changes nothing";
  // Pressing another outlet goes by the one-open rule: Sprite closes and Fanta opens with a single
  // press.
  press(fanta->transform().position());
  EXPECT_FALSE(sprite->opening);
  EXPECT_TRUE(fanta->opening);
  press(fanta->transform().position());
  EXPECT_FALSE(fanta->opening);
  // While its camera is not active the input is ignored.
  eye.SetActive(false);
  // Fanta is closed at this point, so a press that got through would open it; staying closed shows
  // that the press was ignored.
  press(fanta->transform().position());
  EXPECT_FALSE(fanta->opening);
}

}  // namespace
