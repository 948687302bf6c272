/*
 * Checks the order in which an engine calls component hooks, and how transforms keep their
 * placement and change stamps. Recording components append their calls to one global list, which
 * is cleared before the part a test compares. Adding a component to an active object runs its
 * create and activate hooks at once, while the start, frame and late hooks come from
 * Engine::Frame, which also carries out the destructions asked for at its end. The last test
 * follows components that appear and are destroyed in the middle of a pass.
 */
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
  SL_COMPONENT(Recorder)
 public:
  // Can be set only after AddComponent has returned, so create and activate calls made inside the
  // add are logged under the default r.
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
  // The list is global and an engine that ends still runs destruction hooks, so calls of an
  // earlier test's engine may be left in it.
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
  // On an inactive object even the create hook waits: the add and a whole frame log nothing, and
  // create and activate come with the activation below.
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
  // Both recorders are taken out before the first frame, one through its parent and one by its own
  // switch, so neither has started when the two frames below pass them by.
  parent.SetActive(false);
  disabled.SetEnabled(false);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  g_calls.clear();
  // Three flips before the next pass: a start queued at each return would be counted twice below.
  parent.SetActive(true);
  parent.SetActive(false);
  parent.SetActive(true);
  disabled.SetEnabled(true);
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  auto count = [](const std::string& call) { return std::count(g_calls.begin(), g_calls.end(), call); };
  EXPECT_EQ(count("child.start"), 1);
  EXPECT_EQ(count("enabled.start"), 1);
  // Two frames run after the return and both count, so the start and the first frame hook fall in
  // the same Frame call.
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
  // The request alone leaves the handle true; the end of the next frame turns it false, with those
  // of the child and its component.
  EXPECT_TRUE(hp);
  engine.Frame(0.02f);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  // Children first: deactivation then destruction per object.
  std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
  // Only the last four calls are compared, so whatever hooks the frame ran before the destruction
  // do not matter.
  EXPECT_EQ(tail, (std::vector<std::string>{"c.deactivate", "c.destroy", "p.deactivate", "p.destroy"}));
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementWhenAsked) {
  SceneObject& a = engine.CreateObject("a");
  a.transform().SetPosition({10, 0, 0});
  a.transform().SetLocalScale({2, 2, 2});
  SceneObject& b = engine.CreateObject("b");
  b.transform().SetPosition({12, 4, 0});
  // True keeps the world position and works out the local one: with the parent at x 10 and scaled
  // by 2, world x 12 becomes local (12 - 10) / 2 = 1.
  b.transform().SetParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().x, 12, 1e-5);
  EXPECT_NEAR(b.transform().localPosition().x, 1, 1e-5);
  // False keeps the local position instead, so without a parent the local 1 becomes the world x.
  b.transform().SetParent(nullptr, false);
  EXPECT_NEAR(b.transform().position().x, 1, 1e-5);
}

