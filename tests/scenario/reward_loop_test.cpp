// Whole level attempts through the automation protocol, as a player would play them: the order
// at the desk, Start, pouring at the dispenser, Done, the verdict, the result panel, the coins
// flying into the counter and the level moving on or staying.

#include "tests/support/asset_fixture.h"
#include "tests/support/game_session.h"
#include "tests/support/png_pixels.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;

using sldrive::ui::kStartBtn;

namespace {

// The counts written to the wallet's key, in order.
std::vector<int> WalletWrites(const sltest::GameSession& game) {
  std::vector<int> out;
  for (const json& v : game.StoreWrites("MoneyNumber")) out.push_back(v);
  return out;
}

class RewardLoopTest : public ::testing::Test {
 protected:
  sltest::TempAssets folder;
  const std::filesystem::path dir = folder.dir();
};

// One attempt and its reward: `right` picks the drink, `button` the result panel's button.
struct Attempt {
  const char* name;
  bool right;
  const char* panel;
  const char* button;
  int award;
  int levelStep;
};

TEST_F(RewardLoopTest, TheRewardIsPaidOnceInFiveStepsAndTheLevelMovesOnOnlyAfterAWin) {
  for (const Attempt& a : {Attempt{"won", true, "VictoryPanel", "VictoryPanel/ContinueButton", 400, 1},
                           Attempt{"lost", false, "FailPanel", "FailPanel/RestartButton", 100, 0}}) {
    SCOPED_TRACE(a.name);
    const std::filesystem::path data = dir / a.name;
    {
      sltest::GameSession game(data, dir / (std::string(a.name) + ".jsonl"));
      game.Do("wait 2");
      const json before = game.State();
      const int coins = before.at("coins"), level = before.at("level");
      sltest::Serve(game, {a.right, 0, {}});
      const std::vector<json> verdicts = game.Events("verdict");
      ASSERT_EQ(verdicts.size(), 1u);
      EXPECT_EQ(verdicts[0].at("right"), a.right) << verdicts[0].dump();
      ASSERT_TRUE(game.WaitForButton(a.button, 2));
      game.Do("wait 0.5");  // faded in and popped up
      const size_t writesBefore = WalletWrites(game).size();
      // Two presses in a row: the second finds the button disabled.
      game.Do(std::string("tap ui ") + a.button);
      game.Do(std::string("tap ui ") + a.button);
      // Mid-payout: the panel over the darkened desk, its button still there.
      game.Do("wait 0.7");
      const std::filesystem::path shot = dir / (std::string(a.name) + ".png");
      game.Do("screenshot " + shot.string());
      sltest::PngPixels png;
      ASSERT_TRUE(png.Load(shot)) << png.error();
      const std::array<int, 3> button = png.At(375, 1034);
      if (a.right) {
        EXPECT_GT(button[1], button[0]) << "a green Continue button";
      } else {
        EXPECT_GT(button[0], button[2] + 80) << "an orange Restart button";
      }
      if (const char* out = std::getenv("SODALINE_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(out) / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      game.Do(std::string("until panel_hidden ") + a.panel + " timeout 5");
      const json after = game.State();
      EXPECT_EQ(after.at("coins"), coins + a.award);
      EXPECT_EQ(after.at("level"), level + a.levelStep);
      const std::vector<int> writes = WalletWrites(game);
      const std::vector<int> steps(writes.begin() + static_cast<long>(writesBefore), writes.end());
      const int share = a.award / 5;
      EXPECT_EQ(steps, (std::vector<int>{coins + share, coins + 2 * share, coins + 3 * share,
                                         coins + 4 * share, coins + 5 * share}));
      // The queue moves up: the next customer shows its order with the Start button.
      EXPECT_TRUE(game.WaitForButton(kStartBtn, 15));
    }
    // What was shown survives a restart.
    sltest::GameSession again(data, dir / (std::string(a.name) + "-again.jsonl"));
    again.Do("wait 2");
    const json state = again.State();
    EXPECT_EQ(state.at("coins"), a.award);
    EXPECT_EQ(state.at("level"), 1 + a.levelStep);
  }
}

}  // namespace
