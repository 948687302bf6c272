/*
 * Drives the game panel inside the real game scene and checks what the order rows show at the
 * front desk and at the dispenser. A call on the panel, a click or a particle added to the cup
 * changes the rows, and the tests then read texts, sprites, sizes and positions back from the
 * scene objects. The rows in `showNeedDrinkNumberItemList` are the shared state: the cup's amounts
 * are written into them, and the verdict and its reason are worked out from them. An order
 * therefore has to be shown before amounts are reported, and layout that is animated needs frames
 * to run before it is read.
 */
#include "game/level/game_panel.h"

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/res/res_manager.h"
#include "game/dispenser/cup.h"
#include "game/frontdesk/verdict_reason.h"
#include "game/level/level_manager.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/game_scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::RectTransform;

// The targets add up to 100, a full cup. Two kinds share the target 35, so a row has to be told
// apart by its kind and not by its number.
const NeedDrinkDic kThreeKinds = {
    {DrinkName::Fanta, 30}, {DrinkName::Onanpai, 35}, {DrinkName::UalleLight, 35}};

// Adds lookups by panel path to the scene fixture. They go to the scene objects instead of the
// panel's own fields where possible, so a row that is listed but misplaced in the hierarchy is
// still noticed.
class GamePanelTest : public sltest::GameSceneTest {
 protected:
  // The pooled order rows shown under `area`, in sibling order (the ice indicator has no icon).
  std::vector<ShowNeedDrinkNumberItem*> Rows(std::string_view area) {
    // `all` also takes in the ice indicator, since it carries the same component as the rows; the
    // test on the icon is what keeps it out of the count.
    std::vector<ShowNeedDrinkNumberItem*> all, rows;
    PanelChild(area)->GetComponentsInChildren(all);
    for (ShowNeedDrinkNumberItem* row : all)
      if (row->drinkIconImage) rows.push_back(row);
    return rows;
  }
  // The cast is to a reference, so a path whose transform is not a RectTransform throws
  // std::bad_cast and fails the test instead of returning a made-up size.
  platform::Vector2 SizeOf(std::string_view path) {
    return dynamic_cast<RectTransform&>(PanelChild(path)->transform()).sizeDelta();
  }
  // Callers compare the result with an image's sprite by pointer, so the checks rely on a path
  // loading as the same sprite object that the panel was given.
  platform::Sprite* Sprite(std::string_view path) {
    return OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(path);
  }
  // The indicator is found by its own child name under the area, because `Rows` leaves it out. The
  // returned pointer is dereferenced by the callers without a check.
  ShowNeedDrinkNumberItem* IceIndicator(std::string_view area) {
    return PanelChild(std::string(area) + "/IceIcon")->GetComponent<ShowNeedDrinkNumberItem>();
  }
};