// Setting the world position and rotation together places the object as setting them one after
// the other does, under a turned and scaled parent or none, and takes one new change stamp.
TEST_F(LifecycleTest, PositionAndRotationTogetherMatchSettingThemApart) {
  SceneObject& parent = engine.CreateObject("parent");
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 0, 30});
  parent.transform().SetLocalScale({2, 2, 2});
  const Vector3 p{4, -1, 0.5f};
  const Quaternion q = Quaternion::Euler({0, 0, 75});
  SceneObject& plain = engine.CreateObject("plain");  // at the origin, unturned, unscaled
  // The cast gives the null entry the same type as the others; a bare nullptr would leave the list
  // without one element type.
  for (Transform* under : {static_cast<Transform*>(nullptr), &parent.transform(), &plain.transform()}) {
    SCOPED_TRACE(under ? under->sceneObject().name() : "a root");
    SceneObject& apart = engine.CreateObject("apart", under);
    SceneObject& together = engine.CreateObject("together", under);
    apart.transform().SetPosition(p);
    apart.transform().SetRotation(q);
    const uint64_t before = together.transform().changeStamp();
    // Under the turned parent the world turn of 75 degrees about z must become a local one of 75 -
    // 30 = 45, and the offset from the parent is turned back by 30 degrees and halved.
    together.transform().SetPositionAndRotation(p, q);
    EXPECT_GT(together.transform().changeStamp(), before);
    EXPECT_LT(Vector3::Distance(together.transform().localPosition(), apart.transform().localPosition()),
              1e-5f);
    EXPECT_LT(Vector3::Distance(together.transform().position(), p), 1e-5f);
    EXPECT_LT(Vector3::Distance(apart.transform().position(), p), 1e-5f);
    const Quaternion a = apart.transform().localRotation(), t = together.transform().localRotation();
    // A quaternion and its negative are the same rotation, so the dot product of two equal turns
    // may be 1 or -1; the absolute value accepts both.
    EXPECT_NEAR(std::fabs(a.x * t.x + a.y * t.y + a.z * t.z + a.w * t.w), 1, 1e-5f);
  }
}

