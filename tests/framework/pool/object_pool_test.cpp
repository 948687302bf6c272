/*
 * Checks pools of scene objects built from templates, reached through a manager by resource path
 * or by template. Spawn makes the pool on first use, takes an idle object or builds one, places it
 * and calls the hooks on its components; DeSpawn finds the pool through the label component on the
 * object and parks it there. Delayed returns run on the timer manager, so they need engine frames
 * to happen. The fixture writes small templates into a temporary asset folder, and Drop logs each
 * hook into a shared list.
 */
#include "framework/pool/object_label.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/register_components.h"
#include "framework/res/res_manager.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::Engine;
using platform::LogLevel;
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

namespace {

// Shared by all Drop objects. The fixture clears it, and tests clear it again before the step they
// look at.
std::vector<std::string> g_calls;

// Records the pool's calls and whether its object was active at each.
class Drop : public platform::Component, public IPoolObjectBase {
  SL_COMPONENT(Drop)

 public:
  void OnInstant() override { Record("instant"); }
  void OnSpawnBefore() override { Record("before"); }
  void OnSpawnEnd() override { Record("end"); }
  void OnDeSpawn() override { Record("despawn"); }

 private:
  void Record(const char* call) {
    // A plus means active in the hierarchy at the time of the call, a minus inactive: "before-" is
    // OnSpawnBefore on an inactive object.
    g_calls.push_back(std::string(call) + (sceneObject().activeInHierarchy() ? "+" : "-"));
  }
};

// Rotations and parent transforms leave small float errors, so vectors are compared by component
// within 0.0001.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    // Templates name their components as text, so the types must be registered before the first
    // template is loaded.
    RegisterFrameworkComponents();
    platform::ComponentRegistry::Register<Drop>();
    g_calls.clear();
    for (const char* path : {"Liquid/Ice", "Liquid/WaterBall"})
      assets.Write(std::string("Resources/") + path + ".json",
                   R"({"name": "Drop", "components": [{"type": "Drop"}]})");
    // Has no components, so objects of this template log no hook calls.
    assets.Write("Resources/UIPart/ShowNeedDrinkNumberItem.json", R"({"name": "Item"})");
  }
  ObjectPoolManager& pools() { return *ObjectPoolManager::OrvoInstance(); }
  // The pool object the manager made for `path` (pools are named after their path).
  ObjectPool* PoolAt(std::string_view path) {
    // Pools are direct children of the manager's object. One created elsewhere in the scene is not
    // found here.
    SceneObject& holder = pools().sceneObject();
    for (size_t i = 0; i < holder.childCount(); ++i)
      if (holder.GetChild(i).name() == path) return holder.GetChild(i).GetComponent<ObjectPool>();
    return nullptr;
  }
  // Frames of a quarter second: exact in binary.
  void Advance(float seconds) {
    // One frame per quarter second: 29.75 seconds make 119 frames.
    for (float t = 0; t < seconds; t += 0.25f) engine.Frame(0.25f);
  }

  // Declared before engine, which takes its folder in its initialiser; members are built in the
  // order of declaration.
  sltest::TempAssets assets;
  Engine engine{{.assetsDir = assets.dir()}};
  sltest::LogCapture log;
};

TEST_F(ObjectPoolTest, TheFirstSpawnByPathMakesAPoolUnderTheManagerAndBuildsOneObject) {
  pools().Spawn("Liquid/WaterBall", {}, {});  // an earlier pool: the next one gets id 1
  g_calls.clear();
  const uint64_t loads = platform::Resources::loadCount();
  Transform* t = pools().Spawn("Liquid/Ice", {1, 2, 3}, Quaternion::Euler(0, 0, 30));
  ASSERT_NE(t, nullptr);
  ObjectPool* pool = PoolAt("Liquid/Ice");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->sceneObject().parent(), &pools().sceneObject());
  // The name is the last part of the path, the path is kept whole, and the id is 1 because the
  // WaterBall pool took 0.
  EXPECT_EQ(pool->objectPoolLabel(), (ObjectPoolLabel{"Ice", "Liquid/Ice", 1}));
  EXPECT_TRUE(t->sceneObject().activeInHierarchy());
  ExpectNear(t->position(), {1, 2, 3});
  EXPECT_NEAR(t->eulerAngles().z, 30, 1e-3f);
  // A new object gets OnInstant once while active. It is inactive for OnSpawnBefore, where it can
  // be prepared unseen, and active again for OnSpawnEnd.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"instant+", "before-", "end+"}));
  ASSERT_NE(t->sceneObject().GetComponent<ObjectLabel>(), nullptr);
  EXPECT_EQ(t->sceneObject().GetComponent<ObjectLabel>()->belongObjectPool.Get(), pool);

  pools().Spawn("Liquid/Ice", {}, {});
  EXPECT_EQ(platform::Resources::loadCount(), loads + 1);  // the template was loaded once
  // Counts the objects now in use: the first Ice and the one just spawned.
  EXPECT_EQ(pools().GetObjectPoolSpawningCount(pool->objectPoolLabel()), 2);
}

