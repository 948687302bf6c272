/*
 * Shows the real panel templates under a "[UI]" canvas and runs the reward flow frame by frame. A
 * press on a result panel sends five coins through CoinTweenPanel, each landing adds its share to
 * the GameManager wallet and so to the store, and the panel then hides, which completes or fails
 * the level. The last test captures frames and checks the colours drawn. Starting values go into
 * the store before the counters are opened, and the fixture fails a test that logged a warning or
 * error.
 */
#include "framework/register_components.h"
#include "framework/ui/ui_manager.h"
#include "game/level/level_manager.h"
#include "game/register_components.h"
#include "game/reward/coin_panel.h"
#include "game/reward/coin_tween_panel.h"
#include "game/reward/fail_panel.h"
#include "game/reward/game_manager.h"
#include "game/reward/victory_panel.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using OrvoFramework::UIManager;

namespace {

// The game's panel templates under a "[UI]" canvas, with a wallet in a store kept in memory.
class RewardPanelsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  // Runs once, before the first test of the suite, so the component types are registered by the
  // time a template is built.
  static void SetUpTestSuite() {
    platform::render::RegisterRenderComponents();  // sprite loading
    platform::RegisterUiComponents();
    OrvoFramework::RegisterFrameworkComponents();
    RegisterGameComponents();
  }
  void SetUp() override {
    platform::SceneObject& ui = engine.CreateObject("[UI]");
    platform::RectTransform::Ensure(ui);
    ui.AddComponent<platform::Canvas>();
    ui.AddComponent<UIManager>();
  }
  // Templates, widget paths and sprites all resolve: nothing is logged as missing.
  void TearDown() override {
    EXPECT_EQ(logs.Count(platform::LogLevel::kError) + logs.Count(platform::LogLevel::kWarning), 0u)
        << logs.Dump();
  }
  UIManager& manager() { return *UIManager::OrvoInstance(); }
  GameManager& wallet() { return *GameManager::OrvoInstance(); }
  // The coin counter and the coin-fly layer, as start-up opens them.
  void OpenCounters() {
    // A test that needs a starting coin count writes it to the store before calling this.
    manager().ShowPanel<CoinPanel>();
    manager().ShowPanel<CoinTweenPanel>();
    engine.Frame(kDt);  // their start hooks
  }
  // Every count the wallet takes, from now on.
  std::vector<int>& RecordWallet() {
    // The payout tests call this right before the press, so the first entry is the count after the
    // first share. The returned reference keeps filling while later frames run.
    wallet().coinNumber.RegisterOnValueChange([this](int, int now) {
      walletValues.push_back(now);
      return true;
    });
    return walletValues;
  }
  template <class T>
  platform::Transform& Child(T& panel, const char* path) {
    platform::Transform* t = panel.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }

  // Members are built in this order and destroyed in reverse, so the store and the log capture
  // exist before the engine starts and outlive it.
  platform::KeyValueStore store;
  sltest::LogCapture logs;
  platform::Engine engine{{.assetsDir = SODALINE_ASSETS_DIR}};
  std::vector<int> walletValues;
};

TEST_F(RewardPanelsTest, TheCounterShowsTheStoredCountAndWidensWithIt) {
  store.SetInt("MoneyNumber", 1234);
  OpenCounters();
  CoinPanel* panel = nullptr;
  ASSERT_TRUE(manager().GetPanel(panel));
  auto& number = *Child(*panel, "CoinNumberBg/CoinNumber").sceneObject().GetComponent<platform::Text>();
  auto& icon = *platform::RectTransform::Of(Child(*panel, "CoinNumberBg/CoinNumber/CoinIcon"));
  auto& background = *platform::RectTransform::Of(Child(*panel, "CoinNumberBg"));
  EXPECT_EQ(number.text, "1234");
  // The background is exactly as wide as the number's text and the coin icon together.
  EXPECT_FLOAT_EQ(background.size().x, number.preferredWidth() + icon.size().x);
  const float fourDigits = background.size().x;

  // 1234 + 1000000 gives seven digits instead of four. No frame runs before the checks, so the
  // text and the width must follow the change at once.
  wallet().coinNumber.Value(wallet().coinNumber.Value() + 1000000);
  EXPECT_EQ(number.text, "1001234");
  EXPECT_GT(background.size().x, fourDigits);
  EXPECT_EQ(panel->CoinTran(), &icon);
}

