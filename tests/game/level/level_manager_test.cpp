// Levels: the stored number, template numbers repeating after eleven, one level object at a time,
// a missing template, the play flag and play time, and the eleven templates' content.

#include "game/level/level_manager.h"

#include "framework/res/res_manager.h"
#include "game/level/level_behaviour.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/template.h"
#include "tests/game/dispenser/dispenser_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Sets up a parent object and the level manager without the full game scene. Tests store a level
// number before the manager first reads it, since it keeps the value after that.
class LevelTest : public sltest::DispenserTest {
 protected:
  // The object's name matters: levels are built as children of "LevelParent", and `Levels` lists
  // what is under it.
  LevelTest() {
    parent = &Object("LevelParent");
    manager = LevelManager::OrvoInstance();
  }

  // Returns the names of the level objects now under the parent. It runs a frame each time, so a
  // call also moves time on and completes pending destruction.
  std::vector<std::string> Levels() {
    Frames(1);  // destruction is carried out at the end of the frame
    std::vector<std::string> names;
    for (size_t i = 0; i < parent->childCount(); ++i) names.push_back(parent->GetChild(i).name());
    return names;
  }

  SceneObject* parent = nullptr;
  LevelManager* manager = nullptr;
};

// From level 1 up the number is (level - 1) % 11 + 1: level 22 gives 21 % 11 + 1 = 11, and level
// 34 gives 33 % 11 + 1 = 1. Zero and negative levels come back unchanged.
TEST_F(LevelTest, TemplateNumbersRepeatTheElevenLayoutsFromLevelTwelveOn) {
  struct Case {
    int level, templateNumber;
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{11, 11}, Case{12, 1}, Case{14, 3}, Case{22, 11}, Case{23, 1},
                 Case{33, 11}, Case{34, 1}, Case{0, 0}, Case{-2, -2}}) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(LevelManager::TemplateNumber(c.level), c.templateNumber);
  }
  // The same mapping seen through the built object. The list must hold one name, so the level of
  // the previous round has to be gone as well.
  for (Case c : {Case{11, 11}, Case{12, 1}, Case{22, 11}, Case{23, 1}}) {
    SCOPED_TRACE(c.level);
    manager->ShowLevel(c.level);
    EXPECT_EQ(Levels(), std::vector<std::string>{"Level" + std::to_string(c.templateNumber)});
  }
}

TEST_F(LevelTest, AFirstRunStartsAtLevelOneAndTheNumberIsStoredAsItChanges) {
  ASSERT_FALSE(store.HasKey("Level"));
  EXPECT_EQ(manager->levelNumber(), 1);
  std::vector<std::string> told;
  // Registering calls the listener straight away with the current number, so a label needs no
  // separate first update.
  manager->OnLevelNumberAltered([&told](const std::string& n) { told.push_back(n); });
  EXPECT_EQ(told, std::vector<std::string>{"1"}) << "told at once";

  manager->ShowLevel();
  EXPECT_TRUE(manager->Playing);
  EXPECT_EQ(Levels(), std::vector<std::string>{"Level1"});
  ASSERT_TRUE(manager->currentLevel);
  EXPECT_EQ(manager->currentLevel->transform().parent(), &parent->transform());
  ASSERT_TRUE(manager->currentLevel->cup);
  EXPECT_EQ(manager->currentLevel->cup->sceneObject().name(), "Cup");

  // Both results return the manager itself. A win stores the next number during the call, while
  // the loss further down leaves it at 2.
  EXPECT_EQ(manager->LevelCompleted(), manager);
  EXPECT_FALSE(manager->Playing);
  EXPECT_EQ(store.GetInt("Level"), 2) << "written at once";
  EXPECT_EQ(told, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(manager->LevelFailed(), manager);
  EXPECT_EQ(manager->levelNumber(), 2);
  manager->ShowLevel();
  EXPECT_EQ(Levels(), std::vector<std::string>{"Level2"}) << "the previous level object is gone";
  manager->ShowLevel();
  EXPECT_EQ(Levels().size(), 1u) << "twice in a row: still one";
}

TEST_F(LevelTest, WinningTheLargestLevelNumberKeepsItWithAWarning) {
  // Lines logged during the fixture's setup are dropped, so the counts below cover this test's
  // calls alone.
  logs.lines.clear();
  // One below the limit: the first win reaches the largest int without a warning. The second has
  // no room to add one, so the number stays and one warning is logged.
  store.SetInt("Level", std::numeric_limits<int>::max() - 1);
  manager->LevelCompleted();
  EXPECT_EQ(store.GetInt("Level"), std::numeric_limits<int>::max());
  EXPECT_EQ(logs.Count(LogLevel::kWarning), 0u) << logs.Dump();
  manager->LevelCompleted();
  EXPECT_EQ(manager->levelNumber(), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetInt("Level"), std::numeric_limits<int>::max());
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"largest level number"}), 1u) << logs.Dump();
}

TEST_F(LevelTest, AStoredNumberIsReadOnceAndAMissingTemplateBuildsNothing) {
  store.SetInt("Level", 14);
  EXPECT_EQ(manager->levelNumber(), 14);
  // The stored value is changed behind the manager's back to show that it is not read again. Level
  // 14 then builds template 3, not 5.
  store.SetInt("Level", 5);
  EXPECT_EQ(manager->levelNumber(), 14) << "cached after the first read";
  manager->ShowLevel();
  EXPECT_EQ(Levels(), std::vector<std::string>{"Level3"});

  // Zero maps to itself as a template number, so the manager looks for "Level/Level0", which does
  // not exist.
  manager->SetLevelNumber(0);  // only the developer keys get here
  manager->ShowLevel();
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Not find Level/Level0"}), 1u) << logs.Dump();
  EXPECT_TRUE(Levels().empty());
  // This depends on the call to `Levels` before it, whose frame carries out the destruction; the
  // handle then tests false.
  EXPECT_FALSE(manager->currentLevel) << "the level it still names was destroyed";
}