TEST_F(ObjectPoolTest, ReturnedObjectsAreParkedAndHandedOutAgain) {
  Transform* t = pools().Spawn("Liquid/Ice", {5, 5, 5}, {});
  t->SetLocalScale({3, 3, 3});
  g_calls.clear();
  pools().DeSpawn(t->sceneObject());
  pools().DeSpawn(t->sceneObject());  // not in use any more: nothing happens
  // One entry for two returns. The hook runs before the object is switched off, hence the plus.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"despawn+"}));
  ObjectPool* pool = PoolAt("Liquid/Ice");
  EXPECT_FALSE(t->sceneObject().activeSelf());
  EXPECT_EQ(t->parent(), &pool->transform());
  ExpectNear(t->position(), {0, 0, 0});
  // Parking undoes what the user of the object changed: the position from the spawn and the scale
  // of 3 set above.
  ExpectNear(t->localScale(), {1, 1, 1});
  EXPECT_EQ(pool->GetDeSpawningCount(), 1);
  // The idle object is used before a new one is built, so pointers kept by an earlier user now
  // show the new user's object.
  EXPECT_EQ(pools().Spawn("Liquid/Ice", {}, {}), t);
}

TEST_F(ObjectPoolTest, ADelayedReturnComesAfterItsGameTimeUnlessTheObjectCameBackFirst) {
  Transform* a = pools().Spawn("Liquid/WaterBall", {}, {}, 30.0f);
  // A negative delay means no automatic return, unlike 0, which returns the object at the next
  // pass.
  Transform* never = pools().Spawn("Liquid/WaterBall", {}, {}, -1.0f);
  Transform* soon = pools().Spawn("Liquid/Ice", {}, {}, 0.0f);
  Advance(0.25f);
  EXPECT_FALSE(soon->sceneObject().activeSelf());  // 0: back at the next timer pass
  Advance(29.75f);
  // 0.25 + 29.75 = 30 seconds have passed since the spawn, exactly the delay.
  EXPECT_FALSE(a->sceneObject().activeSelf());
  EXPECT_TRUE(never->sceneObject().activeSelf());

  // Returned early and spawned again without a delay: the old timer must not return it later.
  Transform* b = pools().Spawn("Liquid/WaterBall", {}, {}, 30.0f);
  Advance(10);
  pools().DeSpawn(b->sceneObject());
  Transform* again = pools().Spawn("Liquid/WaterBall", {}, {});
  EXPECT_EQ(again, b);
  // The old timer would have ended 30 seconds after the first spawn. With 10 + 25 = 35 seconds
  // gone, a timer left alive would have returned the object by now.
  Advance(25);
  EXPECT_TRUE(b->sceneObject().activeSelf());
}

TEST_F(ObjectPoolTest, AtTheCapTheOldestObjectInUseIsTakenBack) {
  std::vector<Transform*> inUse;
  // Fills the pool up to its cap, so the next spawn has neither an idle object nor room for a new
  // one.
  for (int i = 0; i < 1300; ++i) inUse.push_back(pools().Spawn("Liquid/Ice", {}, {}));
  ObjectPool* pool = PoolAt("Liquid/Ice");
  EXPECT_EQ(pool->GetSpawningCount(), 1300);
  g_calls.clear();
  Transform* next = pools().Spawn("Liquid/Ice", {}, {});
  EXPECT_EQ(next, inUse.front());
  // The oldest object goes through a normal return and a normal spawn. There is no "instant", so
  // nothing was built.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"despawn+", "before-", "end+"}));
  EXPECT_EQ(pool->GetSpawningCount(), 1300);
  // The object taken back is handed out in the same call, so none is left idle and the number in
  // use stays at the cap.
  EXPECT_EQ(pool->GetDeSpawningCount(), 0);
}