// The change stamp of a transform moves with every change up its chain, and only then.
TEST_F(LifecycleTest, ChangeStampFollowsEveryChangeUpTheChain) {
  SceneObject& top = engine.CreateObject("top");
  SceneObject& mid = engine.CreateObject("mid", &top.transform());
  SceneObject& leaf = engine.CreateObject("leaf", &mid.transform());
  SceneObject& other = engine.CreateObject("other");
  struct Case {
    const char* name;
    // The transforms come in as parameters because only a lambda without captures converts to a
    // plain function pointer.
    void (*change)(Transform& top, Transform& mid, Transform& leaf, Transform& other);
    bool changes;
  };
  // The cases share one set of objects and run in this order. The leaf hangs under mid and top
  // until the reparenting case puts it under `other`, and the two cases after that expect the
  // opposite of what moving those objects meant before.
  const Case cases[] = {
      {"placement read",
       [](Transform& t, Transform& m, Transform& l, Transform&) {
         (void)l.position(), (void)l.rotation(), (void)l.lossyScale(), (void)m.localPosition(),
             (void)t.root();
       },
       false},
      {"sibling order", [](Transform&, Transform&, Transform&, Transform& o) { o.SetAsFirstSibling(); },
       false},
      {"other object moved",
       [](Transform&, Transform&, Transform&, Transform& o) {
         // `other` is not above the leaf yet, so its move must leave the leaf's stamp alone.
         o.SetPosition({1, 0, 0});
       },
       false},
      {"leaf local position",
       [](Transform&, Transform&, Transform& l, Transform&) {
         l.SetLocalPosition({0, 1, 0});
       },
       true},
      {"leaf world rotation",
       [](Transform&, Transform&, Transform& l, Transform&) {
         l.SetRotation(Quaternion::Euler({0, 0, 30}));
       },
       true},
      {"mid euler angles",
       [](Transform&, Transform& m, Transform&, Transform&) {
         m.SetLocalEulerAngles({0, 40, 0});
       },
       true},
      {"mid local rotation",
       [](Transform&, Transform& m, Transform&, Transform&) {
         m.SetLocalRotation(Quaternion::Euler({5, 0, 0}));
       },
       true},
      {"top scale",
       [](Transform& t, Transform&, Transform&, Transform&) {
         t.SetLocalScale({2, 2, 2});
       },
       true},
      {"top translated",
       [](Transform& t, Transform&, Transform&, Transform&) {
         t.Translate({0, 0, 1});
       },
       true},
      {"top rotated",
       [](Transform& t, Transform&, Transform&, Transform&) {
         t.Rotate({0, 0, 10});
       },
       true},
      {"leaf reparented", [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, false); },
       true},
      {"leaf's new parent moved",
       [](Transform&, Transform&, Transform&, Transform& o) {
         // Now the leaf's parent. It goes to x 2, not to the 1 it was given earlier, so this is a
         // real change of place.
         o.SetPosition({2, 0, 0});
       },
       true},
      {"old parent moved",
       [](Transform&, Transform& m, Transform&, Transform&) {
         // No longer above the leaf, so moving it must not reach the leaf's stamp.
         m.SetPosition({3, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, so a case is measured against the state the one before it left.
    const uint64_t before = leaf.transform().changeStamp();
    c.change(top.transform(), mid.transform(), leaf.transform(), other.transform());
    if (c.changes)
      EXPECT_GT(leaf.transform().changeStamp(), before);
    else
      EXPECT_EQ(leaf.transform().changeStamp(), before);
  }
}

}  // namespace

namespace {

// A late-frame hook only: the frame pass passes it by, the late pass calls it.
class LateOnly : public Component {
  SL_COMPONENT(LateOnly)
 public:
  void OnLateFrame() override { g_calls.push_back("late-only.late"); }
};
// Adds a frame hook to its base: both of its passes call it.
class FrameAndLate final : public LateOnly {
  SL_COMPONENT(FrameAndLate)
 public:
  void OnFrame() override { g_calls.push_back("both.frame"); }
};
// In its frame hook, makes a recorder on its object and takes the other recorder's object away.
class Spawner final : public Component {
  SL_COMPONENT(Spawner)
 public:
  Ref<SceneObject> victim;
  // Limits the spawning to the first frame; without it each later frame would add one more
  // recorder.
  bool done = false;
  void OnFrame() override {
    g_calls.push_back("spawner.frame");
    if (done) return;
    done = true;
    // The add runs inside the frame pass and logs r.create and r.activate there, before the tag
    // becomes "new".
    sceneObject().AddComponent<Recorder>().tag = "new";
    // Only asks for the destruction, so the victim, whose turn comes later in this pass, still
    // gets its frame and late hooks. The handle is null once the victim is gone.
    if (SceneObject* v = victim.Get()) Destroy(*v);
  }
};

}  // namespace

TEST(FramePasses, EachPassCallsTheHooksAClassHasAndFollowsComponentsComingAndGoingMidPass) {
  // The mask counts inherited hooks too: FrameAndLate defines only OnFrame itself, and the late
  // bit comes from its base.
  EXPECT_EQ(LateOnly().frameHooks(), Component::kLateFrameHook);
  EXPECT_EQ(FrameAndLate().frameHooks(), Component::kFrameHook | Component::kLateFrameHook);
  EXPECT_EQ(Spawner().frameHooks(), Component::kFrameHook);

  Engine engine;
  g_calls.clear();
  engine.CreateObject("a").AddComponent<LateOnly>();
  engine.CreateObject("b").AddComponent<FrameAndLate>();
  SceneObject& spawnerObject = engine.CreateObject("s");
  auto& spawner = spawnerObject.AddComponent<Spawner>();
  SceneObject& victim = engine.CreateObject("v");
  victim.AddComponent<Recorder>().tag = "victim";
  spawner.victim = victim;
  // Drops the create and activate calls the victim logged while it was added, so the list starts
  // with the frame.
  g_calls.clear();
  // The objects are made in the order a, b, s, v, and the calls of each pass follow that order.
  // The late pass logs late-only.late twice, once for a and once for b, and leaves the new
  // recorder out as the frame pass does.
  engine.Frame(0.02f);
  // The new recorder misses the pass it was made in, starts at the next frame and is called from
  // then on; the victim, destroyed at the end of the frame, keeps its hooks until then.
  // (The late hook of FrameAndLate is its base's.)
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"victim.start", "both.frame", "spawner.frame", "r.create", "r.activate",
                                      "victim.frame", "late-only.late", "late-only.late", "victim.late",
                                      "victim.deactivate", "victim.destroy"}));
  g_calls.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"new.start", "both.frame", "spawner.frame", "new.frame",
                                               "late-only.late", "late-only.late", "new.late"}));
}