TEST_F(RewardPanelsTest, AFirstLaunchShowsZeroAndWritesIt) {
  OpenCounters();
  CoinPanel* panel = nullptr;
  ASSERT_TRUE(manager().GetPanel(panel));
  EXPECT_EQ(Child(*panel, "CoinNumberBg/CoinNumber").sceneObject().GetComponent<platform::Text>()->text, "0");
  EXPECT_TRUE(store.HasKey("MoneyNumber"));
  // The default of -1 tells a stored zero from a missing key.
  EXPECT_EQ(store.GetInt("MoneyNumber", -1), 0);
}

TEST_F(RewardPanelsTest, CoinsSplitTheAmountAndCoinZeroLandsLastWithTheRemainder) {
  OpenCounters();
  // OpenCounters has already shown this panel; the call is repeated to get its pointer.
  CoinTweenPanel* fly = manager().ShowPanel<CoinTweenPanel>();
  struct Case {
    int amount;
    std::vector<int> shares;  // in landing order
  };
  // The amount is divided by five with truncation, and coin 0 takes what is left. For 7, four
  // coins carry 1 each and coin 0 carries 7 - 4 = 3; for -7 the shares are -1 and the rest is -3.
  const Case kCases[] = {{400, {80, 80, 80, 80, 80}}, {7, {1, 1, 1, 1, 3}}, {-7, {-1, -1, -1, -1, -3}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.amount);
    std::vector<int> shares;
    int completions = 0;
    size_t sharesAtCompletion = 0;
    fly->ShowCoins(
        platform::Vector3{375, 300, 0}, nullptr, c.amount, 0, [&](int s) { shares.push_back(s); },
        [&] {
          ++completions;
          sharesAtCompletion = shares.size();
        });
    // The coins must be idle again before the next case, or its request would have to make new
    // ones and the count of five below would fail.
    sltest::RunFrames(engine, 1.5f, kDt);  // flights and fades are over
    EXPECT_EQ(shares, c.shares);
    EXPECT_EQ(completions, 1);
    // The completion comes after the last share, not with the first landing.
    EXPECT_EQ(sharesAtCompletion, 5u);
    EXPECT_EQ(fly->coins().size(), 5u);  // made by the first request, reused by the others
  }
}

TEST_F(RewardPanelsTest, OverlappingRequestsMakeMoreCoinsAndScatterStaysInBounds) {
  OpenCounters();
  CoinTweenPanel* fly = manager().ShowPanel<CoinTweenPanel>();
  const platform::Vector3 control = Child(*fly, "BezierControlPoint").position();
  int first = 0, second = 0;
  fly->ShowCoins(platform::Vector3{0, 0, 0}, nullptr, 5, 0, [&](int s) { first += s; });
  // With 0 as the fourth argument the coins bend through the control point itself. The request
  // below passes 1, which scatters each midPos up to 150 units sideways and 100 or 200 down.
  for (const auto& c : fly->coins()) EXPECT_EQ(c->midPos, control);
  engine.Frame(kDt);
  // Only one frame has passed, so the first five coins are still flying and cannot be reused;
  // entries 5 to 9 belong to this request.
  fly->ShowCoins(platform::Vector3{0, 0, 0}, nullptr, 10, 1, [&](int s) { second += s; });
  ASSERT_EQ(fly->coins().size(), 10u);
  for (size_t i = 5; i < 10; ++i) {
    const platform::Vector3 d = fly->coins()[i]->midPos - control;
    EXPECT_LE(std::abs(d.x), 150.0f);
    EXPECT_TRUE(d.y == -100 || d.y == -200) << d.y;
  }
  sltest::RunFrames(engine, 1.5f, kDt);
  // Each request's callback gets its own shares only: 5 is paid as five ones, 10 as five twos.
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 10);
}

