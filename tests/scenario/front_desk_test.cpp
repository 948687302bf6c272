// A level attempt through the built program's automation protocol, as an outside test drives it:
// the order is read from the state probe, buttons are pressed by their panel paths, and the
// verdict is read from the event log.

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/automation.h"
#include "tests/support/png_pixels.h"
#include "tools/drive/process.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using nlohmann::json;

using sldrive::ui::kDoneBtn;
using sldrive::ui::kRestartBtn;
using sldrive::ui::kStartBtn;

namespace {

class FrontDeskScenarioTest : public ::testing::Test {
 protected:
  // Starts the program at `level` (written to its store first) with seed `seed`.
  void Launch(int seed, int level = 1) {
    if (level != 1) {
      // Written to the program's store before it opens it, as an earlier run would have.
      std::filesystem::create_directories(temp.dir() / "data");
      platform::KeyValueStore(temp.dir() / "data" / std::string(platform::KeyValueStore::kFileName))
          .SetInt("Level", level);
    }
    child = std::make_unique<sldrive::Child>(std::vector<std::string>{
        SODALINE_BINARY, "--headless", "--automation", "--seed", std::to_string(seed), "--data-dir",
        (temp.dir() / "data").string(), "--assets", SODALINE_ASSETS_DIR, "--events", events().string()});
    // Through the loading scene to the customer at the desk.
    ASSERT_TRUE(Send("until station FrontDesk timeout 10").at("ok"));
    ASSERT_TRUE(Send("wait 0.5").at("ok"));
  }
  json Send(const std::string& command) { return sltest::Ask(*child, command); }
  json State() { return sltest::Probe(*child); }
  // Advances in steps of `step` seconds until `done(state)` holds; false after `seconds`.
  bool WaitFor(const std::function<bool(const json&)>& done, float seconds, float step = 1) {
    return sltest::WaitUntil(*child, done, seconds, step);
  }
  bool Tap(const std::string& target) { return Send("tap " + target).at("ok"); }
  // Pours `kind` until the cup is full (ice cubes first when `ice`, as a player would), then
  // presses Done and returns the verdict event.
  json Serve(const std::string& kind, bool ice) {
    EXPECT_TRUE(Tap(std::string("ui ") + kStartBtn));
    EXPECT_TRUE(Send("wait 1.2").at("ok"));
    // Level one's layout takes every kind but the last straight into the cup; a line from the
    // right edge to the right-hand wall brings that one back.
    if (kind == "UalleLight") {
      EXPECT_TRUE(Send("drag 748 520 650 625 0.3").at("ok"));
    }
    if (ice) {
      EXPECT_TRUE(Tap("world Dispenser/Outlets/Ice"));
      EXPECT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("ice") == true; }, 6, 0.25f));
    }
    EXPECT_TRUE(Tap("world Dispenser/Outlets/" + kind));  // the ice outlet closes
    EXPECT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 60, 1));
    const size_t before = Events("verdict").size();
    EXPECT_TRUE(Send("wait 0.5").at("ok"));
    EXPECT_TRUE(Tap(std::string("ui ") + kDoneBtn));
    const std::vector<json> verdicts = Events("verdict");
    EXPECT_EQ(verdicts.size(), before + 1);
    return verdicts.empty() ? json() : verdicts.back();
  }
  // Collects the reward of the result panel that the verdict opens (the Continue or Restart
  // button) and waits until it has closed, which lets the queue move up; `whileShown` runs once
  // the panel has popped in.
  void Collect(bool right, const std::function<void()>& whileShown = {}) {
    const std::string panel = right ? "VictoryPanel" : "FailPanel";
    EXPECT_TRUE(Send("until panel_shown " + panel + " timeout 10").at("ok"));
    EXPECT_TRUE(Send("wait 0.5").at("ok"));
    if (whileShown) whileShown();
    EXPECT_TRUE(Tap("ui " + panel + (right ? "/ContinueButton" : "/RestartButton")));
    EXPECT_TRUE(Send("until panel_hidden " + panel + " timeout 5").at("ok"));
  }
  // Waits for the next customer to show its order at the desk.
  json NextOrder() {
    json order;
    EXPECT_TRUE(WaitFor(
        [&](const json& s) {
          order = s.at("order");
          return order.is_object() && s.at("buttons").contains(kStartBtn);
        },
        15));
    return order;
  }
  std::vector<json> Events(std::string_view type) {
    std::vector<json> found;
    std::ifstream in(events());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && json::parse(line).at("type") == type) found.push_back(json::parse(line));
    return found;
  }
  std::filesystem::path events() const { return temp.dir() / "events.jsonl"; }

  sltest::TempAssets temp;
  std::unique_ptr<sldrive::Child> child;
};