// The same order is shown first at the desk and then at the dispenser, because the second half
// also checks what the first display leaves behind.
TEST_F(GamePanelTest, AThreeKindOrderLaysOutItsRowsAndBackgroundAtBothStations) {
  GamePanel& panel = *Panel();
  panel.ShowCustomerDemand_FrontDeskScene(kThreeKinds, true);
  EXPECT_EQ(SizeOf("FrontDeskScene/CustomerDemandF/Bg"), (platform::Vector2{219.12f, 340}));
  EXPECT_EQ(IceIndicator("FrontDeskScene/CustomerDemandF")->isNeedIceImage->sprite.Get(),
            Sprite("DrinkIcon/True"));
  std::vector<ShowNeedDrinkNumberItem*> front = Rows("FrontDeskScene/CustomerDemandF");
  ASSERT_EQ(front.size(), 3u);
  // Rows are 60 apart from the top down: 78.6, 78.6 - 60 = 18.6, 18.6 - 60 = -41.4. The index k
  // ties a height to the order's k-th kind, so a changed sibling order fails here too.
  const float frontY[] = {78.6f, 18.6f, -41.4f};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const ShowNeedDrinkNumberItem& row = *front[k];
    EXPECT_EQ(row.drinkName, kThreeKinds[k].first);
    EXPECT_NEAR(row.transform().localPosition().x, -129.6f, 1e-4f);
    EXPECT_NEAR(row.transform().localPosition().y, frontY[k], 1e-4f);
    EXPECT_EQ(row.drinkIconImage->transform().localScale(), (platform::Vector3{1.3f, 1.3f, 0}));
    // The icon's path is built from `DrinkNameText`, whereas the label further down uses
    // `DrinkDisplayName`: the asset name and the name shown to the player are separate texts.
    EXPECT_EQ(row.drinkIconImage->sprite.Get(),
              Sprite("DrinkIcon/" + std::string(DrinkNameText(row.drinkName))));
    EXPECT_EQ(row.needNumberText->fontSize, 30);
    EXPECT_EQ(dynamic_cast<RectTransform&>(row.needNumberText->transform()).anchoredPosition(),
              (platform::Vector2{110, -2.9f}));
    // The desk shows the target alone, for example "30%", without an amount in front. The cast to
    // int drops no digits because the targets in this order are whole numbers.
    EXPECT_EQ(row.needNumberText->text, std::to_string(int(kThreeKinds[k].second)) + "%");
    EXPECT_EQ(row.nameText->text, DrinkDisplayName(row.drinkName));
    EXPECT_FALSE(row.standingImage->sceneObject().activeSelf()) << "the front desk shows no standing";
  }

  // The station's panel is shown before its order is filled in, the sequence the other dispenser
  // tests follow as well.
  panel.ShowDeverageDispenserScenePanel();
  panel.ShowCustomerDemand_DeverageDispenserScene(kThreeKinds);
  // 44 wider than the order's 187 for the names' column.
  EXPECT_EQ(SizeOf("DeverageDispenserScene/CustomerDemandD/CustomerDemandDBg"),
            (platform::Vector2{231, 270}));
  EXPECT_EQ(IceIndicator("DeverageDispenserScene/CustomerDemandD")->isNeedIceImage->sprite.Get(),
            Sprite("DrinkIcon/True"));
  // `Rows` would still find front rows left under the desk's area, so an empty result shows that
  // the dispenser's display did not just add three more.
  EXPECT_TRUE(Rows("FrontDeskScene/CustomerDemandF").empty()) << "the front rows went back to the pool";
  ASSERT_EQ(panel.showNeedDrinkNumberItemList.size(), 3u);
  // The dispenser packs the rows closer, 50 apart: 55, 5, -45. Icon scale and font size below are
  // smaller to match.
  const float dispenserY[] = {55, 5, -45};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const ShowNeedDrinkNumberItem& row = *panel.showNeedDrinkNumberItemList[k];
    // The rows come from the panel's list here, so their place in the hierarchy is checked
    // separately.
    EXPECT_EQ(row.transform().parent(), &PanelChild("DeverageDispenserScene/CustomerDemandD")->transform());
    EXPECT_EQ(row.drinkName, kThreeKinds[k].first);
    EXPECT_NEAR(row.transform().localPosition().x, -119.2f, 1e-4f);
    EXPECT_NEAR(row.transform().localPosition().y, dispenserY[k], 1e-4f);
    EXPECT_EQ(row.drinkIconImage->transform().localScale(), (platform::Vector3{1, 1, 0}));
    EXPECT_EQ(row.needNumberText->fontSize, 23);
    EXPECT_EQ(dynamic_cast<RectTransform&>(row.needNumberText->transform()).anchoredPosition(),
              (platform::Vector2{134, -2.9f}));
    // Nothing has been poured, so the amount reads 0 above the target, as in "0%/\n30%".
    EXPECT_EQ(row.needNumberText->text, "0%/\n" + std::to_string(int(kThreeKinds[k].second)) + "%");
    EXPECT_EQ(row.nameText->text, DrinkDisplayName(row.drinkName));
  }
}

// The desk's order has to be shown and its position noted before the switch, since that position
// is where the dispenser's area is expected to begin.
TEST_F(GamePanelTest, TheDispenserAreaPunchesInWhereTheOrderWasAndSlidesToItsPlace) {
  GamePanel& panel = *Panel();
  panel.ShowCustomerDemand_FrontDeskScene(kThreeKinds, false);
  const platform::Vector3 front = PanelChild("FrontDeskScene/CustomerDemandF")->transform().position();
  panel.ShowDeverageDispenserScenePanel();
  panel.ShowCustomerDemand_DeverageDispenserScene(kThreeKinds);
  auto& area =
      dynamic_cast<RectTransform&>(PanelChild("DeverageDispenserScene/CustomerDemandD")->transform());
  // No frame has run since the order was shown, so this is the starting point of the movement.
  // World positions are compared because the two areas have different parents.
  EXPECT_NEAR(area.position().x, front.x, 1e-3f);
  EXPECT_NEAR(area.position().y, front.y, 1e-3f);
  // A quarter of a second lands inside the punch, where the scale is above 1. The later second
  // brings the total to 1.25, by which time both scale and place have settled.
  Run(0.25f);
  EXPECT_GT(area.localScale().x, 1.01f) << "mid-punch";
  Run(1.0f);
  EXPECT_NEAR(area.localScale().x, 1, 1e-4f);
  // The end point is checked as an anchored position, the form in which the layout places the
  // area, and no longer as a world position.
  EXPECT_NEAR(area.anchoredPosition().x, -127.6f, 1e-3f);
  EXPECT_NEAR(area.anchoredPosition().y, -223.9f, 1e-3f);
}

