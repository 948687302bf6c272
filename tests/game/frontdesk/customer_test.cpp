/*
 * Checks what a customer orders by calling its spawn hook repeatedly on the front customer of the
 * real scene's queue and comparing each draw with tables of allowed kinds and shares. The level
 * number set beforehand decides between a single kind and one of five patterns. The last test goes
 * through the pool itself.
 */
#include "game/frontdesk/customer.h"

#include "framework/pool/object_pool_manager.h"
#include "game/level/level_manager.h"
#include "tests/game/game_scene_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each pattern's kinds come from these value ranges, in this order.
struct Range {
  int first, last;
};
// Row p goes with row p of kShares. Ranges within a row never overlap, so a matching order cannot
// name a kind twice; the last three rows differ only in their shares.
const std::vector<std::vector<Range>> kPatterns = {
    {{0, 7}}, {{0, 4}, {5, 7}}, {{0, 2}, {4, 5}, {6, 7}}, {{0, 2}, {4, 5}, {6, 7}}, {{0, 2}, {4, 5}, {6, 7}}};
const std::vector<std::vector<float>> kShares = {{100}, {50, 50}, {30, 30, 40}, {25, 25, 50}, {30, 35, 35}};

class CustomerOrderTest : public sltest::GameSceneTest {
 protected:
  Customer& First() { return *Queue()->customerList.front(); }
};

TEST_F(CustomerOrderTest, OnLevelOneEveryOrderIsOneKindAtAHundred) {
  for (const auto& c : Queue()->customerList) {
    ASSERT_EQ(c->needDrinkDic.size(), 1u);
    EXPECT_EQ(c->needDrinkDic[0].second, 100);
  }
  std::set<DrinkName> kinds;
  for (int i = 0; i < 200; ++i) {
    First().OnSpawnEnd();
    ASSERT_EQ(First().needDrinkDic.size(), 1u);
    EXPECT_EQ(First().needDrinkDic[0].second, 100);
    kinds.insert(First().needDrinkDic[0].first);
  }
  EXPECT_EQ(kinds.size(), 8u) << "every kind but ice";
  EXPECT_FALSE(kinds.contains(DrinkName::Ice));
}

TEST_F(CustomerOrderTest, LaterLevelsDrawTheFivePatternsFromTheirRanges) {
  LevelManager::OrvoInstance()->SetLevelNumber(2);
  std::set<size_t> patterns;
  std::set<bool> iceWishes;
  for (int i = 0; i < 500; ++i) {
    First().OnSpawnEnd();
    const NeedDrinkDic& order = First().needDrinkDic;
    ASSERT_GE(order.size(), 1u);
    ASSERT_LE(order.size(), 3u);
    iceWishes.insert(First().isNeedIce);
    // Which pattern: by count, and for three kinds by the shares.
    size_t p = order.size() - 1;
    // Shares 30, 30, 40 and 30, 35, 35 begin alike, so the second share has to tell row 2 from row
    // 4.
    if (order.size() == 3) p = order[0].second == 25 ? 3 : order[1].second == 35 ? 4 : 2;
    patterns.insert(p);
    float sum = 0;
    for (size_t k = 0; k < order.size(); ++k) {
      const int value = static_cast<int>(order[k].first);
      EXPECT_GE(value, kPatterns[p][k].first);
      EXPECT_LE(value, kPatterns[p][k].last);
      EXPECT_EQ(order[k].second, kShares[p][k]);
      sum += order[k].second;
    }
    EXPECT_EQ(sum, 100);
  }
  EXPECT_EQ(patterns.size(), 5u);
  EXPECT_EQ(iceWishes.size(), 2u);
}

TEST_F(CustomerOrderTest, ACustomerTakenFromItsPoolAgainHasAFreshOrderAndFace) {
  LevelManager::OrvoInstance()->SetLevelNumber(2);
  Customer& c = First();
  // Starts from three kinds, so the single kind found after the respawn on level 1 must come from
  // a new draw.
  do c.OnSpawnEnd();
  while (c.needDrinkDic.size() != 3);
  c.CustomerAnger();
  LevelManager::OrvoInstance()->SetLevelNumber(1);
  auto& pools = *OrvoFramework::ObjectPoolManager::OrvoInstance();
  pools.DeSpawn(c.sceneObject());
  platform::Transform* again = pools.Spawn("Customer/Customer9", {}, platform::Quaternion::Identity());
  ASSERT_EQ(again, &c.transform()) << "the same object comes back from its pool";
  EXPECT_EQ(c.needDrinkDic.size(), 1u);
  EXPECT_TRUE(c.normalFace->activeSelf());
  EXPECT_FALSE(c.angerFace->activeSelf());
}

}  // namespace
