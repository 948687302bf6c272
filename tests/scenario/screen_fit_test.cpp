// Every screen shape, through the built program's automation protocol: at the front desk and at
// the dispenser, every button, all nine outlets and the cup lie inside the window (inside the
// game's area of it, for a landscape window that letterboxes the portrait game), and tapping
// them where the probe says they are works: each outlet opens by its tap target and closes by a
// press at its probe position, Start and Restart work by a press at theirs.

#include "tests/support/asset_fixture.h"
#include "tests/support/automation.h"
#include "tests/support/png_pixels.h"
#include "tools/drive/process.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

using nlohmann::json;

using sldrive::ui::kRestartBtn;
using sldrive::ui::kStartBtn;

namespace {

struct Shape {
  const char* name;
  int width, height;
  // The game's area of the window: the whole window for portrait shapes from 3:4 to 9:21.
  float areaX0, areaX1;
};

// 3:4 tablet, the reference, three tall phones, a 1080 x 2400 phone at its own size, and a
// landscape window (the game in a centred 3:4 column: 750 x 3 / 4 = 562.5 wide).
constexpr Shape kShapes[] = {
    {"tablet 768x1024", 768, 1024, 0, 768},
    {"reference 750x1334", 750, 1334, 0, 750},
    {"phone 390x844", 390, 844, 0, 390},
    {"phone 400x900", 400, 900, 0, 400},
    {"phone 360x800", 360, 800, 0, 360},
    {"phone 1080x2400", 1080, 2400, 0, 1080},
    {"landscape 1334x750", 1334, 750, 385.75f, 948.25f},
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

// One automation session of the program in a window of a given shape, at the front desk.
class ScreenSession : public ::testing::Test {
 protected:
  void Launch(const Shape& s) {
    shape = s;
    child = std::make_unique<sldrive::Child>(
        std::vector<std::string>{SODALINE_BINARY, "--headless", "--automation", "--window",
                                 std::to_string(s.width) + "x" + std::to_string(s.height), "--data-dir",
                                 (temp.dir() / "data").string(), "--assets", SODALINE_ASSETS_DIR});
    ASSERT_TRUE(Send("until station FrontDesk timeout 10").at("ok"));
    ASSERT_TRUE(Send("wait 0.5").at("ok"));
  }
  json Send(const std::string& command) { return sltest::Ask(*child, command); }
  json State() { return sltest::Probe(*child); }
  // A press and a release at a screen point, as a finger does it.
  void PressAt(const json& point) {
    const std::string at =
        std::to_string(point.at(0).get<float>()) + " " + std::to_string(point.at(1).get<float>());
    ASSERT_TRUE(Send("press " + at).at("ok"));
    ASSERT_TRUE(Send("frames 1").at("ok"));
    ASSERT_TRUE(Send("release " + at).at("ok"));
    ASSERT_TRUE(Send("frames 1").at("ok"));
  }
  // A rectangle of window pixels lies inside the game's area.
  void ExpectInside(float x0, float y0, float x1, float y1, const std::string& what) const {
    const Shape& s = shape;
    EXPECT_GE(x0, s.areaX0) << what;
    EXPECT_LE(x1, s.areaX1) << what;
    EXPECT_GE(y0, 0) << what;
    EXPECT_LE(y1, s.height) << what;
  }
  void ExpectButtonsInside(const json& state) const {
    ASSERT_FALSE(state.at("buttons").empty());
    for (const auto& [path, p] : state.at("buttons").items())
      ExpectInside(p.at(0), p.at(1), p.at(0), p.at(1), path);
  }

  Shape shape{};
  sltest::TempAssets temp;
  std::unique_ptr<sldrive::Child> child;
};

class ScreenFitScenarioTest : public ScreenSession, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override { Launch(GetParam()); }
};

TEST_P(ScreenFitScenarioTest, OutletsCupAndButtonsLieInsideAndAnswerTaps) {
  // The front desk: Start, where the probe puts it.
  const json desk = State();
  ExpectButtonsInside(desk);
  ASSERT_TRUE(desk.at("buttons").contains(kStartBtn));
  PressAt(desk.at("buttons").at(kStartBtn));
  ASSERT_TRUE(Send("wait 1").at("ok"));
  const json at = State();
  ASSERT_EQ(at.at("station"), "Dispenser") << "Start did not answer a press at its probe position";
  ExpectButtonsInside(at);

  // The cup's glass, whole.
  const json& cup = at.at("cup").at("screen");
  ExpectInside(cup.at(0), cup.at(1), cup.at(2), cup.at(3), "cup");

  // The order card, whole.
  const json& card = at.at("orderCard").at("screen");
  ExpectInside(card.at(0), card.at(1), card.at(2), card.at(3), "order card");

  // Nine outlets in a row; each one's knob (half the distance to its neighbour on either side of
  // its centre) lies inside.
  const json& outlets = at.at("outlets");
  ASSERT_EQ(outlets.size(), 9u);
  const float spacing = std::fabs(outlets.at(1).at("screen").at(0).get<float>() -
                                  outlets.at(0).at("screen").at(0).get<float>());
  EXPECT_GT(spacing, 20) << "outlets too close to tell apart";
  for (const json& o : outlets) {
    const float x = o.at("screen").at(0), y = o.at("screen").at(1);
    ExpectInside(x - spacing / 2, y - spacing / 2, x + spacing / 2, y + spacing / 2, o.at("kind"));
  }

  // Each outlet opens by its tap target and closes again by a press at its probe position.
  for (size_t i = 0; i < outlets.size(); ++i) {
    const std::string kind = outlets.at(i).at("kind");
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Send("tap world Dispenser/Outlets/" + kind).at("ok"));
    EXPECT_EQ(State().at("outlets").at(i).at("open"), true);
    PressAt(outlets.at(i).at("screen"));
    EXPECT_EQ(State().at("outlets").at(i).at("open"), false);
  }