TEST_F(FrontDeskScenarioTest, OnLevelOneTheCustomersOrderOneKindAtAHundred) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    Launch(seed);
    const json state = State();
    EXPECT_EQ(state.at("station"), "FrontDesk");
    const json& order = state.at("order");
    ASSERT_TRUE(order.is_object()) << state.dump();
    ASSERT_EQ(order.at("kinds").size(), 1u);
    EXPECT_EQ(order.at("kinds")[0].at("share"), 100);
    EXPECT_TRUE(order.at("ice").is_boolean());
    EXPECT_TRUE(state.at("buttons").contains(kStartBtn));
    child.reset();
  }
}

TEST_F(FrontDeskScenarioTest, StartTakesTheOrderToTheDispenser) {
  Launch(5, 2);
  const json before = State();
  const json order = before.at("order");
  ASSERT_TRUE(order.is_object()) << before.dump();
  int sum = 0;
  for (const json& kind : order.at("kinds")) sum += kind.at("share").get<int>();
  EXPECT_EQ(sum, 100);

  ASSERT_TRUE(Send(std::string("tap ui ") + kStartBtn).at("ok"));
  ASSERT_TRUE(Send("frames 2").at("ok"));
  const json at = State();
  EXPECT_EQ(at.at("station"), "Dispenser");
  EXPECT_EQ(at.at("order"), order) << "the same customer waits at the desk";
  EXPECT_FALSE(at.at("buttons").contains(kStartBtn));
  EXPECT_TRUE(at.at("buttons").contains(kRestartBtn));
  const std::vector<json> stations = Events("station");
  ASSERT_FALSE(stations.empty());
  EXPECT_EQ(stations.back().at("name"), "Dispenser");
  EXPECT_EQ(Send(std::string("tap ui ") + kStartBtn).at("ok"), false) << "Start is gone at the dispenser";
}

std::string OtherKind(const std::string& kind) { return kind == "Fanta" ? "Sprite" : "Fanta"; }

TEST_F(FrontDeskScenarioTest, TheOrderedKindWithTheWishedIceIsRight) {
  // The first seed whose first customer wants ice, so that the ice is poured too.
  json order;
  for (int seed = 1; seed <= 8; ++seed) {
    Launch(seed);
    order = State().at("order");
    ASSERT_TRUE(order.is_object());
    if (order.at("ice") == true) break;
  }
  ASSERT_EQ(order.at("ice"), true) << "no seed of eight ordered ice";
  const json verdict = Serve(order.at("kinds")[0].at("kind"), order.at("ice"));
  EXPECT_EQ(verdict.at("right"), true) << verdict.dump();
  EXPECT_EQ(verdict.at("order"), order);
  EXPECT_EQ(verdict.at("cup").at("ice"), order.at("ice"));
  EXPECT_EQ(State().at("station"), "FrontDesk");
}