TEST_F(ObjectPoolTest, ReturnsThatCannotBeServedAreLoggedAndChangeNothing) {
  SceneObject& stray = engine.CreateObject("stray");
  // Built directly and not by a pool, so it carries no ObjectLabel that could name one.
  pools().DeSpawn(stray);
  EXPECT_EQ(log.Count(LogLevel::kError,
                      {"The targetObject does have ObjectLabel,it does not belong to objectPool"}),
            1u);

  // The game panel's own pool, outside the manager.
  ObjectPool& own = engine.CreateObject("GamePanel").AddComponent<ObjectPool>();
  const ObjectPoolLabel label{"UIPart/ShowNeedDrinkNumberItem", "UIPart/ShowNeedDrinkNumberItem", 1};
  // A pool used without the manager gets its label by hand, and the manager never learns of it.
  own.Init(label);
  Transform* item = own.SpawnObject({}, {}, &engine.CreateObject("Row").transform());
  ASSERT_NE(item, nullptr);
  pools().DeSpawn(item->sceneObject());
  EXPECT_EQ(log.Count(LogLevel::kError, {"ObjectPool does have this pool=>UIPart/ShowNeedDrinkNumberItem"}),
            1u);
  // The item does carry a label, but the manager does not know that pool. It logs an error and
  // leaves the item in use.
  EXPECT_EQ(own.GetSpawningCount(), 1);

  // Asking for the count of an unknown pool gives 0 and logs an error with the name from the
  // label.
  EXPECT_EQ(pools().GetObjectPoolSpawningCount(label), 0);
  EXPECT_EQ(pools().GetObjectPoolDeSpawningCount(ObjectPoolLabel{"Nope", "Nope", 9}), 0);
  EXPECT_EQ(log.Count(LogLevel::kError, {"This pool does not exist==>UIPart/ShowNeedDrinkNumberItem"}), 1u);
  EXPECT_EQ(log.Count(LogLevel::kError, {"This pool does not exist==>Nope"}), 1u);
}

TEST_F(ObjectPoolTest, AMissingTemplateStillMakesAPoolThatSpawnsNothing) {
  EXPECT_EQ(pools().Spawn("Liquid/Nothing", {}, {}), nullptr);
  EXPECT_EQ(pools().Spawn("Liquid/Nothing", {}, {}), nullptr);
  pools().AddPoolObjectNumber("Liquid/Nothing", 5);  // stops at the first failure
  EXPECT_NE(PoolAt("Liquid/Nothing"), nullptr);
  // One error from each of the two spawns and one from the request for five objects, which gives
  // up at its first failure: 1 + 1 + 1 = 3.
  EXPECT_EQ(log.Count(LogLevel::kError, {"对象池的预制体对象为空"}), 3u);
}

TEST_F(ObjectPoolTest, WithAParentTheObjectIsPlacedInTheParentsSpace) {
  SceneObject& shelf = engine.CreateObject("shelf");
  shelf.transform().SetPosition({10, 0, 0});
  shelf.transform().SetEulerAngles({0, 0, 90});
  Transform* child = pools().Spawn("Liquid/Ice", {1, 0, 0}, Quaternion::Euler(0, 0, 10), &shelf.transform());
  EXPECT_EQ(child->parent(), &shelf.transform());
  ExpectNear(child->localPosition(), {1, 0, 0});
  // The shelf is turned by 90 degrees, so the local offset (1, 0, 0) points along y. Added to the
  // shelf's (10, 0, 0) it gives (10, 1, 0), and the angles add up to 90 + 10 = 100.
  ExpectNear(child->position(), {10, 1, 0});
  EXPECT_NEAR(child->eulerAngles().z, 100, 1e-3f);
  Transform* loose = pools().Spawn("Liquid/Ice", {1, 0, 0}, Quaternion::Euler(0, 0, 10));
  // The same arguments without a parent are taken as world position and rotation.
  ExpectNear(loose->position(), {1, 0, 0});
  EXPECT_NEAR(loose->eulerAngles().z, 10, 1e-3f);
}