  // Restart, pressed where the probe puts it, closes the open outlet.
  ASSERT_TRUE(Send("tap world Dispenser/Outlets/Fanta").at("ok"));
  ASSERT_TRUE(Send("wait 0.5").at("ok"));
  const json pouring = State();
  ASSERT_TRUE(pouring.at("buttons").contains(kRestartBtn));
  PressAt(pouring.at("buttons").at(kRestartBtn));
  const json restarted = State();  // held: a range over a temporary's member would outlive it
  for (const json& o : restarted.at("outlets")) EXPECT_EQ(o.at("open"), false) << o.at("kind");
}

// On a tablet the Red Bull stream falls behind the order card, and a line can be drawn across it:
// the card turns see-through while either is there and comes back once the space is clear.
class OrderCardScenarioTest : public ScreenSession {};

TEST_F(OrderCardScenarioTest, TheOrderCardTurnsSeeThroughWhileLiquidOrALineIsBehindIt) {
  ASSERT_NO_FATAL_FAILURE(Launch(kShapes[0]));
  ASSERT_TRUE(Send("tap ui " + std::string(kStartBtn)).at("ok"));
  ASSERT_TRUE(Send("wait 1").at("ok"));
  const json clear = State().at("orderCard");
  EXPECT_EQ(clear.at("seeThrough"), false);
  EXPECT_EQ(clear.at("alpha"), 1);

  ASSERT_TRUE(Send("tap world Dispenser/Outlets/RedBull").at("ok"));
  ASSERT_TRUE(Send("wait 1.5").at("ok"));
  const json pouring = State().at("orderCard");
  EXPECT_EQ(pouring.at("seeThrough"), true);
  EXPECT_LT(pouring.at("alpha").get<float>(), 0.3f);

  ASSERT_TRUE(Send("tap world Dispenser/Outlets/RedBull").at("ok"));
  ASSERT_TRUE(Send("wait 4").at("ok"));
  EXPECT_EQ(State().at("orderCard").at("alpha"), 1) << "the stream has gone";

  // A line from left of the card to right of it, through its middle.
  const json& box = clear.at("screen");
  const float y = (box.at(1).get<float>() + box.at(3).get<float>()) / 2;
  const float x0 = box.at(0).get<float>() - 60, x1 = box.at(2).get<float>() + 20;
  ASSERT_TRUE(Send("drag " + std::to_string(x0) + " " + std::to_string(y) + " " + std::to_string(x1) + " " +
                   std::to_string(y + 10) + " 0.3")
                  .at("ok"));
  ASSERT_TRUE(Send("wait 0.5").at("ok"));
  const json lined = State();
  ASSERT_EQ(lined.at("lines"), 1);
  EXPECT_EQ(lined.at("orderCard").at("seeThrough"), true);
  EXPECT_LT(lined.at("orderCard").at("alpha").get<float>(), 0.3f);
}

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFitScenarioTest, ::testing::ValuesIn(kShapes), ShapeName);

// A landscape window shows the portrait game in a centred column with black bars beside it.
TEST(ScreenFitLetterboxTest, ALandscapeWindowShowsThePortraitGameBetweenBlackBars) {
  sltest::TempAssets temp;
  const auto shot = temp.dir() / "landscape.png";
  const auto result = sldrive::RunProcess(
      {SODALINE_BINARY, "--headless", "--window", "1334x750", "--data-dir", (temp.dir() / "data").string(),
       "--assets", SODALINE_ASSETS_DIR, "--seconds", "2.5", "--screenshot", shot.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  sltest::PngPixels png;
  ASSERT_TRUE(png.Load(shot)) << png.error();
  ASSERT_EQ(png.width, 1334);
  for (int y : {5, 375, 745}) {
    for (int x : {5, 380, 954, 1328}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(png.At(x, y), (std::array<int, 3>{0, 0, 0})) << "a bar";
    }
    const auto inside = png.At(667, y);
    EXPECT_GT(inside[0] + inside[1] + inside[2], 60) << "the game at y " << y;
  }
}

}  // namespace
