/*
 * Checks how UIManager creates, shows, hides and forgets panels. The first ShowPanel builds a
 * panel from its template under the canvas, registers its buttons and adapts it once; later shows
 * reuse that panel until it is destroyed. A RecordingPanel writes its steps to the shared journal,
 * and Take() returns and empties it, so the tests can state exact sequences after dropping what
 * the setup wrote. Test callbacks write to the same journal, which fixes their order relative to
 * Show() and Hide().
 */
#include "framework/ui/ui_manager.h"

#include "platform/ui/rect_transform.h"
#include "tests/framework/ui/panel_fixture.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;
using platform::LogLevel;
using platform::Ref;
using sltest::Lines;
using sltest::OtherPanel;
using sltest::RecordingPanel;
using DPI = DeviceInfo::DeviceDPIType;

namespace {

class UIManagerTest : public sltest::PanelTest {
 protected:
  static int SiblingIndex(const OrvoBasePanel& panel) { return panel.transform().GetSiblingIndex(); }
};

// Never shown; no template exists for it.
class MissingPanel : public OrvoBasePanel {
  SL_COMPONENT(MissingPanel)
};

TEST_F(UIManagerTest, FirstShowBuildsOnePanelFromItsTemplateUnderTheCanvas) {
  RecordingPanel* panel = ui().ShowPanel<RecordingPanel>();
  ASSERT_NE(panel, nullptr);
  // The 1 is the aspect class of the fixture's 750 x 1334 screen as a number.
  EXPECT_EQ(Take(), (Lines{"RecordingPanel register", "RecordingPanel adapt 1", "RecordingPanel show"}));
  // The object takes the class name, not the "FromTemplate" written in the template.
  EXPECT_EQ(panel->sceneObject().name(), "RecordingPanel");
  EXPECT_EQ(panel->sceneObject().parent()->name(), "[UI]");
  EXPECT_TRUE(panel->isShowing());
  std::vector<RecordingPanel*> onObject;
  panel->sceneObject().GetComponents(onObject);
  EXPECT_EQ(onObject.size(), 1u);  // the template's own, not a second one

  RecordingPanel* got = nullptr;
  EXPECT_TRUE(ui().GetPanel(got));
  EXPECT_EQ(got, panel);

  // A template without the panel component gets one; the template's local placement is kept.
  OtherPanel* other = ui().ShowPanel<OtherPanel>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->sceneObject().name(), "OtherPanel");
  EXPECT_EQ(platform::RectTransform::Of(other->transform())->anchoredPosition(), platform::Vector2(0, -300));
  EXPECT_EQ(logs.Count(LogLevel::kError), 0u) << logs.Dump();
}

TEST_F(UIManagerTest, PanelsNeverShownOrWithoutTemplateAreNotThere) {
  OtherPanel* other = nullptr;
  EXPECT_FALSE(ui().GetPanel(other));
  ui().HidePanel<OtherPanel>();  // nothing to hide: nothing happens, nothing is created
  EXPECT_FALSE(ui().GetPanel(other));
  EXPECT_EQ(logs.lines.size(), 0u) << logs.Dump();

  EXPECT_EQ(ui().ShowPanel<MissingPanel>(), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"UI/MissingPanel"}), 1u) << logs.Dump();
  MissingPanel* missing = nullptr;
  EXPECT_FALSE(ui().GetPanel(missing));
}

TEST_F(UIManagerTest, ShowOfAShownPanelChangesNothingUnlessRepeated) {
  RecordingPanel* first = ui().ShowPanel<RecordingPanel>();
  EXPECT_EQ(ui().ShowPanel<RecordingPanel>(), first);  // twice in a row: the second does nothing
  OtherPanel* other = ui().ShowPanel<OtherPanel>();
  ASSERT_GT(SiblingIndex(*other), SiblingIndex(*first));
  first->OnPanelShow([] { sltest::journal.push_back("callback"); });
  Take();

  EXPECT_EQ(ui().ShowPanel<RecordingPanel>(), first);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_LT(SiblingIndex(*first), SiblingIndex(*other));

  // The panel is not hidden first: the waiting callback and Show() run, and the panel moves behind
  // its sibling in the order, so that it is the later one.
  EXPECT_EQ(ui().ShowPanel<RecordingPanel>(/*isRepeatShow=*/true), first);
  EXPECT_EQ(Take(), (Lines{"callback", "RecordingPanel show"}));  // no second adaptation
  EXPECT_GT(SiblingIndex(*first), SiblingIndex(*other));
}