TEST_F(RewardPanelsTest, ContinuePaysFourHundredOnceInFiveStepsAndThePanelClosesItself) {
  store.SetInt("MoneyNumber", 50);
  OpenCounters();
  VictoryPanel* victory = manager().ShowPanel<VictoryPanel>();
  ASSERT_NE(victory, nullptr);
  int hides = 0;
  victory->OnPanelHide([&] { ++hides; });
  // Lets the opening animation play before the press.
  sltest::RunFrames(engine, 0.5f, kDt);
  std::vector<int>& values = RecordWallet();
  victory->OnContinueButtonBtnClick();
  victory->OnContinueButtonBtnClick();  // the second press does nothing
  EXPECT_FALSE(
      Child(*victory, "ContinueButton").sceneObject().GetComponent<platform::Button>()->interactable);
  sltest::RunFrames(engine, 1.6f, kDt);
  // 400 in five shares of 80 on top of the stored 50: 130, 210, 290, 370, 450.
  EXPECT_EQ(values, (std::vector<int>{130, 210, 290, 370, 450}));
  EXPECT_EQ(store.GetInt("MoneyNumber"), 450);
  EXPECT_FALSE(victory->isShowing());
  EXPECT_EQ(hides, 1);
  // Every hide completes the level, a hide through the manager as well.
  EXPECT_EQ(store.GetInt("Level"), 2);
  // The panel is already hidden here, yet the call still completes a level and moves it from 2 to
  // 3.
  manager().HidePanel<VictoryPanel>();
  EXPECT_EQ(store.GetInt("Level"), 3);

  // Shown again: transparent background, banner and button at zero size, button pressable.
  manager().ShowPanel<VictoryPanel>();
  // The pointer from the first show is still used, so the test relies on the manager keeping a
  // hidden panel. No frame has run since the new show, so these are the values its opening starts
  // from.
  EXPECT_EQ(Child(*victory, "PanelBG").sceneObject().GetComponent<platform::Image>()->color.a, 0);
  EXPECT_EQ(Child(*victory, "VictoryBanner").localScale(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(Child(*victory, "ContinueButton").localScale(), (platform::Vector3{0, 0, 0}));
  EXPECT_TRUE(Child(*victory, "ContinueButton").sceneObject().GetComponent<platform::Button>()->interactable);
}

TEST_F(RewardPanelsTest, TheRewardRaysTurnSixtyDegreesASecondShownOrHidden) {
  VictoryPanel* victory = manager().ShowPanel<VictoryPanel>();
  platform::Transform& rays = Child(*victory, "Award/Coin/CoinBG");
  // Angles read modulo a full turn; each sample is taken mid-loop, away from 0 and 360.
  auto angle = [&] { return std::fmod(rays.localEulerAngles().z + 360.0f, 360.0f); };
  sltest::RunFrames(engine, 0.4f, kDt);
  // 0.4 s at 60 degrees a second is 24 degrees.
  EXPECT_NEAR(angle(), 24, 0.5f);
  sltest::RunFrames(engine, 2.0f, kDt);
  EXPECT_NEAR(angle(), 144, 0.5f);  // 2.4 s: loops add up instead of restarting
  manager().HidePanel<VictoryPanel>();
  sltest::RunFrames(engine, 1.0f, kDt);
  // 3.4 s in total make 204 degrees, so the second spent hidden counts too.
  EXPECT_NEAR(angle(), 204, 0.5f);
}

TEST_F(RewardPanelsTest, RestartPaysOneHundredOnceInFiveStepsOfTwentyAndKeepsTheLevel) {
  store.SetInt("Level", 5);
  OpenCounters();
  LevelManager& levels = *LevelManager::OrvoInstance();
  // Starts an attempt, so that the hide has something to fail and Playing can be seen to change.
  levels.PlayStart();
  FailPanel* fail = manager().ShowPanel<FailPanel>();
  ASSERT_NE(fail, nullptr);
  sltest::RunFrames(engine, 0.5f, kDt);
  EXPECT_EQ(Child(*fail, "EmojiSadStrokeVariant").localScale(), (platform::Vector3{1, 1, 1}));
  std::vector<int>& values = RecordWallet();
  auto* restart = Child(*fail, "RestartButton").sceneObject().GetComponent<platform::Button>();
  // Goes through the button's own event rather than a panel method. The second call follows with
  // no frame between them and must pay nothing.
  restart->onClick.Invoke();
  restart->onClick.Invoke();
  sltest::RunFrames(engine, 1.6f, kDt);
  // No coins are stored, so the wallet climbs from zero in shares of 100 / 5 = 20.
  EXPECT_EQ(values, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_FALSE(fail->isShowing());
  // The hide failed the attempt: play stopped, the level stays; so does every later hide.
  EXPECT_FALSE(levels.Playing);
  // Playing is switched on again, so that the false below can only come from this second hide.
  levels.PlayStart();
  manager().HidePanel<FailPanel>();
  EXPECT_FALSE(levels.Playing);
  EXPECT_EQ(levels.levelNumber(), 5);
  EXPECT_EQ(store.GetInt("Level"), 5);
}

TEST_F(RewardPanelsTest, WithoutTheCoinLayersAPressOnlyDisablesTheButton) {
  VictoryPanel* victory = manager().ShowPanel<VictoryPanel>();
  sltest::RunFrames(engine, 0.5f, kDt);
  // OpenCounters was not called, so neither the counter nor the coin layer is there to run the
  // payout that would close the panel.
  victory->OnContinueButtonBtnClick();
  sltest::RunFrames(engine, 1.6f, kDt);
  EXPECT_TRUE(victory->isShowing());
  EXPECT_FALSE(
      Child(*victory, "ContinueButton").sceneObject().GetComponent<platform::Button>()->interactable);
  EXPECT_EQ(wallet().coinNumber.Value(), 0);
  EXPECT_FALSE(store.HasKey("Level"));  // the attempt is not closed
}

}  // namespace

namespace {

// Mean colour of a screen rectangle (pixels, origin top left).
platform::Color Mean(const platform::Texture& frame, int x0, int y0, int x1, int y1) {
  // Reads every second pixel in both directions, so 150 by 60 pixels give 75 * 30 = 2250 samples.
  // The right and bottom edges are exclusive, and the rectangle must not be empty because the sums
  // are divided by the sample count.
  platform::Color sum{0, 0, 0, 0};
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const platform::Color c = frame.GetPixel(x, y);
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
      ++n;
    }
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

TEST_F(RewardPanelsTest, ResultPanelsDrawTheirBannerButtonAndCoins) {
  OpenCounters();
  VictoryPanel* victory = manager().ShowPanel<VictoryPanel>();
  sltest::RunFrames(engine, 0.5f, kDt);
  victory->OnContinueButtonBtnClick();
  // At the speeds CoinTween is tested for, the coin with index 4 lands after 0.71 s and index 3
  // after 0.77 s, while index 0 needs a full second.
  sltest::RunFrames(engine, 0.8f, kDt);  // mid payout: some coins landed, some in the air
  // The pixel rectangles below hold for this frame size only.
  std::unique_ptr<platform::Texture> frame = platform::render::CaptureFrame(750, 1334);
  ASSERT_NE(frame, nullptr);
  // The picture is saved only when the variable names a folder; the checks do not depend on it.
  if (const char* dir = std::getenv("SODALINE_SHOTS")) frame->SavePng(std::string(dir) + "/victory.png");
  const platform::Color banner = Mean(*frame, 300, 230, 450, 290);   // orange-gold ribbon
  const platform::Color button = Mean(*frame, 250, 990, 500, 1040);  // green button
  EXPECT_GT(banner.r, 0.7f);
  // The margin over blue rules out white or grey, which would pass the red check alone.
  EXPECT_GT(banner.r, banner.b + 0.3f);
  EXPECT_GT(button.g, button.r);
  EXPECT_GT(button.g, button.b);
  EXPECT_NE(frame->GetPixel(100, 60), Mean(*frame, 0, 600, 40, 700));  // the counter over the dark veil

  FailPanel* fail = manager().ShowPanel<FailPanel>();
  ASSERT_NE(fail, nullptr);
  sltest::RunFrames(engine, 0.5f, kDt);
  frame = platform::render::CaptureFrame(750, 1334);
  ASSERT_NE(frame, nullptr);
  if (const char* dir = std::getenv("SODALINE_SHOTS")) frame->SavePng(std::string(dir) + "/fail.png");
  const platform::Color emoji = Mean(*frame, 330, 560, 420, 590);  // yellow face
  // Yellow needs both red and green high and blue low.
  EXPECT_GT(emoji.r, 0.7f);
  EXPECT_GT(emoji.g, 0.5f);
  EXPECT_LT(emoji.b, 0.4f);
}

}  // namespace
