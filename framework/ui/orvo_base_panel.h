#pragma once
// The base of every panel: a screen of the user interface, one scene object under the "[UI]"
// canvas made from the template "UI/" + its class name by UIManager (ui_manager.h).
//
// Life cycle:
//   creation hook  once, when the component is created: ButtonRegister()
//   ShowPanel      stores the arguments, runs the pending show callbacks (then forgets them),
//                  then Show(): Adapt once per instance, then activate
//   HidePanel      stores the arguments, Hide(): deactivate, then runs the pending hide
//                  callbacks (then forgets them)
// Show callbacks run before the panel's own Show(), hide callbacks after its own Hide(). A
// callback registered while the callbacks run waits for the next show or hide.
//
// Every show emits the event-log event "panel_shown" {"name": class}, and every hide of a shown
// panel "panel_hidden". The panels shown now, in the order of their last show, are kept per
// engine (ShownPanels) for the state probe.
//
// Derived panels override the virtual steps and call the base first: the panel is active (and
// its creation hook has run) before a derived Show() goes on. Their widgets are reached through
// an accessor class named after the panel with the suffix Property (panel_widget.h).

#include "framework/ui/device_info.h"
#include "platform/core/delegate.h"
#include "platform/scene/component.h"

#include <any>
#include <string>
#include <vector>

namespace OrvoFramework {

using PanelArgs = std::vector<std::any>;

class OrvoBasePanel : public platform::Component {
 public:
  using Action = platform::Callback<void()>;

  // Creation hook: ButtonRegister(). Overrides call this first.
  void OnCreate() override;

  // Shows the panel; see the life cycle above. Returns the panel.
  OrvoBasePanel& ShowPanel(PanelArgs args = {});
  // Hides the panel (whether or not it is shown); see the life cycle above. Returns the panel.
  OrvoBasePanel& HidePanel(PanelArgs args = {});
  // Hangs `action` on the next show; with `isEmpty` it replaces every pending show callback.
  OrvoBasePanel& OnPanelShow(Action action, bool isEmpty = false);
  // Hangs `action` on the next hide; with `isEmpty` it replaces every pending hide callback.
  OrvoBasePanel& OnPanelHide(Action action, bool isEmpty = false);

  // The panel's own active flag (its parents are not considered).
  bool isShowing() const;
  // The class name without namespaces ("VictoryPanel"): the panel's template and event name.
  const std::string& panelName() const;

  // The live panels of the current engine that are shown now, in the order of their last show.
  static void ShownPanels(std::vector<OrvoBasePanel*>& out);

 protected:
  // Adapts the layout at the first show, then activates the panel's object.
  virtual void Show();
  // Deactivates the panel's object.
  virtual void Hide();
  // Marks the panel adapted. Overrides call this first, then change the layout for `dpiType`.
  virtual void Adapt(DeviceInfo::DeviceDPIType dpiType);
  // Nothing here; panels attach their button handlers.
  virtual void ButtonRegister() {}

  PanelArgs showArgs;  // the arguments of the last ShowPanel
  std::any hideArgs;   // the arguments of the last HidePanel, as one PanelArgs value

 private:
  bool hadAdapt = false;
  platform::Delegate<void()> _showPanelAction;
  platform::Delegate<void()> _hidePanelAction;
  mutable std::string _panelName;  // worked out on first use
};

}  // namespace OrvoFramework