TEST_F(ObjectPoolTest, DeSpawnAllAndDestroyPoolWorkByPath) {
  Transform* a = pools().Spawn("Liquid/WaterBall", {}, {});
  pools().Spawn("Liquid/WaterBall", {}, {});
  Transform* ice = pools().Spawn("Liquid/Ice", {}, {});
  pools().DeSpawnAll("Liquid/WaterBall");
  pools().DeSpawnAll("Liquid/Unknown");  // no pool: nothing happens
  // Both WaterBalls are back, while the Ice object of the other pool stays in use.
  EXPECT_EQ(PoolAt("Liquid/WaterBall")->GetDeSpawningCount(), 2);
  EXPECT_TRUE(ice->sceneObject().activeSelf());

  platform::Ref<platform::Template> iceTemplate = PoolAt("Liquid/Ice")->objectTemplate();
  // References that turn false once their target is destroyed, so they can be tested after the
  // pool is gone, when plain pointers could not.
  platform::Ref<SceneObject> iceObject(ice->sceneObject()), idle(a->sceneObject());
  pools().DestroyPool("Liquid/Ice", true);
  engine.FlushDestroyed();
  // The object was still in use; destroying a pool takes those objects along, not just the idle
  // ones.
  EXPECT_FALSE(iceObject);
  EXPECT_FALSE(iceTemplate);  // unloaded
  EXPECT_EQ(PoolAt("Liquid/Ice"), nullptr);
  EXPECT_TRUE(idle);
  // A new pool for the path, with the next id.
  pools().Spawn("Liquid/Ice", {}, {});
  // WaterBall still has id 0. The first Ice pool had 1, and with it gone the new pool gets 1
  // again, so an id is not unique over a whole run.
  EXPECT_EQ(PoolAt("Liquid/Ice")->objectPoolLabel().Id, 1);
}

TEST_F(ObjectPoolTest, PoolsOfTemplatesGivenInCodeAreFoundByTheTemplate) {
  auto* water = ResManager::OrvoInstance()->Load<platform::Template>("Liquid/WaterBall");
  auto* item = ResManager::OrvoInstance()->Load<platform::Template>("UIPart/ShowNeedDrinkNumberItem");
  ASSERT_TRUE(water && item);
  Transform* first = pools().Spawn(*water, {}, {});
  pools().Spawn(*water, {}, {});
  // The name comes from the template itself, here "Drop" from its JSON. In place of a path such
  // pools have the fixed text "FromScript".
  EXPECT_EQ(pools().GetLabelFromObject(*water), (ObjectPoolLabel{"Drop", "FromScript", 0}));
  // Nothing was spawned from this template, yet asking for its label already gives it the next id.
  EXPECT_EQ(pools().GetLabelFromObject(*item), (ObjectPoolLabel{"Item", "FromScript", 1}));
  EXPECT_EQ(pools().GetObjectPoolSpawningCount(pools().GetLabelFromObject(*water)), 2);
  // The object finds its way back through its own label, so no template or path is needed for the
  // return.
  pools().DeSpawn(first->sceneObject());
  EXPECT_EQ(pools().GetObjectPoolDeSpawningCount(pools().GetLabelFromObject(*water)), 1);
}

// A delayed return counts game seconds from the spawn: the object is still out on the frame
// before its time and back on the frame the game clock reaches it, also at another time scale.
TEST_F(ObjectPoolTest, ADelayedReturnHappensAtItsGameTimeNotAFrameBefore) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    platform::Time::SetTimeScale(scale);
    Advance(5);  // spawned in the middle of a run
    Transform* t = pools().Spawn("Liquid/WaterBall", {}, {}, 2.0f);
    // At scale 0.5 a frame moves the game clock by 0.125, so 2 game seconds take 4 real ones,
    // which is 16 frames instead of 8.
    const float frames = 2.0f / scale;  // real seconds of quarter-second frames to its time
    Advance(frames - 0.25f);
    // At scale 0.5 this is after 15 frames, or 1.875 game seconds; the next frame reaches 2.
    EXPECT_TRUE(t->sceneObject().activeSelf()) << "a frame before its time";
    Advance(0.25f);
    EXPECT_FALSE(t->sceneObject().activeSelf()) << "at its time";
  }
  // The scale is set through a static call and not on this test's engine, so it is put back for
  // whatever runs next.
  platform::Time::SetTimeScale(1);
}

}  // namespace
