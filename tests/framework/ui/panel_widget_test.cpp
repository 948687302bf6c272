/*
 * Checks the PanelWidget accessors of a panel: each is bound to its panel and a child path, looks
 * the widget up when called and then holds on to it until the widget is destroyed. The fixture
 * shows one panel built from a copy of the recording template, and the tests compare what the
 * accessors give with widgets fetched directly through the transform tree.
 */
#include "framework/ui/panel_widget.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/framework/ui/panel_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace OrvoFramework;
using platform::LogLevel;

namespace {

class WidgetPanelProperty : public OrvoBasePanel {
 protected:
  PanelWidget<platform::Image> Bg_Ima{*this, "Bg"};
  PanelWidget<platform::RectTransform> Bg_Rec{*this, "Bg"};
  PanelWidget<platform::Button> OkButton_Btn{*this, "Bg/OkButton"};
  PanelWidget<platform::Text> Label_Tex{*this, "Bg/OkButton/Label"};
  PanelWidget<platform::Text> Title_Tex{*this, "Title"};  // not in the template
  PanelWidget<platform::Button> Bg_Btn{*this, "Bg"};      // "Bg" is no button
};

// The accessors are protected in the base; the using declarations make them public so the tests
// can call them.
class WidgetPanel : public WidgetPanelProperty {
  SL_COMPONENT(WidgetPanel)

 public:
  using WidgetPanelProperty::Bg_Btn;
  using WidgetPanelProperty::Bg_Ima;
  using WidgetPanelProperty::Bg_Rec;
  using WidgetPanelProperty::Label_Tex;
  using WidgetPanelProperty::OkButton_Btn;
  using WidgetPanelProperty::Title_Tex;
};

class PanelWidgetTest : public sltest::PanelTest {
 protected:
  PanelWidgetTest() {
    // The recording panel's widget tree, without a panel component (the manager adds one).
    std::string text = sltest::kRecordingPanel;
    const std::string component = R"({"type": "RecordingPanel"})";
    // Turns the component list into an empty one. Should the template's spelling change so that
    // the text is not found, erase throws std::out_of_range and the fixture fails at once.
    text.erase(text.find(component), component.size());
    assets.Write("Resources/UI/WidgetPanel.json", text);
    panel = ui().ShowPanel<WidgetPanel>();
  }
  // The path has to exist in the template, as the result of Find is used directly.
  platform::SceneObject& Child(const char* path) { return panel->transform().Find(path)->sceneObject(); }

  WidgetPanel* panel = nullptr;
};

TEST_F(PanelWidgetTest, AccessorsFindTheirWidgetByPathOnceAndKeepIt) {
  ASSERT_NE(panel, nullptr);
  platform::SceneObject& bg = Child("Bg");
  EXPECT_EQ(panel->Bg_Ima().Get(), bg.GetComponent<platform::Image>());
  EXPECT_EQ(panel->Bg_Rec()->anchoredPosition(), platform::Vector2(0, 100));
  EXPECT_EQ(panel->OkButton_Btn().Get(), Child("Bg/OkButton").GetComponent<platform::Button>());
  EXPECT_EQ(panel->Label_Tex()->text, "OK");
  // Title_Tex and Bg_Btn cannot resolve, yet nothing is logged so far: an accessor that is not
  // called does no lookup.
  EXPECT_EQ(logs.Count(LogLevel::kError), 0u) << logs.Dump();

  // Kept: found again even though the path no longer leads there.
  bg.SetName("Moved");
  EXPECT_EQ(panel->Bg_Ima().Get(), bg.GetComponent<platform::Image>());

  // A destroyed widget is looked up again.
  platform::Destroy(*bg.GetComponent<platform::Image>());
  engine->FlushDestroyed();
  // The new lookup goes by path, so the old name has to be back first.
  bg.SetName("Bg");
  platform::Image& replacement = bg.AddComponent<platform::Image>();
  EXPECT_EQ(panel->Bg_Ima().Get(), &replacement);
}

TEST_F(PanelWidgetTest, AMissingChildOrWidgetIsLoggedAndGivesAnEmptyHandle) {
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Title_Tex());
  EXPECT_EQ(logs.Count(LogLevel::kError, {"WidgetPanel", "\"Title\"", "Text"}), 1u) << logs.Dump();
  EXPECT_FALSE(panel->Bg_Btn());
  EXPECT_EQ(logs.Count(LogLevel::kError, {"WidgetPanel", "\"Bg\"", "Button"}), 1u) << logs.Dump();
}

}  // namespace
