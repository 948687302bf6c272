// The dispenser played through the built program with the game's own assets: pouring into the
// cup, a full cup, a pour that only reaches the cup over a drawn line, determinism (the same
// script twice, a golden particle fingerprint, an automation session replayed as a script), a
// screenshot taken mid-pour and screenshots of the glass filled with every kind and with ice.

#include "tests/support/asset_fixture.h"
#include "tests/support/files.h"
#include "tools/drive/process.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using nlohmann::json;

namespace {

// The loading scene hands over to the game after 1.5 s; Start at the front desk goes to the
// dispenser and builds the level.
constexpr const char* kReady = "wait 2\ntap ui GamePanel/FrontDeskScene/StartBtn\nwait 0.5\n";
// A line from the right edge down towards the right-hand wall, under the UalleLight nozzle.
constexpr const char* kRescueLine = "drag 748 520 650 625 0.3\nwait 0.2\n";

std::vector<json> States(const std::string& out) {
  std::vector<json> states;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) states.push_back(json::parse(line));
  return states;
}

// Adds `count` tenths one by one in 32-bit floats, as the cup does.
float Tenths(int count) {
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += 0.1f;
  return sum;
}

class DispenserScenarioTest : public ::testing::Test {
 protected:
  struct Run {
    sldrive::ProcessResult result;
    std::vector<json> states;
    std::string events;
  };

