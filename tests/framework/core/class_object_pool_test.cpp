/*
 * Checks a pool that hands out ready-made objects and takes them back up to a limit. Some tests go
 * through the manager, which keeps one pool per type, and others build a pool directly with their
 * own limit. Widget counts its constructions and destructions in static counters, which is how the
 * tests tell a reused object from a new one and a kept object from a dropped one.
 */
#include "framework/core/class_object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace OrvoFramework;

namespace {

struct Widget {
  static inline int built = 0;
  static inline int freed = 0;
  Widget() { ++built; }
  ~Widget() { ++freed; }
  int state = 0;
};

class ClassObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SingletonRegistry::ResetAll();  // a fresh manager, so a fresh pool of Widgets
    // The counters are static and carry over between tests. They are zeroed after the reset, so a
    // Widget freed by the reset is not counted.
    Widget::built = Widget::freed = 0;
  }
};

TEST_F(ClassObjectPoolTest, TheFirstRequestPreparesTwentyAndMoreAreBuiltOnlyWhenTheyRunOut) {
  ClassObjectPoolManager& pools = *ClassObjectPoolManager::OrvoInstance();
  std::vector<std::unique_ptr<Widget>> taken;
  taken.push_back(pools.GetClassObjectFromPool<Widget>());
  EXPECT_EQ(Widget::built, 20);
  for (int i = 1; i < 20; ++i) taken.push_back(pools.GetClassObjectFromPool<Widget>());
  EXPECT_EQ(Widget::built, 20);  // the other 19 were idle
  for (int i = 20; i < 25; ++i) taken.push_back(pools.GetClassObjectFromPool<Widget>());
  EXPECT_EQ(Widget::built, 25);
  for (const auto& w : taken) EXPECT_NE(w, nullptr);
  // Back they go: twenty are kept, the other five are dropped.
  int kept = 0;
  // All 25 are out and none is idle, so the first 20 returns fill the pool and the last five are
  // destroyed.
  for (auto& w : taken) kept += pools.GiveBackClassObjectTomPool(std::move(w)) ? 1 : 0;
  EXPECT_EQ(kept, 20);
  EXPECT_EQ(Widget::freed, 5);
}

TEST_F(ClassObjectPoolTest, AReservationBuildsNowAndRaisesWhatThePoolKeeps) {
  ClassObjectPoolManager& pools = *ClassObjectPoolManager::OrvoInstance();
  pools.ReserveClassObjects<Widget>(30);  // on top of the twenty a new pool prepares
  EXPECT_EQ(Widget::built, 50);
  std::vector<std::unique_ptr<Widget>> taken;
  for (int i = 0; i < 50; ++i) taken.push_back(pools.GetClassObjectFromPool<Widget>());
  EXPECT_EQ(Widget::built, 50);
  // A 51st object, built outside the pool: the limit is now 20 + 30 = 50, so one return has to be
  // refused.
  taken.push_back(std::make_unique<Widget>());
  int kept = 0;
  for (auto& w : taken) kept += pools.GiveBackClassObjectTomPool(std::move(w)) ? 1 : 0;
  EXPECT_EQ(kept, 50);
  EXPECT_EQ(Widget::freed, 1);

  ClassObjectPool<Widget> unlimited(0);
  unlimited.Reserve(3);
  // A negative reservation neither adds nor removes anything; three stay idle.
  unlimited.Reserve(-2);
  EXPECT_EQ(unlimited.idleCount(), 3u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(unlimited.DeSpawn(std::make_unique<Widget>()));
}

TEST_F(ClassObjectPoolTest, ThePoolIsAStackAndDoesNotResetWhatComesBack) {
  ClassObjectPool<Widget> pool(2);
  std::unique_ptr<Widget> w = pool.Spawn(true);
  w->state = 7;
  Widget* raw = w.get();
  EXPECT_TRUE(pool.DeSpawn(std::move(w)));
  std::unique_ptr<Widget> again = pool.Spawn(true);
  // Two objects are idle at the start. The one returned last comes out first; a queue would have
  // given the other one.
  EXPECT_EQ(again.get(), raw);
  EXPECT_EQ(again->state, 7);
}

TEST_F(ClassObjectPoolTest, RefusalsAndEmptyPools) {
  ClassObjectPool<Widget> full(1);
  EXPECT_FALSE(full.DeSpawn(std::make_unique<Widget>()));  // already holds its one idle object
  EXPECT_EQ(full.idleCount(), 1u);
  // The refused return is counted too, taking the balance from 0 to -1.
  EXPECT_EQ(full.recycleCount(), -1);
  EXPECT_FALSE(full.DeSpawn(nullptr));
  EXPECT_EQ(full.recycleCount(), -1);  // a null is not counted

  ClassObjectPool<Widget> empty(0);  // no limit, nothing prepared
  EXPECT_EQ(empty.Spawn(false), nullptr);
  // A spawn that yields nothing leaves the balance at 0, while the one below that builds an object
  // raises it to 1.
  EXPECT_EQ(empty.recycleCount(), 0);
  EXPECT_NE(empty.Spawn(true), nullptr);
  EXPECT_EQ(empty.recycleCount(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(empty.DeSpawn(std::make_unique<Widget>()));
  EXPECT_EQ(empty.idleCount(), 3u);
}

}  // namespace