// Each wrong drink says why, in the verdict event and in the probe's rows: a kind that was off,
// then the ice.
TEST_F(FrontDeskScenarioTest, AWrongMixAndAWrongIceWishAreWrongAndTheNextCustomerOrders) {
  Launch(2);
  json order = State().at("order");
  ASSERT_TRUE(order.is_object());
  const std::string kind = order.at("kinds")[0].at("kind");
  json verdict = Serve(OtherKind(kind), order.at("ice"));
  EXPECT_EQ(verdict.at("right"), false) << "a full cup of another kind: " << verdict.dump();
  EXPECT_GE(verdict.at("cup").at("kinds").at(OtherKind(kind)), 100);
  // The ordered kind was off by all of it; the ice was as wished.
  EXPECT_EQ(verdict.at("faults"),
            json::parse(R"([{"kind": ")" + kind + R"(", "percent": 0, "target": 100.0, "off": -100}])"));
  const std::string reason = verdict.at("reason");
  EXPECT_NE(reason.find("0% of 100% (100% short)"), std::string::npos) << reason;
  EXPECT_EQ(reason.find('\n'), std::string::npos) << "one fault, one line: " << reason;
  // The rows the verdict read, as the probe shows them (they stay after Done).
  EXPECT_EQ(State().at("rows"),
            json::parse(R"([{"kind": ")" + kind + R"(", "percent": 0, "ok": false, "target": 100.0}])"));

  // The fail panel shows the reason on its light card, over the darkened desk.
  Collect(false, [&] {
    const auto shot = temp.dir() / "fail.png";
    ASSERT_TRUE(Send("screenshot " + shot.string()).at("ok"));
    sltest::PngPixels png;
    ASSERT_TRUE(png.Load(shot)) << png.error();
    const std::array<int, 3> card = png.At(75, 850);  // the card's left margin, beside the text
    EXPECT_GE(std::min({card[0], card[1], card[2]}), 230) << card[0] << "," << card[1] << "," << card[2];
  });
  order = NextOrder();
  ASSERT_TRUE(order.is_object());
  ASSERT_EQ(order.at("kinds").size(), 1u);
  EXPECT_EQ(order.at("kinds")[0].at("share"), 100) << "still level one";
  const bool wanted = order.at("ice");
  verdict = Serve(order.at("kinds")[0].at("kind"), !wanted);
  EXPECT_EQ(verdict.at("right"), false) << "the right kind against the ice wish: " << verdict.dump();
  EXPECT_NE(verdict.at("cup").at("ice"), order.at("ice"));
  EXPECT_EQ(verdict.at("faults"), (json{{{"kind", "Ice"}, {"wanted", wanted}, {"in", !wanted}}}));
  EXPECT_EQ(verdict.at("reason"),
            wanted ? "Ice was wanted, but there is none" : "No ice was wanted, but there is ice");
  const json rows = State().at("rows");
  ASSERT_EQ(rows.size(), 1u) << rows.dump();
  EXPECT_EQ(rows[0].at("ok"), true) << "the kind itself was right";
  EXPECT_EQ(rows[0].at("percent"), 100);
}

