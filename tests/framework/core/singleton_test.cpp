/*
 * Checks two kinds of one-per-type objects: components that live on a scene object, and plain
 * objects kept in a registry. The accessor of the first kind finds a component in the scene or
 * creates an object named after the type; once the instance is destroyed it gives null until a new
 * engine starts. The second kind is built on first request through a non-public parameterless
 * constructor and then kept until it is disposed of or the registry is reset, which a new engine
 * also does.
 */
#include "framework/core/singleton.h"

#include "framework/core/mono_manager.h"
#include "framework/core/timer_manager.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>

using namespace OrvoFramework;
using platform::Engine;
using platform::SceneObject;

namespace singleton_test {

// Like the scene-placed managers whose creation hook is their own: only InitIfNeeded runs Init.
class Twin : public MonoSingleton<Twin> {
  SL_COMPONENT(Twin)

 public:
  int inits = 0;
  void Init() override { ++inits; }
  void OnCreate() override {}
};

class Doomed : public MonoSingleton<Doomed> {
  SL_COMPONENT(Doomed)
};

// Has a parameterless constructor, but a public one, which is refused because anyone could build a
// second object.
class PublicOnly : public Singleton<PublicOnly> {
 public:
  PublicOnly() = default;
};

// The creator is a friend and may reach the constructor, yet the type is refused because the
// constructor needs an argument.
class NoParameterless : public Singleton<NoParameterless> {
  friend class OrvoFramework::SingletonCreator;
  explicit NoParameterless(int) {}
};

// The accepted form: a private constructor opened to the creator by friendship. built counts
// objects across the type, inits counts the set-up calls on one object.
class Counted : public Singleton<Counted> {
  friend class OrvoFramework::SingletonCreator;
  Counted() { ++built; }

 public:
  static inline int built = 0;
  int inits = 0;
  void OnSingletonInit() override { ++inits; }
};

void AllowSceneLoads(Engine& engine) {
  engine.settings().scenes = {"Scenes/A", "Scenes/B"};
  // Reports success without creating anything, so after a load the scene holds just what survived
  // it.
  engine.sceneLoader = [](Engine&, std::string_view) { return true; };
}

TEST(MonoSingletonTest, AccessorCreatesANamedObjectThatSurvivesSceneLoadsAndKeepsItsInstance) {
  Engine engine;
  AllowSceneLoads(engine);
  engine.CreateObject("Scenery");
  TimerManager* first = TimerManager::OrvoInstance();
  ASSERT_NE(first, nullptr);
  SceneObject* holder = engine.FindObject("TimerManager");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetComponent<TimerManager>(), first);
  // Its activation registered it with the dispatcher, which came into being the same way.
  EXPECT_NE(engine.FindObject("MonoManager"), nullptr);

  ASSERT_TRUE(engine.LoadScene(1));
  EXPECT_EQ(engine.FindObject("Scenery"), nullptr);
  EXPECT_EQ(engine.FindObject("TimerManager"), holder);
  // A second one in the scene now is not searched for: the kept instance answers.
  engine.CreateObject("Other").AddComponent<TimerManager>();
  EXPECT_EQ(TimerManager::OrvoInstance(), first);
}

TEST(MonoSingletonTest, WithTwoInTheSceneTheFirstRequestSkipsInitAndTheSecondRunsIt) {
  Engine engine;
  Twin& a = engine.CreateObject("a").AddComponent<Twin>();
  Twin& b = engine.CreateObject("b").AddComponent<Twin>();
  EXPECT_EQ(Twin::OrvoInstance(), &a);
  // The first request finds a in the scene and returns it without Init. The second request runs
  // Init, and later ones do not repeat it.
  EXPECT_EQ(a.inits, 0);
  EXPECT_EQ(Twin::OrvoInstance(), &a);
  EXPECT_EQ(a.inits, 1);
  EXPECT_EQ(Twin::OrvoInstance(), &a);
  EXPECT_EQ(a.inits, 1);
  EXPECT_EQ(b.inits, 0);
}

TEST(MonoSingletonTest, AfterOneIsDestroyedTheTypeStaysDeadForTheRunAndANewEngineRevivesIt) {
  {
    Engine engine;
    Doomed* d = Doomed::OrvoInstance();
    ASSERT_NE(d, nullptr);
    engine.Destroy(d->sceneObject());
    engine.FlushDestroyed();
    EXPECT_FALSE(Doomed::isAlive);
    // Giving null instead of creating again keeps late callers from putting a new object into the
    // scene.
    EXPECT_EQ(Doomed::OrvoInstance(), nullptr);
    EXPECT_EQ(engine.FindObject("Doomed"), nullptr);
  }
  Engine next;
  // Destruction had set this static flag to false; building the next engine sets it back to true.
  EXPECT_TRUE(Doomed::isAlive);
  EXPECT_NE(Doomed::OrvoInstance(), nullptr);
}

TEST(SingletonTest, TypesWithoutANonPublicParameterlessConstructorAreRefusedEveryTime) {
  SingletonRegistry::ResetAll();
  struct Case {
    const char* name;
    void (*request)();
    const char* message;
  };
  // The messages contain the qualified type name, so renaming singleton_test or one of these types
  // changes the expected text.
  const Case cases[] = {
      {"public constructor", [] { PublicOnly::OrvoInstance(); },
       "Non-Public Constructor() not found! in singleton_test::PublicOnly"},
      {"constructor with a parameter", [] { NoParameterless::OrvoInstance(); },
       "Non-Public Constructor() not found! in singleton_test::NoParameterless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int attempt = 0; attempt < 2; ++attempt) {  // nothing is stored: the next request tries again
      try {
        c.request();
        // Reached only if the request did not throw. It records a failure without leaving the
        // loop, so the other attempts still run.
        ADD_FAILURE() << "no error raised";
      } catch (const SingletonCreationError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
  }
}

TEST(SingletonTest, DisposeLetsTheNextRequestBuildAndInitialiseAFreshObject) {
  SingletonRegistry::ResetAll();
  Counted::built = 0;
  Counted* first = Counted::OrvoInstance();
  EXPECT_EQ(Counted::OrvoInstance(), first);
  EXPECT_EQ(Counted::built, 1);
  EXPECT_EQ(first->inits, 1);
  first->Dispose();
  Counted* second = Counted::OrvoInstance();
  // Compared by count and not by address, because a new object may be placed where the old one
  // was.
  EXPECT_EQ(Counted::built, 2);
  EXPECT_EQ(second->inits, 1);
}

TEST(SingletonTest, ANewEngineStartsARunWithFreshPlainSingletons) {
  Counted::built = 0;
  Engine first;
  Counted::OrvoInstance();
  Counted::OrvoInstance();
  EXPECT_EQ(Counted::built, 1);
  // The first engine still exists here: it is the start of a new one, not the end of the old one,
  // that clears the registry.
  Engine second;
  Counted::OrvoInstance();
  EXPECT_EQ(Counted::built, 2);
}

}  // namespace singleton_test
