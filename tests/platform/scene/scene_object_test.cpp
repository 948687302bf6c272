#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

struct Poolable {
  virtual ~Poolable() = default;
};

// Others derive from it: looked up by cast.
class Vessel : public Component {
  SL_COMPONENT(Vessel)
};
// Final with its own key: looked up by key. The interface first puts the Component part away
// from the start of the object.
class Cup final : public Poolable, public Vessel {
  SL_COMPONENT(Cup)
};
class Ice final : public Component {
  SL_COMPONENT(Ice)
};
// Final, but its objects answer Vessel's key: must not be taken for a Vessel, nor a Vessel for it.
class Jug final : public Vessel {};

static_assert(ExactComponentType<Cup> && ExactComponentType<Ice>);
static_assert(!ExactComponentType<Vessel> && !ExactComponentType<Jug> && !ExactComponentType<Component>);
static_assert(!ExactComponentType<Poolable>);

TEST(GetComponentTest, FindsExactlyTheTypeAskedFor) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  Vessel& vessel = o.AddComponent<Vessel>();
  Jug& jug = o.AddComponent<Jug>();
  Cup& cup = o.AddComponent<Cup>();
  SceneObject& plain = engine.CreateObject("plain");
  Vessel& plainVessel = plain.AddComponent<Vessel>();

  struct Case {
    const char* name;
    std::function<const void*()> lookup;
    const void* expected;
  };
  const Case kCases[] = {
      {"final type, after others", [&] { return o.GetComponent<Cup>(); }, &cup},
      {"another final type is not found", [&] { return o.GetComponent<Ice>(); }, nullptr},
      {"final type on an object without one", [&] { return plain.GetComponent<Cup>(); }, nullptr},
      {"base class finds the first of its kind", [&] { return o.GetComponent<Vessel>(); }, &vessel},
      {"Component finds the first", [&] { return o.GetComponent<Component>(); }, &vessel},
      {"interface finds the final class", [&] { return o.GetComponent<Poolable>(); },
       static_cast<Poolable*>(&cup)},
      {"final type keyed by its base", [&] { return o.GetComponent<Jug>(); }, &jug},
      {"the base is not taken for it", [&] { return plain.GetComponent<Jug>(); }, nullptr},
      {"base class finds it", [&] { return plain.GetComponent<Vessel>(); }, &plainVessel},
      {"from a component of the object", [&] { return vessel.GetComponent<Cup>(); }, &cup},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lookup(), c.expected);
  }
}

TEST(GetComponentTest, ListsAndHierarchyFormsUseTheSameMatch) {
  Engine engine;
  SceneObject& root = engine.CreateObject("root");
  SceneObject& child = SceneObject::Create("child", &root.transform());
  Cup& first = root.AddComponent<Cup>();
  root.AddComponent<Jug>();
  Cup& second = child.AddComponent<Cup>();
  Ice& ice = child.AddComponent<Ice>();

  std::vector<Cup*> cups;
  root.GetComponentsInChildren(cups);
  EXPECT_EQ(cups, (std::vector<Cup*>{&first, &second}));
  std::vector<Vessel*> vessels;
  root.GetComponentsInChildren(vessels);
  EXPECT_EQ(vessels.size(), 3u);  // both cups and the jug
  std::vector<Jug*> jugs;
  child.GetComponents(jugs);
  EXPECT_TRUE(jugs.empty());

  EXPECT_EQ(root.GetComponentInChildren<Ice>(), &ice);
  EXPECT_EQ(child.GetComponentInParent<Cup>(), &second);
  EXPECT_EQ(child.GetComponentInParent<Jug>(), root.GetComponent<Jug>());
  EXPECT_EQ(root.GetComponentInParent<Ice>(), nullptr);
}

// The engine-wide look-ups: an exact type among its own kind, a base class among all, both in
// creation order, without the inactive unless asked and without what was destroyed; a type
// keyed by its base is still found by cast.
TEST(GetComponentTest, EngineLookUpsFindTheSameAsAWalkOverEveryComponent) {
  Engine engine;
  Cup& a = engine.CreateObject("a").AddComponent<Cup>();
  engine.CreateObject("ice").AddComponent<Ice>();
  SceneObject& idle = engine.CreateObject("idle");
  Cup& b = idle.AddComponent<Cup>();
  idle.SetActive(false);
  Jug& jug = engine.CreateObject("jug").AddComponent<Jug>();
  Cup& c = engine.CreateObject("c").AddComponent<Cup>();

  std::vector<Cup*> cups;
  engine.FindObjectsOfType(cups);
  EXPECT_EQ(cups, (std::vector<Cup*>{&a, &c}));
  cups.clear();
  engine.FindObjectsOfType(cups, /*includeInactive=*/true);
  EXPECT_EQ(cups, (std::vector<Cup*>{&a, &b, &c}));
  std::vector<Vessel*> vessels;
  engine.FindObjectsOfType(vessels);
  EXPECT_EQ(vessels, (std::vector<Vessel*>{&a, &jug, &c}));
  EXPECT_EQ(engine.FindObjectOfType<Jug>(), &jug);

  engine.Destroy(a);
  engine.FlushDestroyed();
  Cup& d = engine.CreateObject("d").AddComponent<Cup>();
  cups.clear();
  engine.FindObjectsOfType(cups);
  EXPECT_EQ(cups, (std::vector<Cup*>{&c, &d}));
  EXPECT_EQ(engine.FindObjectOfType<Cup>(), &c);
  engine.Destroy(c.sceneObject());
  engine.FlushDestroyed();
  EXPECT_EQ(engine.FindObjectOfType<Cup>(), &d);
}

}  // namespace