TEST_F(FrontDeskScenarioTest, RestartEmptiesTheCupAndClearsLinesParticlesIceAndOutlets) {
  Launch(3);
  const std::string kind = State().at("order").at("kinds")[0].at("kind");
  ASSERT_TRUE(Tap(std::string("ui ") + kStartBtn));
  ASSERT_TRUE(Send("wait 1").at("ok"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + kind));
  ASSERT_TRUE(Send("drag 150 420 330 450 0.3").at("ok"));
  ASSERT_TRUE(Send("wait 3").at("ok"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/Ice"));  // stays open: its cubes are about
  ASSERT_TRUE(Send("wait 0.5").at("ok"));
  const json during = State();
  ASSERT_GT(during.at("particles"), 0);
  ASSERT_GT(during.at("ice"), 0);
  ASSERT_EQ(during.at("lines"), 1);

  ASSERT_TRUE(Tap(std::string("ui ") + kRestartBtn));
  ASSERT_TRUE(Send("frames 2").at("ok"));
  const json after = State();
  EXPECT_EQ(after.at("station"), "Dispenser");
  EXPECT_EQ(after.at("cup").at("amount"), 0);
  EXPECT_EQ(after.at("cup").at("ice"), false);
  EXPECT_EQ(after.at("particles"), 0);
  EXPECT_EQ(after.at("ice"), 0);
  EXPECT_EQ(after.at("lines"), 0);
  for (const json& outlet : after.at("outlets")) EXPECT_EQ(outlet.at("open"), false) << outlet.dump();
  EXPECT_FALSE(after.at("buttons").contains(kDoneBtn));
}

// Screenshots of a three-kind order at both stations: each row's icon is a can in its kind's
// colour (the symbol on it tells kinds of like colour apart), on the white order card.
TEST_F(FrontDeskScenarioTest, TheOrderRowsShowEachKindsCanOnTheCardAtBothStations) {
  Launch(5, 2);
  const json order = State().at("order");
  ASSERT_EQ(order.at("kinds").size(), 3u) << order.dump();
  struct Rgb {
    int r, g, b;
  };
  const std::map<std::string, Rgb> cans = {
      {"CocaCola", {0x52, 0x24, 0x0f}}, {"CocaColaLight", {0x9e, 0x5c, 0x2e}},
      {"Fanta", {0xff, 0x8c, 0x10}},    {"Sprite", {0x9e, 0xe6, 0x80}},
      {"Sinkist", {0xff, 0xc7, 0x2e}},  {"Onanpai", {0xff, 0x94, 0x7a}},
      {"RedBull", {0xd1, 0x1a, 0x33}},  {"UalleLight", {0xad, 0x85, 0xf2}}};
  const auto near = [](std::array<int, 3> got, Rgb want, int tolerance) {
    return std::abs(got[0] - want.r) <= tolerance && std::abs(got[1] - want.g) <= tolerance &&
           std::abs(got[2] - want.b) <= tolerance;
  };
  // Screen pixels of the first row's icon and of the row step, from the panel's layout: the
  // front-desk area's centre is (375 + 272, 667 - 120), its rows at (-129.6, 78.6 - 60 k); the
  // dispenser area ends at (-127.6, -223.9) from its anchor (750, 241.5), rows at (-119.2, 55 - 50 k).
  // `can` is the icon's side in pixels (40 units, 1.3 times at the desk).
  struct Station {
    const char* name;
    int x, y, step;
    float can;
  } const stations[] = {{"desk", 517, 468, 60, 52}, {"dispenser", 503, 410, 50, 40}};
  for (const Station& station : stations) {
    SCOPED_TRACE(station.name);
    if (std::string(station.name) == "dispenser") {
      ASSERT_TRUE(Tap(std::string("ui ") + kStartBtn));
      ASSERT_TRUE(Send("wait 1.5").at("ok"));  // punched in and slid to its place
    }
    const auto shot = temp.dir() / (std::string(station.name) + ".png");
    ASSERT_TRUE(Send("screenshot " + shot.string()).at("ok"));
    sltest::PngPixels png;
    ASSERT_TRUE(png.Load(shot)) << png.error();
    for (int k = 0; k < 3; ++k) {
      const std::string kind = order.at("kinds")[k].at("kind");
      SCOPED_TRACE(kind);
      const int y = station.y + station.step * k;
      // The can's body above its symbol (a tenth right of the icon's centre, an eighth up), and
      // the card beside the icon.
      const std::array<int, 3> body =
          png.At(station.x + int(station.can * 0.1f), y - int(station.can * 0.125f));
      EXPECT_TRUE(near(body, cans.at(kind), 40)) << body[0] << "," << body[1] << "," << body[2];
      const std::array<int, 3> card = png.At(station.x + 40, y - 20);
      EXPECT_TRUE(near(card, {255, 250, 242}, 12)) << card[0] << "," << card[1] << "," << card[2];
    }
  }
}

// Done ends the attempt as Restart does: the line goes, the particles go back and the open outlet
// closes, so that nothing of it is left at the desk or at the next customer's dispenser.
TEST_F(FrontDeskScenarioTest, DoneClearsTheLinesParticlesAndOpenOutletBeforeTheNextOrder) {
  Launch(3);
  const std::string kind = State().at("order").at("kinds")[0].at("kind");
  const auto leftOver = [](const json& s) {
    json open = json::array();
    for (const json& outlet : s.at("outlets"))
      if (outlet.at("open") == true) open.push_back(outlet.at("kind"));
    return json{{"lines", s.at("lines")}, {"particles", s.at("particles")}, {"open", open}};
  };
  const json nothing = {{"lines", 0}, {"particles", 0}, {"open", json::array()}};

  ASSERT_TRUE(Tap(std::string("ui ") + kStartBtn));
  ASSERT_TRUE(Send("wait 1.2").at("ok"));
  ASSERT_TRUE(Send("drag 150 420 330 450 0.3").at("ok"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + kind));
  ASSERT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 60, 1));
  const json during = State();
  ASSERT_EQ(leftOver(during), (json{{"lines", 1}, {"particles", during.at("particles")}, {"open", {kind}}}));
  ASSERT_GT(during.at("particles"), 0);

  ASSERT_TRUE(Tap(std::string("ui ") + kDoneBtn));
  ASSERT_TRUE(Send("frames 2").at("ok"));
  EXPECT_EQ(State().at("station"), "FrontDesk");
  EXPECT_EQ(leftOver(State()), nothing) << "at the desk, right after Done";

  Collect(Events("verdict").back().at("right"));
  ASSERT_TRUE(NextOrder().is_object());
  EXPECT_EQ(leftOver(State()), nothing) << "at the desk, with the next order";
  ASSERT_TRUE(Tap(std::string("ui ") + kStartBtn));
  ASSERT_TRUE(Send("wait 1").at("ok"));
  EXPECT_EQ(leftOver(State()), nothing) << "at the dispenser, for the next order";
}

}  // namespace