  // Each run has a data folder of its own, so that every run is a first launch (a later launch
  // sends less to the analytics service, which would tell two runs apart).
  std::vector<std::string> Args(std::vector<std::string> extra, const std::string& name) const {
    std::vector<std::string> args = {SODALINE_BINARY, "--headless",
                                     "--data-dir",    (temp.dir() / ("data-" + name)).string(),
                                     "--assets",      SODALINE_ASSETS_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Runs `script` headless; its `state` lines, and the event log.
  Run Play(const std::string& script, const std::string& name = "play") {
    const auto file = temp.Write(name + ".txt", script);
    const auto log = temp.dir() / (name + ".events.jsonl");
    Run run;
    run.result = sldrive::RunProcess(Args({"--script", file.string(), "--events", log.string()}, name));
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    run.states = States(run.result.out);
    run.events = sltest::FileBytes(log);
    return run;
  }

  sltest::TempAssets temp;
};

TEST_F(DispenserScenarioTest, PouringOneKindAddsATenthPerAbsorbedParticleToItAlone) {
  Run run = Play(std::string(kReady) + "state\ntap world Dispenser/Outlets/Fanta\nwait 4\nstate\n" +
                 "tap world Dispenser/Outlets/Fanta\nwait 4\nstate\n");
  ASSERT_EQ(run.states.size(), 3u) << run.result.out;
  const json& before = run.states[0];
  EXPECT_EQ(before.at("cup").at("amount"), 0);
  EXPECT_EQ(before.at("outlets").size(), 9u);

  const json& pouring = run.states[1];
  const json& cup = pouring.at("cup");
  const int absorbed = cup.at("absorbed");
  EXPECT_GT(absorbed, 20);
  EXPECT_EQ(cup.at("amount").get<float>(), Tenths(absorbed));
  ASSERT_EQ(cup.at("kinds").size(), 1u) << cup;
  EXPECT_EQ(cup.at("kinds").at("Fanta"), cup.at("amount"));
  EXPECT_EQ(cup.at("ice"), false);
  for (const json& outlet : pouring.at("outlets")) {
    SCOPED_TRACE(outlet.dump());
    const bool fanta = outlet.at("kind") == "Fanta";
    EXPECT_EQ(outlet.at("open"), fanta);
    if (!fanta) {
      EXPECT_EQ(outlet.at("particles"), 0);
    }
  }
  EXPECT_GT(pouring.at("particles"), 0);

  // Closed: what is left outside the cup is cleaned up, and the cup keeps what it has.
  const json& closed = run.states[2];
  EXPECT_EQ(closed.at("particles"), 0);
  EXPECT_GE(closed.at("cup").at("absorbed").get<int>(), absorbed);
  EXPECT_EQ(closed.at("cup").at("amount").get<float>(), Tenths(closed.at("cup").at("absorbed")));
  // Haptics: one soft impact for the opening, and the filling pulses.
  EXPECT_NE(run.events.find(R"("type":"haptics","call":"SoftImpact")"), std::string::npos);
  EXPECT_NE(run.events.find(R"("call":"Continuous")"), std::string::npos);
}

TEST_F(DispenserScenarioTest, AFullCupRefusesParticlesWhichStayAsDroplets) {
  Run run = Play(std::string(kReady) + "tap world Dispenser/Outlets/Sprite\nwait 45\nstate\nwait 2\nstate\n");
  ASSERT_EQ(run.states.size(), 2u);
  const json& full = run.states[0].at("cup");
  EXPECT_EQ(full.at("full"), true);
  EXPECT_EQ(full.at("absorbed"), 1001) << "a thousand tenths in floats are 99.999";
  EXPECT_EQ(full.at("amount").get<float>(), Tenths(1001));
  const json& later = run.states[1];
  EXPECT_EQ(later.at("cup"), full) << "nothing more goes in";
  EXPECT_GT(later.at("particles").get<int>(), run.states[0].at("particles").get<int>() - 1)
      << "the refused droplets stay while the outlet pours";
}

TEST_F(DispenserScenarioTest, AStreamThatMissesTheCupReachesItOverADrawnLine) {
  const std::string pour = "tap world Dispenser/Outlets/UalleLight\nwait 5\nstate\n";
  Run straight = Play(std::string(kReady) + pour, "straight");
  Run guided = Play(std::string(kReady) + kRescueLine + pour, "guided");
  ASSERT_EQ(straight.states.size(), 1u);
  ASSERT_EQ(guided.states.size(), 1u);
  EXPECT_EQ(straight.states[0].at("lines"), 0);
  EXPECT_EQ(straight.states[0].at("cup").at("amount"), 0) << "the straight stream falls beside the cup";
  EXPECT_EQ(guided.states[0].at("lines"), 1);
  EXPECT_GT(guided.states[0].at("cup").at("kinds").value("UalleLight", 0.0f), 1.0f);
}

// Speed on, the game clock runs three times as fast on the same physics step: an open outlet pours
// three times as many particles per frame, and the run is as reproducible as at normal speed.
TEST_F(DispenserScenarioTest, TheSpeedButtonTriplesWhatAnOutletPoursPerFrame) {
  const std::string speed = "tap ui GamePanel/DeverageDispenserScene/SpeedBtn\nframes 1\n";
  // The outlet opens after more than an interval closed (it pours at once), then pours for 30
  // frames before the 60 that are counted.
  const std::string pour =
      "wait 1\nstate\ntap world Dispenser/Outlets/Fanta\nframes 30\nstate\nframes 60\nstate\n";
  const std::string script = std::string(kReady) + pour +
                             "tap ui GamePanel/DeverageDispenserScene/RestartBtn\nframes 2\n" + speed + pour +
                             speed + "state\n";
  Run run = Play(script, "speed");
  ASSERT_EQ(run.states.size(), 7u) << run.result.out;
  // Poured so far: what is out of the pool plus what the cup took (absorbed particles go back).
  const auto poured = [](const json& s) {
    int n = s.at("cup").at("absorbed");
    for (const json& outlet : s.at("outlets"))
      if (outlet.at("kind") == "Fanta") n += outlet.at("particles").get<int>();
    return n;
  };
  EXPECT_EQ(run.states[0].at("timeScale"), 1);
  EXPECT_EQ(run.states[3].at("timeScale"), 3);
  const int normal = poured(run.states[2]) - poured(run.states[1]);
  const int fast = poured(run.states[5]) - poured(run.states[4]);
  EXPECT_EQ(normal, 30) << "three particles every 0.1 s, six frames of 1/60 s";
  EXPECT_EQ(fast, 3 * normal);
  EXPECT_EQ(run.states[6].at("timeScale"), 1) << "a second press turns it off";

  Run again = Play(script, "speed-again");
  EXPECT_EQ(again.result.out, run.result.out);
}

// Undo takes back the last line only: the first one, which brings the UalleLight stream into the
// cup, stays and keeps doing so. A finger that slides a little on the button draws nothing of
// its own and still undoes; with no line left, Undo does nothing.
TEST_F(DispenserScenarioTest, UndoRemovesTheLastLineAndOnlyThatOne) {
  const std::string tap = "tap ui GamePanel/DeverageDispenserScene/UndoBtn\nframes 2\nstate\n";
  const std::string slide = "drag 140 1295 175 1280 0.2\nframes 2\nstate\n";  // within the button (150, 1290)
  Run run = Play(std::string(kReady) + kRescueLine + "drag 150 420 330 450 0.3\nwait 0.2\nstate\n" + tap +
                     "tap world Dispenser/Outlets/UalleLight\nwait 5\nstate\n" + slide + tap,
                 "undo");
  ASSERT_EQ(run.states.size(), 5u) << run.result.out;
  EXPECT_EQ(run.states[0].at("lines"), 2);
  EXPECT_EQ(run.states[1].at("lines"), 1);
  EXPECT_GT(run.states[2].at("cup").at("kinds").value("UalleLight", 0.0f), 1.0f)
      << "the rescue line, drawn first, is still there";
  EXPECT_EQ(run.states[3].at("lines"), 0);
  EXPECT_EQ(run.states[4].at("lines"), 0);
}

TEST_F(DispenserScenarioTest, TheSameScriptTwiceGivesTheSameProbeAndEvents) {
  const std::string script = std::string(kReady) + kRescueLine +
                             "tap world Dispenser/Outlets/Onanpai\nwait 1.5\nstate\n"
                             "tap world Dispenser/Outlets/Ice\nwait 1\nstate\n";
  Run first = Play(script, "first");
  Run second = Play(script, "second");
  ASSERT_EQ(first.states.size(), 2u);
  EXPECT_EQ(first.result.out, second.result.out);
  EXPECT_EQ(first.events, second.events);
  EXPECT_GT(first.states[1].at("ice"), 0);
}

// A fixed pour over a drawn line, fingerprinted by every particle's position at the frame the script ends on.
// The expected value is in tests/data/dispenser/golden_pour.json; a deliberate change of the physics or of
// the content rewrites it with SODALINE_UPDATE_GOLDEN=1.
TEST_F(DispenserScenarioTest, AFixedPourOverALineMatchesItsGoldenFingerprint) {
  Run run = Play(std::string(kReady) + kRescueLine +
                 "tap world Dispenser/Outlets/UalleLight\nframes 240\ntap world Dispenser/Outlets/CocaCola\n"
                 "frames 120\nstate\n");
  ASSERT_EQ(run.states.size(), 1u);
  const json& state = run.states[0];
  json cup = state.at("cup");
  cup.erase("screen");  // where the glass is drawn is layout, not the pour
  const json got = {{"frame", state.at("frame")},
                    {"particles", state.at("particles")},
                    {"particleHash", state.at("particleHash")},
                    {"cup", std::move(cup)}};
  const std::filesystem::path golden =
      std::filesystem::path(SODALINE_TEST_DATA) / "dispenser" / "golden_pour.json";
  if (std::getenv("SODALINE_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden) << got.dump(1) << "\n";
  }
  const std::string expected = sltest::FileBytes(golden);
  ASSERT_FALSE(expected.empty()) << "no golden file at " << golden;
  EXPECT_EQ(got, json::parse(expected));
}

TEST_F(DispenserScenarioTest, AnAutomationSessionReplayedAsAScriptGivesTheSameLogAndProbe) {
  // Played live: each command answered before the next is sent; the commands are the record.
  const std::vector<std::string> session = {"wait 2",    "tap ui GamePanel/FrontDeskScene/StartBtn",
                                            "wait 0.5",  "tap world Dispenser/Outlets/RedBull",
                                            "frames 40", "press 700 560",
                                            "frames 1",  "move 680 590",
                                            "frames 1",  "move 660 610",
                                            "frames 1",  "release 660 610",
                                            "frames 30", "tap world Dispenser/Outlets/RedBull",
                                            "wait 1",    "state"};
  const auto liveLog = temp.dir() / "live.events.jsonl";
  std::string liveState;
  {
    sldrive::Child child(Args({"--automation", "--events", liveLog.string()}, "live"));
    std::string line;
    for (const std::string& command : session) {
      child.WriteLine(command);
      ASSERT_TRUE(child.ReadLine(&line)) << command;
      ASSERT_EQ(json::parse(line).value("ok", false), true) << command << ": " << line;
    }
    liveState = line;
    child.CloseInput();
    EXPECT_EQ(child.Wait(), std::make_pair(0, 0));
  }
  std::string record;
  for (const std::string& command : session) record += command + "\n";
  Run replay = Play(record, "replay");
  ASSERT_EQ(replay.states.size(), 1u);
  // Automation answers carry the probe under "state"; the script prints the probe alone.
  const json live = json::parse(liveState).at("state");
  const json& replayed = replay.states[0];
  EXPECT_EQ(replayed, live);
  EXPECT_EQ(replayed.at("lines"), 1);
  EXPECT_EQ(replay.events, sltest::FileBytes(liveLog));
}

// Colours of the headless renderer's screenshot, in regions.
class Shot {
 public:
  explicit Shot(const std::filesystem::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Shot() { SDL_FreeSurface(_surface); }
  explicit operator bool() const { return _surface != nullptr; }
  std::array<int, 3> At(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Pixels of the rectangle [x0, x1) x [y0, y1) that `match`.
  int Count(int x0, int y0, int x1, int y1, const std::function<bool(std::array<int, 3>)>& match) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }

 private:
  SDL_Surface* _surface = nullptr;
};

TEST_F(DispenserScenarioTest, AMidPourScreenshotShowsTheStreamTheLineAndTheFillingCup) {
  const auto empty = temp.dir() / "empty.png";
  const auto pour = temp.dir() / "pour.png";
  Run run = Play(std::string(kReady) + "screenshot " + empty.string() + "\n" + kRescueLine +
                 "tap world Dispenser/Outlets/UalleLight\nwait 4\nstate\nscreenshot " + pour.string() + "\n");
  ASSERT_EQ(run.states.size(), 1u);
  Shot before(empty), during(pour);
  ASSERT_TRUE(before && during);
  // Particles are drawn in their outlet's colour (UalleLight: violet, much more blue than green).
  auto violet = [](std::array<int, 3> c) {
    return c[2] > 200 && c[0] > 130 && c[1] < 170 && c[2] - c[1] > 60;
  };
  // Screen x of the UalleLight nozzle from the probe.
  int nozzleX = 0;
  for (const json& o : run.states[0].at("outlets"))
    if (o.at("kind") == "UalleLight") nozzleX = static_cast<int>(o.at("screen")[0].get<float>());
  ASSERT_GT(nozzleX, 600);
  EXPECT_EQ(before.Count(nozzleX - 20, 330, nozzleX + 20, 540, violet), 0);
  EXPECT_GT(during.Count(nozzleX - 20, 330, nozzleX + 20, 540, violet), 400) << "the falling stream";
  // The drawn line in its colour along the stroke (748, 520) -> (650, 625), under the liquid.
  auto lineBlue = [](std::array<int, 3> c) { return c[2] > 180 && c[0] < 110 && c[1] > 80; };
  EXPECT_EQ(before.Count(650, 515, 748, 630, lineBlue), 0);
  EXPECT_GT(during.Count(650, 515, 748, 630, lineBlue), 60) << "the drawn line";
  // The cup (glass rim at about y 1037 between x 265 and 485) holds violet droplets and shows
  // its percentage in white.
  EXPECT_GT(during.Count(270, 1040, 480, 1240, violet), 200) << "liquid inside the glass";
  EXPECT_EQ(before.Count(270, 1040, 480, 1240, violet), 0);
  auto white = [](std::array<int, 3> c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  EXPECT_GT(during.Count(330, 1125, 420, 1175, white), 100) << "the percentage";
  EXPECT_GT(run.states[0].at("cup").at("amount").get<float>(), 1.0f);
  // The machine head is whole to its far corner: its red band runs under every outlet.
  auto red = [](std::array<int, 3> c) { return c[0] > 190 && c[1] < 90 && c[2] < 90; };
  EXPECT_GT(before.Count(30, 232, 130, 246, red), 400) << "the band at the left end";
  EXPECT_GT(before.Count(620, 232, 720, 246, red), 400) << "the band at the right end";
}

using Rgb = std::array<int, 3>;

// Euclidean distance of two colours, 0..255 per channel.
double Distance(Rgb a, Rgb b) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  return std::sqrt(sum);
}

// The median of each channel over the rectangle [x0, x1) x [y0, y1): the colour most of it shows,
// whatever a label, a bubble or a highlight covers.
Rgb Median(const Shot& shot, int x0, int y0, int x1, int y1) {
  std::array<std::vector<int>, 3> channels;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int i = 0; i < 3; ++i) channels[size_t(i)].push_back(shot.At(x, y)[size_t(i)]);
  Rgb median{};
  for (int i = 0; i < 3; ++i) {
    auto& c = channels[size_t(i)];
    if (c.empty()) return median;
    std::nth_element(c.begin(), c.begin() + std::ptrdiff_t(c.size() / 2), c.end());
    median[size_t(i)] = c[c.size() / 2];
  }
  return median;
}

// Every drink kind poured alone into the glass: the filled part shows clearly (a colour distance
// of at least 80 between the median colours of the filled and of the empty part, out of 441)
// and ends where the cup's amount says; an empty glass reads as one colour from top to bottom;
// ice cubes show in the drink.
TEST_F(DispenserScenarioTest, TheGlassFillsVisiblyInEachKindsColourUpToItsAmountWithTheIceInIt) {
  const std::vector<std::string> kinds = {"CocaCola", "CocaColaLight", "Fanta",   "Sprite",
                                          "Sinkist",  "Onanpai",       "RedBull", "UalleLight"};
  constexpr const char* kRestart = "tap ui GamePanel/DeverageDispenserScene/RestartBtn\nframes 2\n";
  auto pour = [&](const std::string& kind, bool ice) {
    std::string steps = kRestart;
    // Level one's funnel takes every kind but the last straight into the cup; a line brings that
    // one back.
    if (kind == "UalleLight") steps += kRescueLine;
    if (ice) steps += "tap world Dispenser/Outlets/Ice\nframes 12\n";  // a few cubes
    steps += "tap world Dispenser/Outlets/" + kind + "\nwait 7\ntap world Dispenser/Outlets/" + kind +
             "\nwait 3\nstate\nscreenshot " + (temp.dir() / (kind + (ice ? "-ice" : "") + ".png")).string() +
             "\n";
    return steps;
  };
  std::string script =
      std::string(kReady) + "state\nscreenshot " + (temp.dir() / "empty.png").string() + "\n";
  for (const std::string& kind : kinds) script += pour(kind, false);
  script += pour("CocaCola", true);
  Run run = Play(script);
  ASSERT_EQ(run.states.size(), kinds.size() + 2);

  // The glass's inside from the probe: the same place in every frame.
  const json& rect = run.states[0].at("cup").at("screen");
  const int x0 = int(std::ceil(rect[0].get<float>())) + 12, x1 = int(rect[2].get<float>()) - 12;
  const float top = rect[1].get<float>(), bottom = rect[3].get<float>();
  ASSERT_GT(x1 - x0, 100);
  ASSERT_GT(bottom - top, 150);
  for (const json& state : run.states) EXPECT_EQ(state.at("cup").at("screen"), rect);

  Shot empty(temp.dir() / "empty.png");
  ASSERT_TRUE(empty);
  // Empty, the upper and the lower half of the glass look alike, though the wall behind its
  // upper half is pale and the counter behind its lower half brown.
  const int middle = int((top + bottom) / 2);
  EXPECT_LT(Distance(Median(empty, x0, int(top) + 5, x1, middle - 40),
                     Median(empty, x0, middle + 40, x1, int(bottom) - 3)),
            20);

  int cocaColaIce = -1;
  // The cubes' blue rim: bluer than green, greener than red (violet drinks are redder than green).
  auto iceBlue = [](Rgb c) { return c[2] > 140 && c[2] - c[1] > 20 && c[1] - c[0] > 30; };
  for (size_t k = 0; k <= kinds.size(); ++k) {
    const bool ice = k == kinds.size();
    const std::string kind = ice ? "CocaCola" : kinds[k];
    SCOPED_TRACE(kind + (ice ? " with ice" : ""));
    const json& cup = run.states[k + 1].at("cup");
    const float fill = cup.at("amount").get<float>() / cup.at("capacity").get<float>();
    ASSERT_GT(fill, 0.1f) << cup;
    ASSERT_LT(fill, 0.4f) << cup;
    Shot shot(temp.dir() / (kind + (ice ? "-ice" : "") + ".png"));
    ASSERT_TRUE(shot);
    const int surface = int(bottom - fill * (bottom - top));
    const Rgb filled = Median(shot, x0, surface + 5, x1, int(bottom) - 3);
    const Rgb above = Median(shot, x0, int(top) + 5, x1, surface - 5);
    EXPECT_GE(Distance(filled, above), 80) << "filled " << filled[0] << "," << filled[1] << "," << filled[2]
                                           << " empty " << above[0] << "," << above[1] << "," << above[2];
    // And against the same pixels of the empty glass: the liquid, not what stands behind it.
    EXPECT_GE(Distance(filled, Median(empty, x0, surface + 5, x1, int(bottom) - 3)), 80);
    EXPECT_LT(Distance(above, Median(empty, x0, int(top) + 5, x1, surface - 5)), 12) << "above the liquid";
    // The surface: going up from the bottom, the first row of which most pixels are nearer the
    // empty colour than the filled one.
    int row = int(bottom) - 3;
    for (; row > int(top); --row) {
      int liquid = 0;
      for (int x = x0; x < x1; ++x)
        liquid += Distance(shot.At(x, row), filled) < Distance(shot.At(x, row), above);
      if (2 * liquid < x1 - x0) break;
    }
    EXPECT_NEAR(row, surface, 3) << "the liquid's top at the cup's amount";
    const int cubes = shot.Count(x0, surface, x1, int(bottom), iceBlue);
    if (ice) {
      EXPECT_EQ(cup.at("ice"), true);
      cocaColaIce = cubes;
    } else {
      EXPECT_LT(cubes, 20) << "no ice";
    }
  }
  EXPECT_GT(cocaColaIce, 300) << "ice cubes show in the drink";
}

}  // namespace
