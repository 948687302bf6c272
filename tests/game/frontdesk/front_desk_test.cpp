#include "framework/core/events.h"
#include "game/frontdesk/front_desk_manager.h"
#include "game/reward/fail_panel.h"
#include "game/reward/victory_panel.h"
#include "tests/game/game_scene_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

namespace {

class FrontDeskTest : public sltest::GameSceneTest {
 protected:
  FrontDeskManager& Desk() { return *engine->FindObjectOfType<FrontDeskManager>(); }
  // Pours the order exactly (the rows as the cup would set them) and makes Done available.
  void PourTheOrder() {
    for (const auto& [kind, share] : Queue()->customerList.front()->needDrinkDic)
      Panel()->UpdateNeedDrinkNumber(kind, share);
    Panel()->ShowDoneBtn(true);
  }
  // The victory panel after a right drink, the fail panel after a wrong one; null before it opened.
  OrvoFramework::OrvoBasePanel* ResultPanel(bool right) {
    OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
    VictoryPanel* victory = nullptr;
    FailPanel* fail = nullptr;
    if (right) return ui->GetPanel(victory) ? victory : nullptr;
    return ui->GetPanel(fail) ? fail : nullptr;
  }
  const sltest::EventCapture::Event* Find(std::string_view type) {
    for (const auto& e : events.events)
      if (e.type == type) return &e;
    return nullptr;
  }
  sltest::EventCapture events;
};

TEST_F(FrontDeskTest, AtStartTheFirstCustomerShowsItsOrderAndTheSecondWalksIntoTheQueue) {
  CustomerManager& queue = *Queue();
  ASSERT_EQ(queue.customerList.size(), 2u);
  EXPECT_EQ(queue.CustomerAtDesk(), queue.customerList[0].Get());
  EXPECT_EQ(queue.customerList[0]->sceneObject().name(), "Customer9");
  EXPECT_EQ(queue.customerList[1]->sceneObject().name(), "Customer1");
  EXPECT_TRUE(queue.customerList[1]->moveing());
  EXPECT_EQ(Stations()->currentGameScene, GameScenes::FrontDeskScene);
  EXPECT_TRUE(PanelChildShown("FrontDeskScene/StartBtn"));
  EXPECT_TRUE(PanelChildShown("FrontDeskScene/CustomerDemandF"));
  EXPECT_FALSE(PanelChildShown("DeverageDispenserScene"));
  Run(2.1f);
  EXPECT_FALSE(queue.customerList[1]->moveing());
  EXPECT_NEAR((queue.customerList[1]->transform().position() - queue.enterPathList[3]->position()).Length(),
              0, 1e-3f);
}

TEST_F(FrontDeskTest, StartTakesTheOrderToTheDispenserAndTheCustomerShowsNothingThere) {
  Click("FrontDeskScene/StartBtn");
  EXPECT_EQ(Stations()->currentGameScene, GameScenes::DeverageDispenserScene);
  EXPECT_FALSE(Stations()->frontDesk->activeSelf());
  EXPECT_TRUE(Stations()->deverageDispenser->activeSelf());
  EXPECT_TRUE(PanelChildShown("DeverageDispenserScene/RestartBtn"));
  EXPECT_FALSE(PanelChildShown("DeverageDispenserScene/DoneBtn"));
  EXPECT_FALSE(PanelChildShown("FrontDeskScene"));
  const Customer& first = *Queue()->customerList.front();
  ASSERT_EQ(Panel()->showNeedDrinkNumberItemList.size(), first.needDrinkDic.size());
  for (size_t k = 0; k < first.needDrinkDic.size(); ++k)
    EXPECT_EQ(Panel()->showNeedDrinkNumberItemList[k]->drinkName, first.needDrinkDic[k].first);
  const auto* sent = Find("event");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->fields["name"], "EnterDeverageDispenserEvent");

