/*
 * Checks an event bus that finds handlers by the exact event type and calls them in the order they
 * were registered. The fixture builds a new engine for each test, which also gives a new bus, and
 * two named listeners that append to one shared log, so the log shows who ran and in what order. A
 * registration can be undone by an equal handler, by the handle it returned, or by the destruction
 * of a scene object the handle was tied to.
 */
#include "framework/core/event_manager.h"

#include "framework/core/events.h"
#include "framework/core/unregister_trigger.h"
#include "platform/log/event_log.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::Engine;

namespace {

// Holds a pointer to a log it does not own, so several listeners can write into one sequence.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnReStart(const ReStartEvent&) { log->push_back(name); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManager& bus() { return *EventManager::OrvoInstance(); }
  // Builds a new handler at each call. Unregistering with such a copy works because handlers are
  // compared by receiver and method, not by identity.
  EventHandler<ReStartEvent> Handler(Listener& l) { return {&l, &Listener::OnReStart}; }
  Engine engine;  // a fresh run, so a fresh bus
  std::vector<std::string> log;
  // Both take the address of log, which is declared before them and so outlives them.
  Listener a{&log, "a"}, b{&log, "b"};
};

TEST_F(EventManagerTest, EverySendIsLoggedAndASendNobodyListensToIsDropped) {
  std::vector<std::string> names;
  platform::Callback<void(std::string_view, const nlohmann::json&)> sink = [&](std::string_view type,
                                                                               const nlohmann::json& fields) {
    if (type == "event") names.push_back(fields.at("name").get<std::string>());
  };
  platform::EventSink().Add(sink);
  bus().Send<EnterFrontDeskEvent>();
  bus().Register<ReStartEvent>(Handler(a));
  bus().Send<ReStartEvent>();
  bus().Send<EnterDeverageDispenserEvent>();
  // The sink writes into the local vector names, so it has to be taken off the shared event log
  // before the test ends.
  platform::EventSink().Remove(sink);
  EXPECT_EQ(names,
            (std::vector<std::string>{"EnterFrontDeskEvent", "ReStartEvent", "EnterDeverageDispenserEvent"}));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, LookupIsByTheExactTypeOnly) {
  int base = 0, derived = 0;
  bus().Register<OrvoEventBase>([&](const OrvoEventBase&) { ++base; });
  bus().Register<ReStartEvent>([&](const ReStartEvent&) { ++derived; });
  bus().Send<ReStartEvent>();
  bus().Send<OrvoEventBase>();
  // The base handler ran for the OrvoEventBase send alone; the ReStartEvent sent before it did not
  // reach it.
  EXPECT_EQ(base, 1);
  EXPECT_EQ(derived, 1);
}

TEST_F(EventManagerTest, AHandlerRegisteredTwiceRunsTwiceAndUnRegisterTakesOneAway) {
  bus().Register<ReStartEvent>(Handler(a));
  bus().Register<ReStartEvent>(Handler(b));
  bus().Register<ReStartEvent>(Handler(a));
  bus().Send<ReStartEvent>();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  log.clear();
  bus().UnRegister<ReStartEvent>(Handler(a));  // the most recent one
  bus().UnRegister<ReStartEvent>(EventHandler<ReStartEvent>([](const ReStartEvent&) {}));  // never registered
  bus().Send<ReStartEvent>();
  // Removing the last of a, b, a leaves a, b. Removing the first would have left b, a.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventManagerTest, HandlersAddedOrRemovedDuringASendTakeEffectFromTheNextSend) {
  bool changed = false;
  bus().Register<ReStartEvent>([&](const ReStartEvent&) {
    log.push_back("changer");
    // Lets the first send make the changes and the second only log, so the second shows their
    // result.
    if (changed) return;
    changed = true;
    bus().Register<ReStartEvent>(Handler(a));
    bus().UnRegister<ReStartEvent>(Handler(b));
  });
  bus().Register<ReStartEvent>(Handler(b));
  bus().Send<ReStartEvent>();
  // The running send works on the handlers it started with: b still runs although it was just
  // removed, and a does not run yet.
  EXPECT_EQ(log, (std::vector<std::string>{"changer", "b"}));
  log.clear();
  bus().Send<ReStartEvent>();
  EXPECT_EQ(log, (std::vector<std::string>{"changer", "a"}));
}

TEST_F(EventManagerTest, RegisteringWithAnEventCallsTheHandlerAtOnceAndOnEverySend) {
  bus().Register<ReStartEvent>(Handler(a), ReStartEvent{});
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  bus().Send<ReStartEvent>();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
}

TEST_F(EventManagerTest, AFailingHandlerEndsTheSendAndReachesTheSender) {
  bus().Register<ReStartEvent>([](const ReStartEvent&) { throw std::runtime_error("boom"); });
  bus().Register<ReStartEvent>(Handler(a));
  EXPECT_THROW(bus().Send<ReStartEvent>(), std::runtime_error);
  // The exception leaves Send at once, so the handler registered after the failing one is not
  // reached.
  EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, AHandleUnRegistersOnceEvenWhenCalledTwice) {
  auto first = bus().Register<ReStartEvent>(Handler(a));
  bus().Register<ReStartEvent>(Handler(a));
  first->UnRegister();
  // An equal handler is still registered. If a used handle searched again by equality, this call
  // would remove that one and the log would stay empty.
  first->UnRegister();
  bus().Send<ReStartEvent>();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, DestroyingTheTriggersObjectUnRegistersAllItsHandles) {
  platform::SceneObject& cup = engine.CreateObject("Cup");
  auto ha = bus().Register<ReStartEvent>(Handler(a));
  UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(ha, cup);
  UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(ha, cup);  // a set: held once
  UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(bus().Register<ReStartEvent>(Handler(b)), cup);
  bus().Register<ReStartEvent>(Handler(a));  // not tied to the cup
  // Three ties to the same object share one trigger component.
  EXPECT_EQ(cup.componentCount(), 1u);
  engine.Destroy(cup);
  engine.FlushDestroyed();
  bus().Send<ReStartEvent>();
  // The one entry comes from the untied registration; both tied handlers went with the cup.
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

}  // namespace
