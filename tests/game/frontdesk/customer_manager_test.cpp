/*
 * Checks how the customer manager fills, moves up and empties its queue, on a hand-built row of
 * waypoints instead of the game scene. The fixture sets the points and runs one frame, after which
 * two customers are listed; the tests then add or remove customers and run game time until the
 * walks end. Freeing the desk and moving the queue up are separate calls, made in that order.
 */
#include "game/frontdesk/customer_manager.h"

#include "tests/game/game_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::Vector3;

// A queue with four places: waypoint 3 is the desk, 2 the first place in the queue.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sltest::RegisterGameTypes();
    platform::EngineConfig config;
    config.assetsDir = SODALINE_ASSETS_DIR;
    engine = std::make_unique<platform::Engine>(config);
    platform::SceneObject& root = engine->CreateObject("Customers");
    const auto point = [&](const char* name, Vector3 at) {
      platform::SceneObject& o = platform::SceneObject::Create(name, &root.transform());
      o.transform().SetPosition(at);
      return platform::Ref<platform::Transform>(&o.transform());
    };
    queue = &root.AddComponent<CustomerManager>();
    queue->initPos = point("Spawn", {4, 0, 4});
    // Gives (3,0,3), (2,0,2), (1,0,1) and (0,0,0). Neighbours are about 1.41 apart, far beyond the
    // tests' tolerances, so no customer can pass for standing at the wrong place.
    for (int i = 0; i < 4; ++i) queue->enterPathList.push_back(point("Enter", {3.0f - i, 0, 3.0f - i}));
    queue->leavePathList = {point("Leave0", {-1, 0, 0}), point("Leave1", {-3, 0, 3})};
    engine->Frame(kDt);
  }
  void Run(float seconds) { sltest::RunFrames(*engine, seconds, kDt); }
  // `index` shifts down when the front customer leaves, while `waypoint` stays fixed: in a settled
  // queue customer i stands at waypoint 3 - i.
  float DistanceTo(size_t index, size_t waypoint) {
    return (queue->customerList[index]->transform().position() - queue->enterPathList[waypoint]->position())
        .Length();
  }

  static constexpr float kDt = 1.0f / 60;
  platform::KeyValueStore store;
  std::unique_ptr<platform::Engine> engine;
  CustomerManager* queue = nullptr;
};

TEST_F(QueueTest, ANewcomerWalksToTheFirstFreePlaceAndMovesUpWhenTheDeskIsFree) {
  ASSERT_EQ(queue->customerList.size(), 2u);
  EXPECT_LT(DistanceTo(0, 3), 1e-4f) << "placed at the desk at once";
  const Vector3 facing = queue->customerList[0]->transform().forward();
  EXPECT_NEAR(facing.z, -1, 1e-4f) << "turned round to face the front";
  Run(2.1f);
  EXPECT_LT(DistanceTo(1, 2), 1e-3f);

  queue->EnterOnPeople(true);
  Run(2.1f);
  ASSERT_EQ(queue->customerList.size(), 3u);
  EXPECT_LT(DistanceTo(2, 1), 1e-3f) << "two are queued: the third waits at waypoint 1";
  EXPECT_FALSE(queue->customerList[2]->moveing());

  // PeopleLeave drops the front entry from the list, so the reference is taken first.
  platform::Ref<Customer> leaver = queue->customerList[0];
  queue->PeopleLeave();
  EXPECT_TRUE(leaver->moveing());
  ASSERT_EQ(queue->customerList.size(), 2u);
  queue->CustomerAdvance();
  Run(0.6f);
  EXPECT_LT(DistanceTo(0, 3), 1e-3f);
  EXPECT_LT(DistanceTo(1, 2), 1e-3f);
  EXPECT_FALSE(queue->customerList[0]->moveing());
  EXPECT_EQ(queue->CustomerAtDesk(), queue->customerList[0].Get());
  Run(4);
  EXPECT_FALSE(leaver->sceneObject().activeInHierarchy()) << "returned to its pool at the end of the way out";
}

TEST_F(QueueTest, ACustomerStillWalkingKeepsItsPlaceWhenTheQueueMovesUp) {
  // The second customer is still on its way to waypoint 2 when the desk is freed.
  queue->PeopleLeave();
  // The walker is now at index 0 but still heads for waypoint 2. Only the second call, made after
  // it has arrived, sends it on to 3.
  queue->CustomerAdvance();
  Run(2.1f);
  ASSERT_EQ(queue->customerList.size(), 1u);
  EXPECT_LT(DistanceTo(0, 2), 1e-3f);
  EXPECT_EQ(queue->CustomerAtDesk(), nullptr);
  queue->CustomerAdvance();
  Run(0.6f);
  EXPECT_LT(DistanceTo(0, 3), 1e-3f);
}

TEST_F(QueueTest, TemplatesComeInTheCycleNineOneTwoAndOnToNine) {
  std::vector<std::string> names;
  for (const auto& c : queue->customerList) names.push_back(c->sceneObject().name());
  // Two names are there already, so nine more make eleven, enough to see 9 followed by 1 twice.
  for (int i = 0; i < 9; ++i) {
    queue->EnterOnPeople(false);
    names.push_back(queue->customerList.back()->sceneObject().name());
  }
  const std::vector<std::string> expected = {"Customer9", "Customer1", "Customer2", "Customer3",
                                             "Customer4", "Customer5", "Customer6", "Customer7",
                                             "Customer8", "Customer9", "Customer1"};
  EXPECT_EQ(names, expected);
}

}  // namespace
