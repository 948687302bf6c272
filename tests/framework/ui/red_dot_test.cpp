#include "framework/ui/red_dot.h"

#include "framework/register_components.h"
#include "framework/ui/mail_manager.h"
#include "framework/ui/ui_email.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OrvoFramework;
using platform::SceneObject;

namespace {

// A mail bar: the two mail buttons, a badge on the system button for system mail, and an
// "Inbox" badge over both kinds. Both badge objects start the wrong way round.
constexpr const char* kMailBar = R"({
  "name": "MailBar",
  "transform": {"type": "RectTransform", "sizeDelta": [600, 100]},
  "components": [{"type": "UIEmail", "Button_EmailSystem": "System", "Button_EmailPlayer": "Player"}],
  "children": [
    {"name": "System", "transform": {"type": "RectTransform"},
     "components": [{"type": "Image"}, {"type": "Button"},
                    {"type": "RedDotItem", "Go_RedDot": "System/Dot", "redDotTypes": [1]}],
     "children": [{"name": "Dot", "active": false, "transform": {"type": "RectTransform"}}]},
    {"name": "Player", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Inbox", "transform": {"type": "RectTransform"},
     "components": [{"type": "RedDotItem", "Go_RedDot": "Inbox/Dot", "redDotTypes": [1, 2]}],
     "children": [{"name": "Dot", "active": false, "transform": {"type": "RectTransform"}}]}]})";

class RedDotTest : public ::testing::Test {
 protected:
  RedDotTest() {
    platform::RegisterUiComponents();
    RegisterFrameworkComponents();
  }

  SceneObject& Instantiate(const char* text) {
    auto parsed = platform::Template::Parse(text, "test.json");
    EXPECT_TRUE(parsed) << logs.Dump();
    return platform::Instantiate(*parsed);
  }
  // A badge on a new object, showing the separate root object "Dot" (not yet started).
  RedDotItem& Badge(std::vector<RedDotType> types, SceneObject*& dot) {
    dot = &engine.CreateObject("Dot");
    RedDotItem& item = engine.CreateObject("Badge").AddComponent<RedDotItem>();
    item.Go_RedDot = dot;
    item.redDotTypes = std::move(types);
    return item;
  }
  static bool Shown(SceneObject& root, const char* path) {
    return root.transform().Find(path)->sceneObject().activeSelf();
  }
  static void Click(SceneObject& root, const char* path) {
    root.transform().Find(path)->sceneObject().GetComponent<platform::Button>()->onClick.Invoke();
  }
  void Frame() { engine.Frame(0.02f); }

  sltest::LogCapture logs;
  platform::Engine engine;
};

TEST_F(RedDotTest, ABadgeOverBothMailKindsShowsUntilBothButtonsWerePressed) {
  SceneObject& bar = Instantiate(kMailBar);
  Frame();  // the badges start: both kinds of mail are unread at launch
  EXPECT_TRUE(Shown(bar, "System/Dot"));
  EXPECT_TRUE(Shown(bar, "Inbox/Dot"));

  Click(bar, "System");
  EXPECT_FALSE(MailManager::OrvoInstance()->IsSystemRedDot());
  EXPECT_FALSE(Shown(bar, "System/Dot"));
  EXPECT_TRUE(Shown(bar, "Inbox/Dot"));  // player mail is still unread

  Click(bar, "Player");
  EXPECT_FALSE(MailManager::OrvoInstance()->IsPlayerRedDot());
  EXPECT_FALSE(Shown(bar, "Inbox/Dot"));
  EXPECT_EQ(logs.lines.size(), 0u) << logs.Dump();
}

TEST_F(RedDotTest, SetDataTouchesTheBadgeObjectOnlyOnAChangeOrWhenForced) {
  SceneObject* dot = nullptr;
  RedDotItem& item = Badge({RedDotType::Email_UnReadSystem}, dot);
  Frame();
  ASSERT_TRUE(dot->activeSelf());

  dot->SetActive(false);  // behind the badge's back: only a touch brings it back
  item.SetData(true);
  EXPECT_FALSE(dot->activeSelf());
  item.SetData(true, true);
  EXPECT_TRUE(dot->activeSelf());
  item.SetData(false);
  EXPECT_FALSE(dot->activeSelf());
}

TEST_F(RedDotTest, ABadgeWithoutTypesOrWithATypeWithoutConditionNeverShows) {
  SceneObject* empty = nullptr;
  SceneObject* none = nullptr;
  Badge({}, empty);
  Badge({RedDotType::None}, none);
  Frame();  // the start's forced SetData hides both, although the objects began active
  EXPECT_FALSE(empty->activeSelf());
  EXPECT_FALSE(none->activeSelf());
  RedDotManager& manager = *RedDotManager::OrvoInstance();
  EXPECT_FALSE(manager.Check(std::vector<RedDotType>{}));
  manager.NotifyAll(RedDotType::None);
  manager.NotifyAll(RedDotType::Email_UnReadPlayer);  // nobody registered: nothing happens
  EXPECT_FALSE(none->activeSelf());
}

TEST_F(RedDotTest, InactiveBadgesFollowNotificationsAndDestroyedOnesAreSkipped) {
  SceneObject* gone = nullptr;
  SceneObject* asleep = nullptr;
  RedDotItem& doomed = Badge({RedDotType::Email_UnReadSystem, RedDotType::Email_UnReadPlayer}, gone);
  RedDotItem& sleeper = Badge({RedDotType::Email_UnReadPlayer}, asleep);
  Frame();
  sleeper.sceneObject().SetActive(false);
  platform::Destroy(doomed.sceneObject());
  Frame();  // carried out at the end of the frame
  ASSERT_TRUE(gone->activeSelf());

  MailManager::OrvoInstance()->SetSystemRedDot(false);
  MailManager::OrvoInstance()->SetPlayerRedDot(false);
  RedDotManager::OrvoInstance()->NotifyAll(RedDotType::Email_UnReadSystem);
  RedDotManager::OrvoInstance()->NotifyAll(RedDotType::Email_UnReadPlayer);
  EXPECT_TRUE(gone->activeSelf());     // the destroyed badge is not touched
  EXPECT_FALSE(asleep->activeSelf());  // the inactive one is
}

}  // namespace