TEST_F(GamePanelTest, TheCupsAmountsReachOnlyTheirKindsRowsAndRestartSetsThemBack) {
  GamePanel& panel = *Panel();
  panel.ShowCustomerDemand_FrontDeskScene(kThreeKinds, false);
  panel.ShowDeverageDispenserScenePanel();
  panel.ShowCustomerDemand_DeverageDispenserScene(kThreeKinds);
  Run(0.1f);  // the rows start (and listen for restarts) on their first frame
  // The text rounds 12.34 to "12%", but the row keeps 12.34 in `currentNumber`, so later decisions
  // can work on the exact amount.
  panel.UpdateNeedDrinkNumber(DrinkName::Onanpai, 12.34f);
  panel.UpdateNeedDrinkNumber(DrinkName::CocaCola, 50);  // not ordered: no row
  const auto& rows = panel.showNeedDrinkNumberItemList;
  EXPECT_EQ(rows[0]->needNumberText->text, "0%/\n30%");
  EXPECT_EQ(rows[1]->needNumberText->text, "12%/\n35%");
  EXPECT_FLOAT_EQ(rows[1]->currentNumber, 12.34f);
  EXPECT_EQ(rows[2]->needNumberText->text, "0%/\n35%");

  // Done is put up by hand, as the cup is not full. Without that, the check that restart hides it
  // would pass even if restart did nothing to it.
  panel.ShowDoneBtn(true);
  Click("DeverageDispenserScene/RestartBtn");
  EXPECT_FALSE(PanelChildShown("DeverageDispenserScene/DoneBtn"));
  for (const auto& row : rows) {
    EXPECT_EQ(row->currentNumber, 0);
    // The expected text is derived from the row's own target, so the loop also shows that restart
    // clears the amount and leaves the target as it was.
    EXPECT_EQ(row->needNumberText->text, "0%/\n" + std::to_string(int(row->needNumber)) + "%");
  }
  EXPECT_EQ(rows.size(), 3u) << "the rows stay for the next pour";
}

// Here the amounts come from the cup itself and not from direct calls on the panel, which covers
// the path from a particle through the cup to the row and the Done button.
TEST_F(GamePanelTest, TheCupReportsEachKindToItsRowAndShowsDoneOnceFull) {
  Click("FrontDeskScene/StartBtn");
  Run(0.1f);
  // The cup belongs to the level, so the search comes after the Start click and a few frames.
  Cup* cup = engine->FindObjectOfType<Cup>();
  ASSERT_NE(cup, nullptr);
  const auto& rows = Panel()->showNeedDrinkNumberItemList;
  ASSERT_EQ(rows.size(), 1u) << "level one: a single kind";
  const DrinkName ordered = rows[0]->drinkName;
  // Picks a kind that cannot equal the ordered one: Sprite if Fanta was ordered, Fanta otherwise.
  const DrinkName other = ordered == DrinkName::Fanta ? DrinkName::Sprite : DrinkName::Fanta;
  // With a cup of 100 this makes 1000 particles. The first loop adds half of them, 500 x 0.1 = 50.
  const int capacity = cup->maxNumber * 10;  // particles of 0.1
  // One kind: the cup's label and the row read the same amount alike at every particle.
  for (int i = 0; i < capacity / 2; ++i) {
    cup->AddWater(0.1f, ordered, {});
    // An assertion, so the first particle at which the two texts differ ends the test with the
    // cup's amount instead of repeating the failure hundreds of times.
    ASSERT_EQ(rows[0]->needNumberText->text, cup->text->text + "/\n100%") << cup->number;
  }
  EXPECT_NEAR(rows[0]->currentNumber, cup->currentHaveDrinkNumber[ordered], 1e-6f);
  EXPECT_EQ(rows[0]->needNumberText->text, "50%/\n100%");
  EXPECT_FALSE(PanelChildShown("DeverageDispenserScene/DoneBtn"));
  // Another kind fills the rest: its amount reaches no row, but the cup is full.
  for (int i = 0; i < capacity; ++i) cup->AddWater(0.1f, other, {});
  // The second loop offers 1000 particles where about 500 fit, so rounding in the sum of 0.1 steps
  // cannot leave the cup just short of full.
  EXPECT_EQ(rows[0]->needNumberText->text, "50%/\n100%");
  EXPECT_TRUE(cup->IsFull());
  EXPECT_TRUE(PanelChildShown("DeverageDispenserScene/DoneBtn"));
  // Full and right are separate questions: the ordered kind has 50 of its 100, far beyond the
  // tolerance of 20.
  EXPECT_FALSE(Panel()->GetIsComplete()) << "full, and still 50 off";
}

