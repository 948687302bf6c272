/*
 * Answers automation queries from the live scene: which panels are shown, where their buttons are,
 * and which screen point a tap target means. InstallUIAutomation registers three functions that
 * look up panels and engine afresh on each call and keep nothing between calls. Button listing and
 * tap resolution both refresh the layout before they read a position. The keys of the button list
 * have the same panel/path form that ResolveTap takes apart.
 */
#include "framework/ui/ui_automation.h"

#include "framework/ui/orvo_base_panel.h"
#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvoFramework {
namespace {

// `object`'s path of names below `panel` ("" for the panel's own object).
std::string PathBelow(const platform::SceneObject& panel, const platform::SceneObject& object) {
  std::string path;
  // Climbs from the object and puts each parent's name in front: "Ok" becomes "Content/Ok", and
  // the panel's own name is left out. For an object that is not below the panel the climb ends at
  // the scene root.
  for (const platform::SceneObject* o = &object; o && o != &panel; o = o->parent())
    path = path.empty() ? o->name() : o->name() + "/" + path;
  return path;
}

// Lays the outermost canvas above `rect` over the screen as it is now, so that a position read
// between frames matches the screen that the next press lands on.
void RefreshLayout(const platform::RectTransform& rect) {
  platform::Canvas* root = nullptr;
  // There is no early exit on purpose: each canvas found higher up replaces the one before, so the
  // outermost is left at the end.
  for (const platform::SceneObject* o = &rect.sceneObject(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<platform::Canvas>()) root = canvas;
  if (root) root->UpdateLayout();
}

nlohmann::json ShownPanelNames() {
  std::vector<OrvoBasePanel*> shown;
  OrvoBasePanel::ShownPanels(shown);
  nlohmann::json names = nlohmann::json::array();
  for (OrvoBasePanel* panel : shown) names.push_back(panel->panelName());
  return names;
}

nlohmann::json ShownButtons() {
  std::vector<OrvoBasePanel*> shown;
  OrvoBasePanel::ShownPanels(shown);
  nlohmann::json buttons = nlohmann::json::object();
  std::vector<platform::Button*> found;
  for (OrvoBasePanel* panel : shown) {
    // Emptied for each panel, so that no button of the previous panel is listed under this one's
    // name.
    found.clear();
    panel->sceneObject().GetComponentsInChildren(found);
    for (platform::Button* button : found) {
      auto* rect = platform::RectTransform::Of(button->transform());
      // A shown panel can still contain hidden or disabled buttons; these are left out, as are
      // buttons without a rectangle, which have no centre to report.
      if (!button->isActiveAndEnabled() || !rect) continue;
      RefreshLayout(*rect);
      const std::string path = PathBelow(panel->sceneObject(), button->sceneObject());
      const platform::Vector2 at = platform::UiScreenCenter(*rect);
      // A button on the panel's own object gets the bare panel name as its key. Buttons with equal
      // paths share one key, and the last one written stays.
      buttons[path.empty() ? panel->panelName() : panel->panelName() + "/" + path] = {at.x, at.y};
    }
  }
  return buttons;
}

// The panel of class `name`: a shown one if there is one, else any.
OrvoBasePanel* FindPanel(std::string_view name) {
  std::vector<OrvoBasePanel*> panels;
  // Inactive panels are included so that ResolveTap can tell a panel that exists but is not shown
  // from one that does not exist.
  platform::Engine::Current().FindObjectsOfType(panels, /*includeInactive=*/true);
  OrvoBasePanel* any = nullptr;
  for (OrvoBasePanel* panel : panels) {
    if (panel->panelName() != name) continue;
    if (panel->sceneObject().activeInHierarchy()) return panel;
    if (!any) any = panel;
  }
  return any;
}

// Gives either a point or, with nullopt, a reason in `whyNot`, which must not be null. The checks
// run from the outside in, so the reason names the first thing missing.
std::optional<platform::Vector2> ResolveTap(std::string_view target, std::string* whyNot) {
  if (!platform::Engine::HasCurrent()) {
    *whyNot = "no game is running";
    return std::nullopt;
  }
  const size_t slash = target.find('/');
  // "VictoryPanel/Content/Banner" splits at the first slash into "VictoryPanel" and
  // "Content/Banner". Without a slash, substr(0, npos) takes the whole target as the name; the
  // path needs its own case, because npos + 1 wraps to 0 and would repeat the whole target as the
  // path.
  const std::string_view panelName = target.substr(0, slash);
  const std::string_view path =
      slash == std::string_view::npos ? std::string_view{} : target.substr(slash + 1);
  OrvoBasePanel* panel = FindPanel(panelName);
  if (!panel) {
    *whyNot = "there is no panel " + std::string(panelName);
    return std::nullopt;
  }
  platform::Transform* element = panel->transform().Find(path);
  if (!element) {
    *whyNot = "panel " + std::string(panelName) + " has no element \"" + std::string(path) + "\"";
    return std::nullopt;
  }
  // Being active in the hierarchy also depends on the parents, so the panel is tested again to say
  // whether it is hidden or just the element within it.
  if (!element->sceneObject().activeInHierarchy()) {
    *whyNot = panel->sceneObject().activeInHierarchy() ? "\"" + std::string(target) + "\" is not active"
                                                       : "panel " + std::string(panelName) + " is not shown";
    return std::nullopt;
  }
  auto* rect = platform::RectTransform::Of(*element);
  if (!rect) {
    *whyNot = "\"" + std::string(target) + "\" is not a UI element";
    return std::nullopt;
  }
  RefreshLayout(*rect);
  return platform::UiScreenCenter(*rect);
}

}  // namespace

void InstallUIAutomation() {
  platform::StateProbe::Set("panels", &ShownPanelNames);
  platform::StateProbe::Set("buttons", &ShownButtons);
  platform::TapTargets::Install("ui", &ResolveTap);
}

}  // namespace OrvoFramework
