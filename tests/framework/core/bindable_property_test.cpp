/*
 * Checks a value holder that puts each changed write to its registered callbacks before storing
 * it. Each test makes its own property, registers callbacks that record or count their calls,
 * writes with Value(x) and reads back with Value(). The callbacks get the old and the new value,
 * and the answer of the last one that runs decides whether the write is kept. The final test also
 * needs an engine, because its callback is bound to a component that is destroyed before the
 * writes.
 */
#include "framework/core/bindable_property.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using OrvoFramework::BindableProperty;

namespace {

using Calls = std::vector<std::pair<int, int>>;

// Logs each (old, new) pair and gives back an answer set by the test, so the same type plays an
// accepting or a refusing callback. It is registered by address, so it must still exist at each
// write.
struct Recorder {
  Calls calls;
  bool answer = true;
  bool OnChange(int oldValue, int newValue) {
    calls.emplace_back(oldValue, newValue);
    return answer;
  }
};

TEST(BindableProperty, WithoutCallbacksAWriteIsStored) {
  BindableProperty<int> p;
  EXPECT_EQ(p.Value(), 0);
  p.Value(5);
  EXPECT_EQ(p.Value(), 5);
}

TEST(BindableProperty, WritingTheHeldValueCallsNothing) {
  BindableProperty<int> p(3);
  Recorder r;
  p.RegisterOnValueChange(&r, &Recorder::OnChange);
  p.Value(3);
  // The default answer is true, so a needless call would leave the value at 3 as well. Only the
  // empty list shows that the equality check came first.
  EXPECT_TRUE(r.calls.empty());
}

TEST(BindableProperty, OnlyTheLastAnswerDecides) {
  struct Case {
    const char* name;
    bool first, second;
    int expected;
  };
  // Both rows write 9 over 1. Answers false then true store 9; true then false keep 1, so the
  // answers are not combined with a logical AND.
  const Case kCases[] = {
      {"reject then accept", false, true, 9},
      {"accept then reject", true, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BindableProperty<int> p(1);
    Recorder a, b;
    a.answer = c.first;
    b.answer = c.second;
    p.RegisterOnValueChange(&a, &Recorder::OnChange).RegisterOnValueChange(&b, &Recorder::OnChange);
    p.Value(9);
    EXPECT_EQ(p.Value(), c.expected);
    // A refusal by the first callback does not stop the second, and both are given the same old
    // value, 1.
    EXPECT_EQ(a.calls, (Calls{{1, 9}}));
    EXPECT_EQ(b.calls, (Calls{{1, 9}}));
  }
}

TEST(BindableProperty, ACallbackReadingTheValueSeesTheOldOne) {
  BindableProperty<int> p(10);
  int seen = -1;
  p.RegisterOnValueChange([&](int, int) {
    // The new value is stored after the callbacks have answered, so this read during the write
    // from 10 to 1010 still gives 10.
    seen = p.Value();
    return true;
  });
  p.Value(1010);
  EXPECT_EQ(seen, 10);
  EXPECT_EQ(p.Value(), 1010);
}

TEST(BindableProperty, TriggerPassesTheCurrentValueTwiceAndChangesNothing) {
  BindableProperty<int> p(7);
  p.TriggerOnValueChange();  // no callbacks: nothing to call, nothing breaks
  Recorder r;
  // A refusing answer makes no difference here: old and new are both 7.
  r.answer = false;
  p.RegisterOnValueChange(&r, &Recorder::OnChange).TriggerOnValueChange();
  EXPECT_EQ(r.calls, (Calls{{7, 7}}));
  EXPECT_EQ(p.Value(), 7);
}

TEST(BindableProperty, RegisteringTwiceCallsTwiceAndUnregisterTakesOneAway) {
  BindableProperty<int> p;
  Recorder r;
  p.RegisterOnValueChange(&r, &Recorder::OnChange).RegisterOnValueChange(&r, &Recorder::OnChange);
  p.Value(1);
  EXPECT_EQ(r.calls.size(), 2u);
  p.UnRegisterOnValueChange(&r, &Recorder::OnChange);
  p.Value(2);
  // The first write made two calls and this one makes one, 2 + 1 = 3, so one unregister took away
  // one of two equal entries.
  EXPECT_EQ(r.calls.size(), 3u);
  p.UnRegisterOnValueChange(&r, &Recorder::OnChange);
  p.UnRegisterOnValueChange(&r, &Recorder::OnChange);  // none left: nothing happens
  p.Value(3);
  EXPECT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(p.Value(), 3);
}

TEST(BindableProperty, UnregisterRemovesOnlyAnEqualCallback) {
  BindableProperty<int> p;
  Recorder a, b;
  p.RegisterOnValueChange(&a, &Recorder::OnChange);
  p.UnRegisterOnValueChange(&b, &Recorder::OnChange);  // other receiver: not equal
  p.Value(4);
  EXPECT_EQ(a.calls, (Calls{{0, 4}}));
}

TEST(BindableProperty, AnEmptyReferenceEqualsOnlyAnEmptyOne) {
  BindableProperty<std::shared_ptr<std::string>> p;
  int calls = 0;
  p.RegisterOnValueChange([&](std::shared_ptr<std::string>, std::shared_ptr<std::string>) {
    ++calls;
    return true;
  });
  // A new property already holds a null pointer, so this write is equal to the held value and
  // calls nothing.
  p.Value(nullptr);
  EXPECT_EQ(calls, 0);
  auto s = std::make_shared<std::string>("x");
  p.Value(s);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p.Value(), s);
}

class Listener : public platform::Component {
  SL_COMPONENT(Listener)
 public:
  bool OnChange(int, int) { return true; }
};

// The coin count's pattern: a saving callback, then a drawing one bound to a panel. Once that
// panel has been destroyed its callback is skipped; it must not freeze the value by counting as
// a refusal.
TEST(BindableProperty, ACallbackOfADestroyedReceiverIsSkippedNotARefusal) {
  struct Case {
    const char* name;
    bool withLive;    // a live callback registered before the destroyed one
    bool liveAnswer;  // what it answers
    int expected;     // the value after writing 5, then 7
  };
  const Case kCases[] = {
      {"only the destroyed one", false, false, 7},
      {"an accepting one before it", true, true, 7},
      {"a refusing one before it", true, false, 1},
  };
  platform::Engine engine;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BindableProperty<int> p(1);
    Recorder live;
    live.answer = c.liveAnswer;
    if (c.withLive) p.RegisterOnValueChange(&live, &Recorder::OnChange);
    platform::SceneObject& panel = engine.CreateObject("panel");
    p.RegisterOnValueChange(&panel.AddComponent<Listener>(), &Listener::OnChange);
    engine.Destroy(panel);
    // Carries out the pending destruction now, so the receiver is gone before the first write. The
    // panel reference must not be used from here on.
    engine.FlushDestroyed();

    p.Value(5);
    p.Value(7);
    // In the last row the live callback refuses 5 and then 7, so 1 stays. If the skipped callback
    // counted as an acceptance, the result would be 7.
    EXPECT_EQ(p.Value(), c.expected);
    EXPECT_EQ(live.calls.size(), c.withLive ? 2u : 0u) << "the live callback still runs";
  }
}

}  // namespace