// The screen is set in the constructor because gtest runs that before `SetUp`, so the size is
// already in place when the scene is prepared.
class TabletGamePanelTest : public GamePanelTest {
 protected:
  TabletGamePanelTest() { screen = {1536, 2048}; }  // 4:3
};

// No order is shown and no frame is run by the test: the smaller layout has to be there from the
// scene's start. The phone's place for this area is -127.6, -223.9.
TEST_F(TabletGamePanelTest, OnATabletTheDispenserOrderSitsSmallerAndNearerTheCorner) {
  auto& area =
      dynamic_cast<RectTransform&>(PanelChild("DeverageDispenserScene/CustomerDemandD")->transform());
  EXPECT_EQ(area.anchoredPosition(), (platform::Vector2{-85.748f, -165.11f}));
  EXPECT_EQ(area.localScale(), (platform::Vector3{0.84f, 0.84f, 0.84f}));
}

// The counterpart of the tablet case: with the fixture's default screen the area must keep a scale
// of one.
TEST_F(GamePanelTest, OnAPhoneTheDispenserOrderKeepsItsLayout) {
  auto& area =
      dynamic_cast<RectTransform&>(PanelChild("DeverageDispenserScene/CustomerDemandD")->transform());
  EXPECT_EQ(area.localScale(), platform::Vector3::One());
}

// The level is chosen in the constructor for the same reason as the tablet's screen: `SetUp` comes
// after it.
class LevelFourGamePanelTest : public GamePanelTest {
 protected:
  LevelFourGamePanelTest() { level = 4; }
};

// The stored level shows at the desk and at the dispenser, and a new number shows at once.
TEST_F(LevelFourGamePanelTest, TheLevelNumberShowsAtBothStationsAndFollowsTheLevel) {
  // Looks the label up anew at each call, so it reads the current text and not a copy taken before
  // the change.
  auto label = [&] { return PanelChild("LevelNumber")->GetComponent<platform::Text>()->text; };
  Run(0.1f);
  ASSERT_TRUE(PanelChildShown("LevelNumber"));
  EXPECT_EQ(label(), "Level 4");
  Click("FrontDeskScene/StartBtn");
  Run(0.1f);
  ASSERT_EQ(Stations()->currentGameScene, GameScenes::DeverageDispenserScene);
  EXPECT_TRUE(PanelChildShown("LevelNumber"));
  // No frame runs between this call and the check, so the label has to be updated during the call
  // itself.
  LevelManager::OrvoInstance()->SetLevelNumber(5);
  EXPECT_EQ(label(), "Level 5");
}

// 2.5 has to become 3; rounding halves to the even number would give 2. The target is not rounded
// and keeps its decimal, as in "33.5%", and with `showCurrent` false the amount is left out even
// if it is 70.
TEST_F(GamePanelTest, RowTextRoundsTheAmountHalvesAwayFromZero) {
  struct Case {
    float current, need;
    bool showCurrent;
    const char* text;
  } const cases[] = {
      {12.34f, 30, true, "12%/\n30%"}, {49.5f, 50, true, "50%/\n50%"}, {0.5f, 25, true, "1%/\n25%"},
      {2.5f, 25, true, "3%/\n25%"},    {0.49f, 35, true, "0%/\n35%"},  {100, 100, true, "100%/\n100%"},
      {0, 33.5f, true, "0%/\n33.5%"},  {70, 30, false, "30%"},         {0, 100, false, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShowNeedDrinkNumberItem::ProgressText(c.current, c.need, c.showCurrent), c.text);
  }
}

