/*
 * Plays a small character's animation states through a real engine and checks the pose they leave
 * on its parts. One JSON text is parsed into a set of three states, a matching tree of objects is
 * built, and the animator on the root gets the set as its controller. The playback tests choose a
 * state, let engine time pass and read the local transforms or the current state name. The parsing
 * and loading tests look at the set itself and need no frames.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_set.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// Idle: the head bobs 0 -> 0.2 -> 0 in y over 1 s, looping. Walk: the legs swing about x
// between -30 and 30 degrees; the head sits still at y 0.5. Drink: the arm lifts once.
constexpr const char* kCharacter = R"({
  "default": "Idle",
  "states": [
    {"name": "Idle", "tracks": [
      {"part": "Body/Head", "position": [[0, 0, 0, 0], [0.5, 0, 0.2, 0], [1, 0, 0, 0]]}]},
    {"name": "Walk", "length": 0.8, "tracks": [
      {"part": "Body/Head", "position": [[0, 0, 0.5, 0]]},
      {"part": "Legs", "rotation": [[0, -30, 0, 0], [0.4, 30, 0, 0], [0.8, -30, 0, 0]]}]},
    {"name": "Drink", "loop": false, "tracks": [
      {"part": "Arm", "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 90]]}]}
  ]})";

class AnimatorTest : public ::testing::Test {
 protected:
  // The object names must spell the "part" paths in kCharacter as seen from the root: Head hangs
  // under Body to make "Body/Head", while Legs and Arm sit directly under the root.
  AnimatorTest() {
    set = AnimationSet::Parse(kCharacter, "Character.json");
    SceneObject& root = engine.CreateObject("Customer");
    SceneObject& body = engine.CreateObject("Body", &root.transform());
    head = &engine.CreateObject("Head", &body.transform()).transform();
    legs = &engine.CreateObject("Legs", &root.transform()).transform();
    arm = &engine.CreateObject("Arm", &root.transform()).transform();
    // A resting place other than zero shows up a stray write: a track with no position keys must
    // leave this value alone.
    arm->SetLocalPosition({0.3f, 1, 0});
    animator = &root.AddComponent<Animator>();
    // The animator gets a plain pointer; the fixture's unique_ptr stays the owner of the set.
    animator->controller = set.get();
  }
  void Run(float seconds) { sltest::RunFrames(engine, seconds); }

  Engine engine;
  std::unique_ptr<AnimationSet> set;
  Transform* head;
  Transform* legs;
  Transform* arm;
  Animator* animator;
};

TEST_F(AnimatorTest, ParsesStatesTracksAndKeys) {
  ASSERT_TRUE(set);
  ASSERT_EQ(set->states.size(), 3u);
  EXPECT_EQ(set->DefaultState()->name, "Idle");
  EXPECT_FLOAT_EQ(set->Find("Idle")->length, 1);  // from the last key
  EXPECT_FLOAT_EQ(set->Find("Walk")->length, 0.8f);
  EXPECT_FALSE(set->Find("Drink")->loop);
  // Tracks keep the order of the JSON, so index 1 is Legs, after Body/Head.
  const AnimationTrack& legsTrack = set->Find("Walk")->tracks[1];
  EXPECT_EQ(legsTrack.part, "Legs");
  EXPECT_EQ(legsTrack.rotation.size(), 3u);
  EXPECT_TRUE(legsTrack.position.empty());
}

// A faulty entry costs as little as possible: of two states the nameless one goes and one remains,
// and a state with a three-number key is itself kept. Only text without usable states yields no
// set. Either way exactly one error names the file.
TEST_F(AnimatorTest, BadDataIsReportedAndLeftOut) {
  struct Case {
    std::string name;
    std::string json;
    bool parses;
    size_t states;
  };
  const Case cases[] = {
      {"not json", "{", false, 0},
      {"no states", R"({"default": "Idle"})", false, 0},
      {"state without a name", R"({"states": [{"length": 1}, {"name": "Idle"}]})", true, 1},
      {"short key", R"({"states": [{"name": "Idle", "tracks": [{"part": "A", "position": [[0, 1, 2]]}]}]})",
       true, 1},
      {"default names nothing", R"({"default": "Run", "states": [{"name": "Idle"}]})", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the errors of earlier cases out of the count.
    sltest::LogCapture log;
    auto parsed = AnimationSet::Parse(c.json, "Bad.json");
    EXPECT_EQ(static_cast<bool>(parsed), c.parses);
    if (parsed) {
      EXPECT_EQ(parsed->states.size(), c.states);
    }
    EXPECT_EQ(log.Count(LogLevel::kError, {"Bad.json"}), 1u) << log.Dump();
  }
}

TEST_F(AnimatorTest, PlaysTheDefaultStateInALoop) {
  Run(0.25f);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_NEAR(head->localPosition().y, 0.1f, 0.011f);  // the first frame starts the state
  Run(0.25f);
  EXPECT_NEAR(head->localPosition().y, 0.2f, 0.011f);
  // Without the wrap to 0.25 s the head would rest on its last key, at 0.
  Run(0.75f);  // 1.25 s: a quarter into the second loop
  EXPECT_NEAR(head->localPosition().y, 0.1f, 0.011f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentPoseThenSettlesOnTheNewState) {
  Run(0.5f);  // head near 0.2
  // The measured height is used, not 0.2, because the frame that starts the state shifts the
  // timing a little.
  float from = head->localPosition().y;
  animator->CrossFade("Walk", 0.2f);
  EXPECT_TRUE(animator->isInTransition());
  Run(0.1f);
  // Halfway through the fade the weight is one half: from 0.2 to 0.5 gives 0.35. Had Idle played
  // on underneath, its head would have sunk to 0.16 and the blend to 0.33, outside the tolerance.
  EXPECT_NEAR(head->localPosition().y, (from + 0.5f) / 2, 1e-3f);
  Run(0.1f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_NEAR(head->localPosition().y, 0.5f, 1e-5f);
  Run(0.2f);  // 0.4 s into Walk: legs at the top of their swing
  EXPECT_NEAR(legs->localEulerAngles().x, 30, 0.1f);
  Run(0.4f);
  // At 0.8 s the swing is back at -30 degrees, which Euler angles report as 330.
  EXPECT_NEAR(legs->localEulerAngles().x, 330, 0.1f);

  // Back to Idle: the legs, which Idle leaves alone, return to where they were at the start.
  animator->CrossFade("Idle", 0.2f);
  Run(0.3f);
  // The angle between the rotations is compared because an Euler angle just under zero would read
  // as nearly 360.
  EXPECT_NEAR(Quaternion::Angle(legs->localRotation(), Quaternion::Identity()), 0, 0.01f);
}

TEST_F(AnimatorTest, NonLoopingStateHoldsItsLastPoseAndOnlyAnimatedChannelsAreWritten) {
  animator->Play("Drink");
  // Drink's last key is at 0.5 s, so the second half of this run tests the hold.
  Run(1.0f);
  EXPECT_NEAR(arm->localEulerAngles().z, 90, 0.01f);
  EXPECT_EQ(arm->localPosition(), (Vector3{0.3f, 1, 0}));  // no state moves the arm
  sltest::LogCapture log;
  animator->CrossFade("Dance", 0.1f);
  // An unknown state name leaves the current state playing and is only warned about.
  EXPECT_EQ(animator->currentState(), "Drink");
  EXPECT_EQ(log.Count(LogLevel::kWarning, {"Dance"}), 1u);
}

TEST_F(AnimatorTest, DeactivationResetsToTheDefaultStateUnlessKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    animator->keepStateOnDisable = keep;
    // Both passes share one animator, so each one starts Walk anew.
    animator->Play("Walk");
    Run(0.2f);
    animator->sceneObject().SetActive(false);
    animator->sceneObject().SetActive(true);
    Run(0.05f);
    EXPECT_EQ(animator->currentState(), keep ? "Walk" : "Idle");
  }
}

TEST_F(AnimatorTest, LoadsTheSetByResourcePath) {
  sltest::TempAssets assets;
  assets.Write("Resources/Anim/Customer.json", kCharacter);
  Engine local({.assetsDir = assets.dir()});
  AnimationSet::RegisterLoader();
  // The path is relative to the Resources folder and drops the ending: "Anim/Customer" finds
  // Resources/Anim/Customer.json.
  auto* loaded = Resources::Load<AnimationSet>("Anim/Customer");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->states.size(), 3u);
  EXPECT_EQ(loaded->resourcePath(), "Anim/Customer");
}

}  // namespace
