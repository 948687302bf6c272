/*
 * Checks that an engine makes a module on the first GetModule, that FindModule only looks it up,
 * and that the module is destroyed after the components' destruction hooks have run. A global
 * event list records the order.
 */
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string> g_events;

struct Counter : EngineModule {
  explicit Counter(Engine&) { g_events.push_back("made"); }
  ~Counter() override { g_events.push_back("module gone"); }
};

// Reaches the module from its destruction hook, as a physics collider leaves its world.
class User : public Component {
  SL_COMPONENT(User)

 public:
  void OnDestroy() override {
    g_events.push_back(Engine::Current().FindModule<Counter>() ? "hook saw module" : "hook saw nothing");
  }
};

TEST(EngineModuleTest, MadeOnceOnFirstUseAndOutlivesEveryObject) {
  g_events.clear();
  {
    // The block ends the engine before the events are compared, as the last two come from its end.
    Engine engine;
    EXPECT_EQ(engine.FindModule<Counter>(), nullptr);
    Counter& m = engine.GetModule<Counter>();
    EXPECT_EQ(&engine.GetModule<Counter>(), &m);
    EXPECT_EQ(engine.FindModule<Counter>(), &m);
    engine.CreateObject("o").AddComponent<User>();
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"made", "hook saw module", "module gone"}));
}

}  // namespace