// The verdict's table: the ice wish first, then every ordered kind closer than 20 to its target;
// a wrong drink says which kinds were off and by how much, and the ice.
TEST_F(GamePanelTest, VerdictTable) {
  // An order and a cup are both lists of kind and percentage. `reason` is empty in the cases where
  // `right` is true. The limit of 20 is exclusive: 80 of 100 is wrong, while 30.04 of 50, which is
  // 19.96 off, is right although it would be displayed as 30.
  struct Case {
    const char* name;
    NeedDrinkDic order;
    bool isNeedIce, haveIce;
    NeedDrinkDic cup;  // amount per kind in the cup
    bool right;
    const char* reason;
  } const cases[] = {
      {"ice wanted, none in the cup",
       {{DrinkName::Fanta, 100}},
       true,
       false,
       {{DrinkName::Fanta, 100}},
       false,
       "Ice was wanted, but there is none"},
      {"no ice wanted, a cube in the cup",
       {{DrinkName::Fanta, 100}},
       false,
       true,
       {{DrinkName::Fanta, 100}},
       false,
       "No ice was wanted, but there is ice"},
      {"ice wanted and given", {{DrinkName::Fanta, 100}}, true, true, {{DrinkName::Fanta, 100}}, true, ""},
      {"off by 10 and 10",
       {{DrinkName::Fanta, 50}, {DrinkName::RedBull, 50}},
       false,
       false,
       {{DrinkName::Fanta, 60}, {DrinkName::RedBull, 40}},
       true,
       ""},
      {"off by 21 and 21",
       {{DrinkName::Fanta, 50}, {DrinkName::RedBull, 50}},
       false,
       false,
       {{DrinkName::Fanta, 71}, {DrinkName::RedBull, 29}},
       false,
       "Fanta: 71% of 50% (21% over)\nRed Bull: 29% of 50% (21% short)"},
      {"off by exactly 20",
       {{DrinkName::Sprite, 100}},
       false,
       false,
       {{DrinkName::Sprite, 80}, {DrinkName::Fanta, 20}},
       false,
       "Sprite: 80% of 100% (20% short)"},
      {"off by 19.96",
       {{DrinkName::Sinkist, 50}, {DrinkName::RedBull, 50}},
       false,
       false,
       {{DrinkName::Sinkist, 30.04f}, {DrinkName::RedBull, 69.96f}},
       true,
       ""},
      {"an unordered kind only takes room",
       {{DrinkName::CocaCola, 50}, {DrinkName::Onanpai, 50}},
       false,
       false,
       {{DrinkName::CocaCola, 40}, {DrinkName::Onanpai, 40}, {DrinkName::UalleLight, 20}},
       true,
       ""},
      {"one kind off and the ice, amounts as the rows round them",
       {{DrinkName::CocaColaLight, 33.5f}, {DrinkName::UalleLight, 66.5f}},
       true,
       false,
       {{DrinkName::CocaColaLight, 66.5f}, {DrinkName::UalleLight, 33.5f}},
       false,
       "Cola Light: 67% of 33.5% (33% over)\nUalle Light: 34% of 66.5% (33% short)\n"
       "Ice was wanted, but there is none"},
  };
  GamePanel& panel = *Panel();
  // One panel serves all cases, so showing an order has to replace the rows and amounts of the
  // case before; leftover rows would change the next verdict.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.ShowCustomerDemand_DeverageDispenserScene(c.order);
    for (const auto& [kind, amount] : c.cup) panel.UpdateNeedDrinkNumber(kind, amount);
    // The verdict and the reason are asked with the same arguments, so a drink judged wrong
    // without a reason, or right with one, fails. In the last case 66.5 shows as 67, yet the
    // difference is taken from the exact amounts: 66.5 - 33.5 = 33.
    EXPECT_EQ(FrontDeskManager::IsDrinkRight(c.isNeedIce, c.haveIce, panel), c.right);
    const VerdictReason reason = VerdictReason::Find(c.isNeedIce, c.haveIce, panel);
    EXPECT_EQ(reason.empty(), c.right);
    EXPECT_EQ(reason.Text(), c.reason);
  }
  // Empties the list directly to reach the state without an order, where no row can be off its
  // target.
  panel.showNeedDrinkNumberItemList.clear();
  EXPECT_TRUE(panel.GetIsComplete()) << "no rows: nothing is off";
}

