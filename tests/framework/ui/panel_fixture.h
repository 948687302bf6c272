#pragma once
// A run with a "[UI]" canvas carrying UIManager, over a throw-away assets folder that holds the
// templates of two recording panels. The panels write what happens to them to `journal`.

#include "framework/register_components.h"
#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/ui_manager.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_components.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sltest {

inline std::vector<std::string> journal;

// Notes its creation, adaptation, shows and hides as "<class> <step>".
class RecordingPanel : public OrvoFramework::OrvoBasePanel {
  SL_COMPONENT(RecordingPanel)

 protected:
  void ButtonRegister() override { Note("register"); }
  void Show() override {
    OrvoBasePanel::Show();
    Note("show");
  }
  void Hide() override {
    OrvoBasePanel::Hide();
    Note("hide");
  }
  void Adapt(OrvoFramework::DeviceInfo::DeviceDPIType type) override {
    OrvoBasePanel::Adapt(type);
    Note("adapt " + std::to_string(static_cast<int>(type)));
  }
  void Note(const std::string& what) { journal.push_back(panelName() + " " + what); }
};

// Its template carries no panel component: the manager adds one.
class OtherPanel : public RecordingPanel {
  SL_COMPONENT(OtherPanel)
};

// 750 x 1334 screen: one canvas unit is one pixel. The panel fills the canvas; "Bg" sits 100
// units above its centre with the button "Bg/OkButton" in its middle; "Closed" is inactive.
constexpr const char* kRecordingPanel = R"({
  "name": "FromTemplate",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "RecordingPanel"}],
  "children": [
    {"name": "Bg", "transform": {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [200, 100]},
     "components": [{"type": "Image"}],
     "children": [
       {"name": "OkButton", "transform": {"type": "RectTransform", "sizeDelta": [100, 50]},
        "components": [{"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "Label", "transform": {"type": "RectTransform"},
                      "components": [{"type": "Text", "text": "OK", "raycastTarget": false}]}]}]},
    {"name": "Closed", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [50, 50]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]})";

constexpr const char* kOtherPanel = R"({
  "name": "Other",
  "transform": {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [300, 300]},
  "children": [{"name": "Go", "transform": {"type": "RectTransform", "sizeDelta": [80, 40]},
                "components": [{"type": "Image"}, {"type": "Button"}]}]})";

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() {
    platform::RegisterUiComponents();
    OrvoFramework::RegisterFrameworkComponents();
    platform::ComponentRegistry::Register<RecordingPanel>();
    platform::ComponentRegistry::Register<OtherPanel>();
    assets.Write("Resources/UI/RecordingPanel.json", kRecordingPanel);
    assets.Write("Resources/UI/OtherPanel.json", kOtherPanel);
    journal.clear();
    Start({750, 1334});
  }

  // A new run on a screen of `screen` pixels with "[UI]" (canvas and manager) in its scene.
  void Start(platform::Vector2 screen) {
    engine.reset();
    engine = std::make_unique<platform::Engine>(
        platform::EngineConfig{.assetsDir = assets.dir(), .screenSize = screen});
    platform::SceneObject& ui = engine->CreateObject("[UI]");
    ui.AddComponent<platform::Canvas>();
    ui.AddComponent<OrvoFramework::UIManager>();
  }

  OrvoFramework::UIManager& ui() { return *OrvoFramework::UIManager::OrvoInstance(); }
  // The journal so far, emptied.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  TempAssets assets;
  LogCapture logs;
  std::unique_ptr<platform::Engine> engine;
};

using Lines = std::vector<std::string>;

}  // namespace sltest
