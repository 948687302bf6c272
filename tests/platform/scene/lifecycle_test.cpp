#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

using namespace platform;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
  SL_COMPONENT(Recorder)
 public:
  std::string tag = "r";
  void OnCreate() override { g_calls.push_back(tag + ".create"); }
  void OnActivate() override { g_calls.push_back(tag + ".activate"); }
  void OnStart() override { g_calls.push_back(tag + ".start"); }
  void OnFrame() override { g_calls.push_back(tag + ".frame"); }
  void OnLateFrame() override { g_calls.push_back(tag + ".late"); }
  void OnDeactivate() override { g_calls.push_back(tag + ".deactivate"); }
  void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, AddToActiveObjectRunsCreateThenActivateInsideTheAdd) {
  SceneObject& o = engine.CreateObject("o");
  o.AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.activate"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstFrameOnlyWhileActive) {
  SceneObject& o = engine.CreateObject("o");
  o.SetActive(false);
  o.AddComponent<Recorder>();
  engine.Frame(0.02f);
  EXPECT_TRUE(g_calls.empty());
  o.SetActive(true);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.activate", "r.start", "r.frame", "r.late",
                                                "r.frame", "r.late"}));
}

// A component that misses start passes while inactive or disabled starts at the first pass after
// it comes back, whichever way it comes back, and only once however often it flips before.
TEST_F(LifecycleTest, StartWaitsForEveryWayOfComingBackAndRunsOnce) {
  SceneObject& parent = engine.CreateObject("p");
  SceneObject& child = engine.CreateObject("c", &parent.transform());
  SceneObject& self = engine.CreateObject("s");
  auto& underParent = child.AddComponent<Recorder>();
  underParent.tag = "child";
  auto& disabled = self.AddComponent<Recorder>();
  disabled.tag = "enabled";
  parent.SetActive(false);
  disabled.SetEnabled(false);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  g_calls.clear();
  parent.SetActive(true);
  parent.SetActive(false);
  parent.SetActive(true);
  disabled.SetEnabled(true);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  auto count = [](const std::string& call) { return std::count(g_calls.begin(), g_calls.end(), call); };
  EXPECT_EQ(count("child.start"), 1);
  EXPECT_EQ(count("enabled.start"), 1);
  EXPECT_EQ(count("child.frame"), 2);
  EXPECT_EQ(count("enabled.frame"), 2);
  // Started before its first frame.
  EXPECT_LT(std::find(g_calls.begin(), g_calls.end(), "child.start"),
            std::find(g_calls.begin(), g_calls.end(), "child.frame"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesTurnFalse) {
  SceneObject& parent = engine.CreateObject("p");
  SceneObject& child = engine.CreateObject("c", &parent.transform());
  auto& rp = parent.AddComponent<Recorder>();
  rp.tag = "p";
  auto& rc = child.AddComponent<Recorder>();
  rc.tag = "c";
  Ref<SceneObject> hp(parent), hc(child);
  Ref<Recorder> hr(rc);
  g_calls.clear();
  Destroy(parent);
  EXPECT_TRUE(hp);
  engine.Frame(0.02f);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  // Children first: deactivation then destruction per object.
  std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"c.deactivate", "c.destroy", "p.deactivate", "p.destroy"}));
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementWhenAsked) {
  SceneObject& a = engine.CreateObject("a");
  a.transform().SetPosition({10, 0, 0});
  a.transform().SetLocalScale({2, 2, 2});
  SceneObject& b = engine.CreateObject("b");
  b.transform().SetPosition({12, 4, 0});
  b.transform().SetParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().x, 12, 1e-5);
  EXPECT_NEAR(b.transform().localPosition().x, 1, 1e-5);
  b.transform().SetParent(nullptr, false);
  EXPECT_NEAR(b.transform().position().x, 1, 1e-5);
}

}  // namespace
