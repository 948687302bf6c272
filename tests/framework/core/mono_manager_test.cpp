/*
 * Checks the dispatcher that runs the fixed, update and late passes over registered components,
 * lowest priority first. A component registers itself at priority 100 when it becomes active and
 * leaves when it is deactivated; the tests change priorities by taking it out and putting it back.
 * Probes write each call into one shared list, and Engine::Frame drives the passes, with a fixed
 * pass only when enough time for a physics step has built up.
 */
#include "framework/core/mono_manager.h"

#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::Engine;
using platform::SceneObject;

namespace {

// Shared by all probes and cleared in SetUp, since it outlives each test's engine.
std::vector<std::string> g_calls;

class Probe : public BaseMono {
  SL_COMPONENT(Probe)

 public:
  std::string label;
  platform::Callback<void()> onUpdate;  // extra work done inside the per-frame pass
  void OnUpdate(float dt) override {
    // std::to_string prints six decimals, so a frame of 0.02 s is logged as 0.020000.
    g_calls.push_back(label + ".update:" + std::to_string(dt));
    if (onUpdate) onUpdate();
  }
  void OnFixedUpdate(float) override { g_calls.push_back(label + ".fixed"); }
  void OnLateUpdate(float) override { g_calls.push_back(label + ".late"); }
};

class MonoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Probe& MakeProbe(const std::string& label) {
    Probe& p = engine.CreateObject(label).AddComponent<Probe>();
    p.label = label;
    return p;
  }
  MonoManager& manager() { return *MonoManager::OrvoInstance(); }
  Engine engine;
};

TEST_F(MonoManagerTest, EachPassCallsComponentsInAscendingPriority) {
  Probe& five = MakeProbe("five");
  Probe& one = MakeProbe("one");
  Probe& three = MakeProbe("three");
  for (auto [probe, priority] : {std::pair{&five, 5}, {&one, 1}, {&three, 3}}) {
    // Registering a component that is already in does not change its priority, so it must be taken
    // out first.
    manager().Deregister(*probe);  // activation registered each at 100
    manager().Register(*probe, priority);
  }
  engine.Frame(0.02f);  // one physics step of 0.02 s
  // Drops the calls of the first frame, so the comparison covers exactly one.
  g_calls.clear();
  engine.Frame(0.02f);
  // Created as five, one, three but called as 1, 3, 5, and each pass finishes for all components
  // before the next begins.
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"one.fixed", "three.fixed", "five.fixed", "one.update:0.020000",
                                      "three.update:0.020000", "five.update:0.020000", "one.late",
                                      "three.late", "five.late"}));
}

TEST_F(MonoManagerTest, ReactivationReentersAtPriority100AndRegisteringAgainKeepsThePriority) {
  Probe& a = MakeProbe("a");
  Probe& b = MakeProbe("b");
  EXPECT_EQ(a.priority, 100);
  manager().Deregister(a);
  manager().Register(a, 1);
  manager().Register(a, 500);  // already in: only re-sorts
  EXPECT_EQ(a.priority, 1);
  a.sceneObject().SetActive(false);
  a.sceneObject().SetActive(true);
  // Deactivation dropped the registration with priority 1, and activation made a new one at the
  // default.
  EXPECT_EQ(a.priority, 100);
  // Removing a component that is not registered leaves the others alone.
  manager().Deregister(b);
  manager().Deregister(b);
  engine.Frame(0.01f);  // no physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update:0.010000", "a.late"}));
}

TEST_F(MonoManagerTest, ChangesDuringAPassTakeEffectAfterIt) {
  Probe& first = MakeProbe("first");
  Probe& victim = MakeProbe("victim");
  manager().Deregister(first);
  manager().Register(first, 1);
  SceneObject* late = nullptr;
  first.onUpdate = [&] {
    // This runs in each update of first; the changes must happen once.
    if (late) return;
    victim.sceneObject().SetActive(false);
    late = &engine.CreateObject("late");
    late->AddComponent<Probe>().label = "late";
  };
  engine.Frame(0.004f);  // short of a physics step
  // victim is inactive before its turn and gets no call. late misses the update pass that created
  // it but is in the late pass of the same frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.update:0.004000", "first.late", "late.late"}));
  g_calls.clear();
  engine.Frame(0.004f);  // short of a physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.update:0.004000", "late.update:0.004000", "first.late",
                                               "late.late"}));
}

TEST_F(MonoManagerTest, AfterTheDispatcherIsDestroyedDeactivationsDoNotRecreateIt) {
  Probe& p = MakeProbe("p");
  engine.Destroy(manager().sceneObject());
  engine.FlushDestroyed();
  ASSERT_FALSE(MonoSingleton<MonoManager>::isAlive);
  // Deactivating would normally deregister p through the dispatcher. Asking for it here must not
  // bring a new MonoManager object into the scene.
  p.sceneObject().SetActive(false);
  engine.Destroy(p.sceneObject());
  engine.FlushDestroyed();
  EXPECT_EQ(engine.FindObject("MonoManager"), nullptr);
  EXPECT_EQ(MonoManager::OrvoInstance(), nullptr);
}

}  // namespace