// Checks the structured form of the reason. `off` is signed and rounded: 35.04 - 60 = -24.96 gives
// -25, and 64.96 - 40 = 24.96 gives 25. The array comparison also fixes the sequence, kinds as
// ordered and ice last.
TEST_F(GamePanelTest, TheReasonsPartsNameTheKindsAndTheIce) {
  GamePanel& panel = *Panel();
  panel.ShowCustomerDemand_DeverageDispenserScene({{DrinkName::Fanta, 60}, {DrinkName::Sprite, 40}});
  panel.UpdateNeedDrinkNumber(DrinkName::Fanta, 35.04f);
  panel.UpdateNeedDrinkNumber(DrinkName::Sprite, 64.96f);
  const nlohmann::json faults = VerdictReason::Find(false, true, panel).Faults();
  EXPECT_EQ(faults, nlohmann::json::parse(R"([
      {"kind": "Fanta", "percent": 35, "target": 60.0, "off": -25},
      {"kind": "Sprite", "percent": 65, "target": 40.0, "off": 25},
      {"kind": "Ice", "wanted": false, "in": true}])"));
}

// At the dispenser a row shows a tick within the tolerance and a warning past it, nothing while
// it is still short; the mark follows the amount both ways and a restart clears it.
TEST_F(GamePanelTest, EachRowMarksWhetherItsKindIsWithinOrOverTheTolerance) {
  GamePanel& panel = *Panel();
  panel.ShowDeverageDispenserScenePanel();
  panel.ShowCustomerDemand_DeverageDispenserScene(
      {{DrinkName::RedBull, 10}, {DrinkName::Fanta, 70}, {DrinkName::Sprite, 20}});
  Run(0.1f);
  // Rows follow the order's sequence, so index 1 is the second kind. The reference stays in use
  // through the restart at the end, which keeps the rows.
  ShowNeedDrinkNumberItem& row = *panel.showNeedDrinkNumberItemList[1];  // Fanta, 70
  // With a target of 70 and an exclusive tolerance of 20, the tick belongs to amounts strictly
  // between 50 and 90: 50 is still short, 90 is already over.
  struct Case {
    float amount;
    ShowNeedDrinkNumberItem::Standing standing;
    const char* mark;  // nullptr: none shown
  } const cases[] = {
      {0, ShowNeedDrinkNumberItem::Standing::kShort, nullptr},
      {50, ShowNeedDrinkNumberItem::Standing::kShort, nullptr},  // exactly 20 short
      {50.1f, ShowNeedDrinkNumberItem::Standing::kWithin, "DrinkIcon/True"},
      {89.9f, ShowNeedDrinkNumberItem::Standing::kWithin, "DrinkIcon/True"},
      {90, ShowNeedDrinkNumberItem::Standing::kOver, "UIPart/Art/Warning"},
      {70, ShowNeedDrinkNumberItem::Standing::kWithin, "DrinkIcon/True"},  // back from over
      {10, ShowNeedDrinkNumberItem::Standing::kShort, nullptr},
  };
  // The cases run on one row without a reset, so their sequence matters: 70 after 90 has to swap
  // the warning for a tick, and 10 after that has to hide it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    panel.UpdateNeedDrinkNumber(DrinkName::Fanta, c.amount);
    EXPECT_EQ(row.GetStanding(), c.standing);
    ASSERT_TRUE(row.standingImage);
    EXPECT_EQ(row.standingImage->sceneObject().activeSelf(), c.mark != nullptr);
    if (c.mark) {
      EXPECT_EQ(row.standingImage->sprite.Get(), Sprite(c.mark));
    }
  }
  // A target under the tolerance is met by an empty cup (the verdict would take it): ticked at once.
  const ShowNeedDrinkNumberItem& small = *panel.showNeedDrinkNumberItemList[0];  // Red Bull, 10
  // This row never received an amount: 0 of 10 is 10 off, which is inside the tolerance of 20.
  EXPECT_TRUE(small.standingImage->sceneObject().activeSelf());
  EXPECT_EQ(small.standingImage->sprite.Get(), Sprite("DrinkIcon/True"));

  // 95 is 25 over the target of 70, so a warning is showing before the restart and there is
  // something to clear.
  panel.UpdateNeedDrinkNumber(DrinkName::Fanta, 95);
  Click("DeverageDispenserScene/RestartBtn");
  EXPECT_FALSE(row.standingImage->sceneObject().activeSelf()) << "restart: 0 of 70 is short again";
}

}  // namespace