TEST_F(LevelTest, AnEarlierLevelChosenIsBuiltAndItsResultLeavesTheNumberAndEndsTheReplay) {
  store.SetInt("Level", 4);
  std::vector<std::string> playing;
  manager->OnPlayingLevelAltered([&playing](const std::string& n) { playing.push_back(n); });
  // Levels that can be chosen run from 1 to the current one, here 4, so 0 and -1 are too low and 5
  // has not been reached. A refusal changes nothing and tells no listener.
  for (int refused : {0, -1, 5}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(manager->ChooseLevel(refused));
  }
  EXPECT_EQ(manager->playingLevel(), 4);
  EXPECT_FALSE(manager->replaying());

  // A win on the replayed level: the number stays, the replay ends.
  ASSERT_TRUE(manager->ChooseLevel(2));
  // The chosen level 2 differs from the stored 4, which is what makes it a replay.
  EXPECT_TRUE(manager->replaying());
  manager->ShowLevel();
  EXPECT_EQ(Levels(), std::vector<std::string>{"Level2"});
  manager->LevelCompleted();
  EXPECT_EQ(manager->levelNumber(), 4);
  EXPECT_EQ(store.GetInt("Level"), 4);
  EXPECT_EQ(manager->playingLevel(), 4);

  // A loss ends it too; choosing the current level ends a choice before Start.
  ASSERT_TRUE(manager->ChooseLevel(3));
  manager->LevelFailed();
  EXPECT_EQ(manager->playingLevel(), 4);
  ASSERT_TRUE(manager->ChooseLevel(1));
  ASSERT_TRUE(manager->ChooseLevel(4));
  EXPECT_FALSE(manager->replaying());
  manager->LevelCompleted();
  EXPECT_EQ(manager->levelNumber(), 5) << "the current level is won as ever";
  // The calls in turn: 4 on registering, 2 chosen and 4 after its win, 3 chosen and 4 after its
  // loss, 1 chosen and 4 chosen, then 5 for the real win.
  EXPECT_EQ(playing, (std::vector<std::string>{"4", "2", "4", "3", "4", "1", "4", "5"}));

  // A choice the current level falls back onto (the developer keys) is no replay.
  ASSERT_TRUE(manager->ChooseLevel(3));
  // The current level becomes the chosen one, so the two are equal again and a win counts: 3
  // becomes 4.
  manager->SetLevelNumber(3);
  EXPECT_FALSE(manager->replaying());
  manager->LevelCompleted();
  EXPECT_EQ(manager->levelNumber(), 4);
}

TEST_F(LevelTest, PlayTimeRunsWhilePlayingAndALevelIsOverOnce) {
  manager->ShowLevel(1);
  Frames(10);
  LevelBehaviour& level = *manager->currentLevel;
  // Ten frames of 0.02 seconds each.
  EXPECT_NEAR(level.playTime, 0.2f, 1e-4f);
  int over = 0;
  level.LevelOver(true, [&over] { ++over; });
  // The second result is ignored even though it differs from the first, so its callback does not
  // run and the count stays at 1.
  level.LevelOver(false, [&over] { ++over; });
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(manager->Playing);
  Frames(10);
  EXPECT_NEAR(level.playTime, 0.2f, 1e-4f) << "stopped";
  manager->PlayStart();
  Frames(5);
  // `Init` hands back the level itself with its play time at zero, whatever the frames before it
  // added.
  EXPECT_EQ(level.Init()->playTime, 0);
}

// Goes through the templates one by one, so a new layout is covered once `kTemplateCount` includes
// it.
TEST_F(LevelTest, EveryTemplateHoldsAFullCupOfAHundredAndWallsForLinesAndDroplets) {
  const int wall = Layer("Wall"), cupLayer = Layer("Cup");
  for (int n = 1; n <= LevelManager::kTemplateCount; ++n) {
    SCOPED_TRACE(n);
    manager->ShowLevel(n);
    ASSERT_TRUE(manager->currentLevel);
    LevelBehaviour& level = *manager->currentLevel;
    // Assertions guard what is dereferenced next; a missing cup ends the test here and the trace
    // names the template.
    ASSERT_TRUE(level.cup);
    Cup& cup = *level.cup;
    EXPECT_EQ(cup.maxNumber, 100);
    EXPECT_TRUE(cup.text && cup.liquidVolume && cup.triggerArea);
    EXPECT_EQ(cup.sceneObject().layer(), cupLayer);
    // Ice finds the cup two parents up from a touched glass side.
    SceneObject* side =
        cup.transform().Find("GlassLeft") ? &cup.transform().Find("GlassLeft")->sceneObject() : nullptr;
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->transform().parent()->parent(), &level.transform());
    std::vector<BoxCollider2D*> boxes;
    level.sceneObject().GetComponentsInChildren(boxes);
    // Only boxes on the wall layer are counted, because the level's 2D boxes may include others,
    // and the count is the basis for the 3D check below.
    const auto walls = std::count_if(boxes.begin(), boxes.end(),
                                     [&](BoxCollider2D* b) { return b->sceneObject().layer() == wall; });
    EXPECT_GE(walls, 1);
    std::vector<BoxCollider*> solids;
    level.sceneObject().GetComponentsInChildren(solids);
    // With 4 walls, for example, at least 4 + 3 = 7 solid boxes are needed. It is a lower bound,
    // so a template may have more.
    EXPECT_GE(solids.size(), static_cast<size_t>(walls) + 3) << "a 3D box per wall and the cup's three";
  }
}

}  // namespace
