/*
 * Pins down how Delegate keeps its callbacks: which entry a removal takes, what a change made
 * during a pass does, and what an invocation returns. Callbacks write to a shared log or counter,
 * so both the order and the number of calls can be compared. The later tests bind methods of
 * engine components and destroy their owner, to show that the list copes with receivers that are
 * gone.
 */
#include "platform/core/delegate.h"

#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The listeners of a test point to one log, so it records the order of calls across receivers.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void Hit(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void Other(int v) { log->push_back(name + ".other:" + std::to_string(v)); }
};

TEST(DelegateTest, MemberCallbacksCompareByReceiverAndMethodAndRemoveTheMostRecent) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Delegate<void(int)> d;
  d.Add(&a, &Listener::Hit);
  d.Add(&b, &Listener::Hit);
  d.Add(&a, &Listener::Hit);
  d.Add(&a, &Listener::Other);
  // The list was a, b, a, a.other. Taking the first entry instead would leave b ahead of a in the
  // log.
  EXPECT_TRUE(d.Remove(&a, &Listener::Hit));  // the third entry, not the first
  d.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a.other:1"}));
  // b is in the list, but with Hit; the receiver alone is not a match.
  EXPECT_FALSE(d.Remove(&b, &Listener::Other));
}

TEST(DelegateTest, LambdasAreEqualOnlyToCopiesOfThemselves) {
  int calls = 0;
  Callback<void()> one = [&] { ++calls; };
  Callback<void()> same = one;
  // The same source text makes another callback: identity comes from copying, not from what the
  // lambda does.
  Callback<void()> lookalike = [&] { ++calls; };
  EXPECT_TRUE(one == same);
  EXPECT_FALSE(one == lookalike);
  Delegate<void()> d;
  d.Add(one);
  EXPECT_FALSE(d.Remove(lookalike));
  EXPECT_TRUE(d.Remove(same));
  d.Invoke();
  EXPECT_EQ(calls, 0);
}

TEST(DelegateTest, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
  Delegate<void()> d;
  std::vector<std::string> log;
  Callback<void()> late = [&] { log.push_back("late"); };
  Callback<void()> victim = [&] { log.push_back("victim"); };
  d.Add([&] {
    log.push_back("first");
    d.Add(late);
    // A removal works at once, unlike the addition above it: victim is next in the list and still
    // does not run in this pass.
    d.Remove(victim);
  });
  d.Add(victim);
  d.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  d.Remove(late);  // keep the second pass from adding it twice more
  d.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(DelegateTest, CallbackAddedAndRemovedWithinOnePassNeverRuns) {
  Delegate<void()> d;
  int lateCalls = 0, passes = 0;
  Callback<void()> late = [&] { ++lateCalls; };
  d.Add([&] {
    // The nested Invoke runs this callback again. The guard makes that second run return, or it
    // would add callbacks and recurse without end.
    if (passes++ > 0) return;
    d.Add(late);
    d.Add(late);
    d.Remove(late);  // the most recent of the two
    d.Invoke();      // a nested pass does not see additions yet
  });
  d.Invoke();
  EXPECT_EQ(lateCalls, 0);
  // This callback and the one remaining `late` are left; the next pass runs that one once.
  EXPECT_EQ(d.Count(), 2u);
  d.Invoke();
  EXPECT_EQ(lateCalls, 1);
}

TEST(DelegateTest, NonVoidInvocationAnswersWithTheLastCallback) {
  Delegate<bool(int)> d;
  // With no callback to answer, the result is false.
  EXPECT_FALSE(d.Invoke(0));
  d.Add([](int) { return false; });
  d.Add([](int v) { return v > 0; });
  EXPECT_TRUE(d.Invoke(1));
  EXPECT_FALSE(d.Invoke(-1));
}

class Target : public Component {
  SL_COMPONENT(Target)
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

TEST(DelegateTest, MemberCallbackOnADestroyedComponentIsSkipped) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  Target& t = o.AddComponent<Target>();
  Delegate<void()> d;
  d.Add(&t, &Target::Hit);
  d.Invoke();
  EXPECT_EQ(t.hits, 1);
  engine.Destroy(o);
  // The component is gone after the flush, so `o` and `t` dangle and hits can no longer be read;
  // the test asks the delegate alone.
  engine.FlushDestroyed();
  EXPECT_EQ(d.Count(), 0u) << "a callback that can no longer run is not counted";
  d.Invoke();  // must not touch freed memory (ASan build checks this)
  EXPECT_TRUE(d.Empty());
}

class Voter : public Component {
  SL_COMPONENT(Voter)
 public:
  bool Vote() { return false; }
};

// A callback whose receiver has been destroyed does not answer: the last callback that ran
// does, and a list of only such callbacks has no answer at all (which is not a refusal).
TEST(DelegateTest, ADestroyedReceiverGivesNoAnswer) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  Voter& voter = o.AddComponent<Voter>();
  Delegate<bool()> mixed, onlyVoter;
  mixed.Add([] { return true; });
  mixed.Add(&voter, &Voter::Vote);
  onlyVoter.Add(&voter, &Voter::Vote);
  EXPECT_FALSE(mixed.Invoke());
  // Ask keeps apart what Invoke merges: an answer of false is a filled optional, and no answer is
  // nullopt. Invoke returns false for both.
  EXPECT_EQ(onlyVoter.Ask(), std::optional<bool>(false));

  engine.Destroy(o);
  engine.FlushDestroyed();
  // Voter was last and said false. With it gone, the answer falls back to the lambda before it.
  EXPECT_TRUE(mixed.Invoke());
  EXPECT_EQ(mixed.Ask(), std::optional<bool>(true));
  EXPECT_EQ(onlyVoter.Ask(), std::nullopt);
  EXPECT_FALSE(onlyVoter.Invoke());
}

}  // namespace
