/*
 * Checks what the UI reports to automation: panel_shown and panel_hidden events, the probes
 * "panels" and "buttons", and the "ui" tap targets that turn a path such as
 * RecordingPanel/Bg/OkButton into a screen position. The tests show and hide panels, mostly
 * through UIManager, and compare these outputs with the state just produced. A resolved position
 * is also fed back as pointer input to see that it reaches the button. The last test covers hit
 * testing through OrvoKit.
 */
#include "framework/ui/ui_automation.h"

#include "framework/util/orvo_kit.h"
#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "tests/framework/ui/panel_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace OrvoFramework;
using nlohmann::json;
using platform::TapTargets;
using platform::Vector2;
using sltest::OtherPanel;
using sltest::RecordingPanel;

namespace {

class UIAutomationTest : public sltest::PanelTest {
 protected:
  UIAutomationTest() { InstallUIAutomation(); }
  // The probes and the resolver are registered through static functions, not with the engine, so
  // they have to be taken out by hand. This body runs before the base class members are destroyed,
  // so the engine is still there.
  ~UIAutomationTest() override {
    platform::StateProbe::Remove("panels");
    platform::StateProbe::Remove("buttons");
    TapTargets::Install("ui", {});
  }
  static json Probe(const char* key) { return platform::StateProbe::Snapshot()[key]; }
  // The panel events emitted since the last call, as "shown X" / "hidden X".
  std::vector<std::string> PanelEvents() {
    std::vector<std::string> out;
    // Cutting the six characters of "panel_" from the type leaves "shown" or "hidden".
    for (const auto& e : events.events)
      if (e.type == "panel_shown" || e.type == "panel_hidden")
        out.push_back(e.type.substr(6) + " " + e.fields["name"].get<std::string>());
    events.events.clear();
    return out;
  }
  static std::string TapError(const char* target) {
    std::string error;
    EXPECT_FALSE(TapTargets::Resolve("ui", target, &error)) << target;
    return error;
  }
  static bool Near(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
  }

  sltest::EventCapture events;
};

using Lines = std::vector<std::string>;

TEST_F(UIAutomationTest, EffectiveShowsAndHidesAreLoggedAndTheProbeListsShownPanelsInShowOrder) {
  ui().ShowPanel<RecordingPanel>();
  OtherPanel& other = *ui().ShowPanel<OtherPanel>();
  EXPECT_EQ(PanelEvents(), (Lines{"shown RecordingPanel", "shown OtherPanel"}));
  EXPECT_EQ(Probe("panels"), json({"RecordingPanel", "OtherPanel"}));

  ui().ShowPanel<RecordingPanel>();  // already shown: nothing happens
  EXPECT_EQ(PanelEvents(), Lines{});
  // A repeated show counts as a new one: it emits an event and moves the panel to the end of the
  // list.
  ui().ShowPanel<RecordingPanel>(/*isRepeatShow=*/true);
  EXPECT_EQ(PanelEvents(), Lines{"shown RecordingPanel"});
  EXPECT_EQ(Probe("panels"), json({"OtherPanel", "RecordingPanel"}));

  ui().HidePanel<OtherPanel>();
  ui().HidePanel<OtherPanel>();  // hidden already: Hide() runs, but nothing is hidden
  EXPECT_EQ(PanelEvents(), Lines{"hidden OtherPanel"});
  EXPECT_EQ(Probe("panels"), json({"RecordingPanel"}));

  other.ShowPanel();  // a panel that shows itself
  EXPECT_EQ(PanelEvents(), Lines{"shown OtherPanel"});
  EXPECT_EQ(Probe("panels"), json({"RecordingPanel", "OtherPanel"}));
}

// The expected positions follow from the templates: Bg lies 100 units above the centre, which puts
// its button at 667 - 100 = 567, and OtherPanel lies 300 below it, which puts Go at 667 + 300 =
// 967. The inactive Closed is left out of the button list and refused as a tap target.
TEST_F(UIAutomationTest, ButtonsAndTapTargetsAreTheActiveElementsOfShownPanels) {
  ui().ShowPanel<RecordingPanel>();
  ui().ShowPanel<OtherPanel>();
  // 750 x 1334 screen, one pixel per canvas unit, centre (375, 667), y down on screen.
  EXPECT_EQ(Probe("buttons"),
            json({{"RecordingPanel/Bg/OkButton", {375, 567}}, {"OtherPanel/Go", {375, 967}}}));

  std::string error;
  std::optional<Vector2> ok = TapTargets::Resolve("ui", "RecordingPanel/Bg/OkButton", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_TRUE(Near(*ok, {375, 567}));
  // The panel's name alone stands for its own rectangle; it fills the canvas, hence the screen
  // centre.
  std::optional<Vector2> whole = TapTargets::Resolve("ui", "RecordingPanel", &error);
  ASSERT_TRUE(whole) << error;
  EXPECT_TRUE(Near(*whole, {375, 667}));

  // The position is where the UI takes the press: tapping it clicks the button.
  platform::Button* button = ui().ShowPanel<RecordingPanel>()
                                 ->transform()
                                 .Find("Bg/OkButton")
                                 ->sceneObject()
                                 .GetComponent<platform::Button>();
  int clicks = 0;
  button->onClick.Add([&clicks] { ++clicks; });
  engine->input().QueuePointer(platform::InputState::PointerEvent::kDown, *ok);
  engine->Frame(0.02f);
  engine->input().QueuePointer(platform::InputState::PointerEvent::kUp, *ok);
  engine->Frame(0.02f);
  EXPECT_EQ(clicks, 1);

  EXPECT_NE(TapError("RecordingPanel/Closed").find("not active"), std::string::npos);
  EXPECT_NE(TapError("RecordingPanel/Bg/Nothing").find("no element \"Bg/Nothing\""), std::string::npos);
  EXPECT_NE(TapError("NoSuchPanel/Bg").find("no panel NoSuchPanel"), std::string::npos);
  // A hidden panel is still known to the manager, so the error says it is not shown, where an
  // unknown one gives "no panel".
  ui().HidePanel<RecordingPanel>();
  EXPECT_NE(TapError("RecordingPanel/Bg/OkButton").find("RecordingPanel is not shown"), std::string::npos);
  EXPECT_EQ(Probe("buttons"), json({{"OtherPanel/Go", {375, 967}}}));
}

TEST_F(UIAutomationTest, PointerOverUIHandsBackEveryHitTopmostFirst) {
  ui().ShowPanel<RecordingPanel>();
  // Starts with three entries so that appending would be noticed: the two hits must replace them,
  // and a miss must leave the vector empty.
  std::vector<platform::UiHit> hits(3);
  ASSERT_TRUE(OrvoKit::IsPointerOverUIObject({375, 567}, hits));
  ASSERT_EQ(hits.size(), 2u);  // the label is no ray-cast target
  EXPECT_EQ(hits[0].graphic->sceneObject().name(), "OkButton");
  EXPECT_EQ(hits[1].graphic->sceneObject().name(), "Bg");
  // This point lies within the full-screen panel, but the panel's root has no graphic to hit.
  EXPECT_FALSE(OrvoKit::IsPointerOverUIObject({10, 10}, hits));
  EXPECT_TRUE(hits.empty());
}

}  // namespace