TEST_F(UIManagerTest, ShowAndHideCallbacksServeOneShowOrHideInRegistrationOrder) {
  RecordingPanel& panel = *ui().ShowPanel<RecordingPanel>();
  // The lambda keeps just the pointer, which is enough because the callers pass string literals.
  auto note = [](const char* what) { return [what] { sltest::journal.push_back(what); }; };
  // Registered while shown: they wait for the next effective show.
  panel.OnPanelShow(note("show 1")).OnPanelShow(note("show 2"));
  panel.OnPanelHide(note("hide 1")).OnPanelHide(note("hide 2"));
  Take();
  ui().HidePanel<RecordingPanel>();
  ui().ShowPanel<RecordingPanel>();
  // Hide callbacks come after Hide(), show callbacks before Show().
  EXPECT_EQ(Take(),
            (Lines{"RecordingPanel hide", "hide 1", "hide 2", "show 1", "show 2", "RecordingPanel show"}));

  ui().HidePanel<RecordingPanel>();
  ui().ShowPanel<RecordingPanel>();
  EXPECT_EQ(Take(), (Lines{"RecordingPanel hide", "RecordingPanel show"}));  // they were used up

  // isEmpty drops the ones registered before.
  panel.OnPanelShow(note("dropped")).OnPanelShow(note("kept"), /*isEmpty=*/true);
  panel.OnPanelHide(note("dropped")).OnPanelHide(note("kept"), /*isEmpty=*/true);
  ui().HidePanel<RecordingPanel>();
  ui().ShowPanel<RecordingPanel>();
  // The first "kept" comes from the hide, the second from the show.
  EXPECT_EQ(Take(), (Lines{"RecordingPanel hide", "kept", "kept", "RecordingPanel show"}));

  // A callback that registers another one, or hides the panel again, does not run twice: what
  // it registers waits for the next hide.
  panel.OnPanelHide([&] {
    sltest::journal.push_back("outer");
    panel.OnPanelHide(note("next time"));
    ui().HidePanel<RecordingPanel>();
  });
  // Hide() notes its line, then the outer callback registers "next time" and hides again; that
  // nested call notes a second hide and runs "next time". The outer callback is already out of the
  // list when it runs, or the nested hide would call it again without end.
  ui().HidePanel<RecordingPanel>();
  EXPECT_EQ(Take(), (Lines{"RecordingPanel hide", "outer", "RecordingPanel hide", "next time"}));
}

TEST_F(UIManagerTest, HideOfAHiddenPanelRunsHideAndItsCallbacksAgain) {
  RecordingPanel& panel = *ui().ShowPanel<RecordingPanel>();
  ui().HidePanel<RecordingPanel>();
  panel.OnPanelHide([] { sltest::journal.push_back("callback"); });
  Take();
  ui().HidePanel<RecordingPanel>();
  EXPECT_EQ(Take(), (Lines{"RecordingPanel hide", "callback"}));
  EXPECT_FALSE(panel.isShowing());
  RecordingPanel* got = nullptr;
  EXPECT_TRUE(ui().GetPanel(got));  // hidden panels are still handed out
  EXPECT_EQ(got, &panel);
}

TEST_F(UIManagerTest, HideWithDestroyForgetsThePanelAtOnceAndDestroysItAfterItsCallbacks) {
  RecordingPanel& panel = *ui().ShowPanel<RecordingPanel>();
  // Follows the object without keeping it alive: it tests false once the object is destroyed,
  // where the plain reference would dangle.
  Ref<platform::SceneObject> object(panel.sceneObject());
  // Starts as true so that a callback that did not run would fail the check below.
  bool destroyRequestedInCallback = true;
  panel.OnPanelHide([&] { destroyRequestedInCallback = object->isDestroyRequested(); });
  Take();

  ui().HidePanel<RecordingPanel>(/*isDestroyOnPanelHide=*/true);
  EXPECT_EQ(Take(), Lines{"RecordingPanel hide"});
  EXPECT_FALSE(destroyRequestedInCallback);
  // Starts non-null to show that a failed GetPanel resets the pointer.
  RecordingPanel* got = &panel;
  EXPECT_FALSE(ui().GetPanel(got));
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(object->isDestroyRequested());
  engine->Frame(0.02f);
  EXPECT_FALSE(object);

  RecordingPanel* fresh = ui().ShowPanel<RecordingPanel>();
  ASSERT_NE(fresh, nullptr);
  // A new object, so it registers and adapts again, where a reused panel would note just the show.
  EXPECT_EQ(Take(), (Lines{"RecordingPanel register", "RecordingPanel adapt 1", "RecordingPanel show"}));
  EXPECT_TRUE(ui().GetPanel(got));
  EXPECT_EQ(got, fresh);
}

TEST_F(UIManagerTest, APanelDestroyedBehindTheManagersBackIsBuiltAgain) {
  RecordingPanel* panel = ui().ShowPanel<RecordingPanel>();
  platform::Destroy(panel->sceneObject());
  // Carries the destruction out without HidePanel, so the manager has to notice by itself that its
  // panel is gone.
  engine->FlushDestroyed();
  RecordingPanel* got = nullptr;
  EXPECT_FALSE(ui().GetPanel(got));
  EXPECT_NE(ui().ShowPanel<RecordingPanel>(), nullptr);
}

TEST_F(UIManagerTest, APanelAdaptsOnceToTheAspectClassOfTheScreenAtItsFirstShow) {
  struct Case {
    platform::Vector2 screen;
    DPI expected;
  };
  // By height over width, 2048 / 1536 = 1.33 is expected to give iPad, 1.5 and 1.78 Normal, 2.0
  // AndroidNarrow, 2.17 iPhoneX and 2.22 SuperNarrow. The landscape 1920 x 1080, at 0.56, is
  // Normal too.
  const Case kCases[] = {
      {{1536, 2048}, DPI::iPad},    {{1080, 1920}, DPI::Normal},      {{1080, 2160}, DPI::AndroidNarrow},
      {{1080, 2340}, DPI::iPhoneX}, {{1080, 2400}, DPI::SuperNarrow}, {{1920, 1080}, DPI::Normal},
      {{1000, 1500}, DPI::Normal},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
    // A panel adapts once, so each size needs a new engine and manager.
    Start(c.screen);
    ui().ShowPanel<RecordingPanel>();
    EXPECT_EQ(Take(),
              (Lines{"RecordingPanel register", "RecordingPanel adapt " + std::to_string(int(c.expected)),
                     "RecordingPanel show"}));
    // Moves to the iPad ratio of 1.33; the next show must still not adapt again.
    engine->SetScreenSize({1536, 2048});
    ui().HidePanel<RecordingPanel>();
    ui().ShowPanel<RecordingPanel>();
    EXPECT_EQ(Take(), (Lines{"RecordingPanel hide", "RecordingPanel show"}));
  }
}

}  // namespace