  Queue()->customerList.front()->ShowNeed();  // at the dispenser: nothing
  Panel()->ShowFrontDeskScenePanel();
  EXPECT_FALSE(PanelChildShown("FrontDeskScene/StartBtn"));
  EXPECT_FALSE(PanelChildShown("FrontDeskScene/CustomerDemandF"));
}

// Done: the verdict at once, the next customer walks in, the drink goes to the hand in 1.2 s,
// the reaction 2 s later, the walk out 4 s after the hand with the result panel, and the queue
// moves up once that panel has closed.
TEST_F(FrontDeskTest, DoneHandsTheDrinkOverJudgesItAndTheQueueMovesUp) {
  Run(2.1f);
  Click("FrontDeskScene/StartBtn");
  Run(1);
  PourTheOrder();
  platform::Ref<Customer> served = Queue()->customerList.front();
  const bool wantsIce = served->isNeedIce;
  events.events.clear();
  Click("DeverageDispenserScene/DoneBtn");

  EXPECT_EQ(Stations()->currentGameScene, GameScenes::FrontDeskScene);
  EXPECT_FALSE(PanelChildShown("DeverageDispenserScene"));
  const auto* verdict = Find("verdict");
  ASSERT_NE(verdict, nullptr);
  // No ice reaches the cup here, so the exact pour is right exactly when no ice was wanted.
  EXPECT_EQ(verdict->fields["right"], !wantsIce);
  EXPECT_EQ(verdict->fields["order"], OrderJson(*served));
  EXPECT_EQ(verdict->fields["cup"]["ice"], false);
  ASSERT_EQ(Queue()->customerList.size(), 3u);
  EXPECT_TRUE(Queue()->customerList[2]->moveing()) << "the next customer walks in at the hand-over";
  platform::Transform& drink = *Desk().drink;
  EXPECT_TRUE(drink.sceneObject().activeSelf());
  EXPECT_NEAR((drink.position() - Desk().initPos->position()).Length(), 0, 1e-4f);

  Run(1.25f);
  EXPECT_EQ(drink.parent(), served->hand.Get());
  EXPECT_TRUE(served->normalFace->activeSelf());
  Run(2);
  const bool right = !wantsIce;
  EXPECT_FALSE(served->normalFace->activeSelf());
  EXPECT_EQ(served->happyFace->activeSelf(), right);
  EXPECT_EQ(served->angerFace->activeSelf(), !right);
  EXPECT_FALSE(drink.sceneObject().activeSelf());
  platform::SceneObject* emoji = engine->FindObject(right ? "Success" : "Fail");
  ASSERT_NE(emoji, nullptr);
  EXPECT_TRUE(emoji->activeInHierarchy());
  EXPECT_NEAR(emoji->transform().localScale().x, FrontDeskManager::kEmojiScale, 1e-9f);

  Run(2);
  EXPECT_TRUE(served->moveing()) << "walking out";
  ASSERT_EQ(Queue()->customerList.size(), 2u);
  EXPECT_NE(Queue()->customerList.front().Get(), served.Get());
  // The result panel opens; the queue waits until its reward is collected and it has closed.
  OrvoFramework::OrvoBasePanel* result = ResultPanel(right);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isShowing());
  Run(0.6f);
  EXPECT_EQ(Queue()->CustomerAtDesk(), nullptr);
  platform::Transform* button = result->transform().Find(right ? "ContinueButton" : "RestartButton");
  ASSERT_NE(button, nullptr);
  button->sceneObject().GetComponent<platform::Button>()->onClick.Invoke();
  Run(1.3f);  // the coins land within 1 s, the panel closes in 0.2 s
  EXPECT_FALSE(result->isShowing());
  Run(0.6f);
  EXPECT_NE(Queue()->CustomerAtDesk(), nullptr);
  EXPECT_TRUE(PanelChildShown("FrontDeskScene/StartBtn")) << "the next customer shows its order";
  Run(4);
  EXPECT_FALSE(emoji->activeInHierarchy()) << "the emoji went back after 3 s";
  EXPECT_FALSE(served->sceneObject().activeInHierarchy()) << "back in its pool";
}

}  // namespace
