#include "framework/ui/orvo_base_panel.h"

#include "framework/core/type_name.h"
#include "framework/ui/device_manager.h"
#include "platform/log/event_log.h"
#include "platform/scene/engine.h"

#include <typeinfo>
#include <utility>

namespace OrvoFramework {
namespace {

// The shown panels of one engine, in the order of their last show (dead or hidden entries are
// skipped when read).
class ShownPanelOrder : public platform::EngineModule {
 public:
  explicit ShownPanelOrder(platform::Engine&) {}
  std::vector<platform::Ref<OrvoBasePanel>> order;
};

void Forget(std::vector<platform::Ref<OrvoBasePanel>>& order, const OrvoBasePanel& panel) {
  std::erase_if(order, [&](const platform::Ref<OrvoBasePanel>& p) { return !p || p.Get() == &panel; });
}

// Runs the callbacks of `pending` once. They are taken out first, so that a callback may
// register for the next time, or show or hide the panel again, without running itself twice.
void RunOnce(platform::Delegate<void()>& pending) {
  platform::Delegate<void()> now;
  std::swap(now, pending);
  now.Invoke();
}

}  // namespace

void OrvoBasePanel::OnCreate() { ButtonRegister(); }

OrvoBasePanel& OrvoBasePanel::ShowPanel(PanelArgs args) {
  showArgs = std::move(args);
  RunOnce(_showPanelAction);
  Show();
  if (isShowing()) {
    auto& order = sceneObject().engine().GetModule<ShownPanelOrder>().order;
    Forget(order, *this);
    order.emplace_back(this);
    platform::EmitEvent("panel_shown", {{"name", panelName()}});
  }
  return *this;
}

OrvoBasePanel& OrvoBasePanel::HidePanel(PanelArgs args) {
  hideArgs = std::move(args);
  const bool wasShowing = isShowing();
  Hide();
  if (wasShowing && !isShowing()) {
    Forget(sceneObject().engine().GetModule<ShownPanelOrder>().order, *this);
    platform::EmitEvent("panel_hidden", {{"name", panelName()}});
  }
  RunOnce(_hidePanelAction);
  return *this;
}

OrvoBasePanel& OrvoBasePanel::OnPanelShow(Action action, bool isEmpty) {
  if (isEmpty) _showPanelAction.Clear();
  _showPanelAction.Add(std::move(action));
  return *this;
}

OrvoBasePanel& OrvoBasePanel::OnPanelHide(Action action, bool isEmpty) {
  if (isEmpty) _hidePanelAction.Clear();
  _hidePanelAction.Add(std::move(action));
  return *this;
}

bool OrvoBasePanel::isShowing() const { return sceneObject().activeSelf(); }

const std::string& OrvoBasePanel::panelName() const {
  if (_panelName.empty()) _panelName = std::string(SimpleName(DemangleTypeName(typeid(*this).name())));
  return _panelName;
}

void OrvoBasePanel::ShownPanels(std::vector<OrvoBasePanel*>& out) {
  out.clear();
  if (!platform::Engine::HasCurrent()) return;
  auto* shown = platform::Engine::Current().FindModule<ShownPanelOrder>();
  if (!shown) return;
  for (const platform::Ref<OrvoBasePanel>& p : shown->order)
    if (OrvoBasePanel* panel = p.Get(); panel && panel->isShowing()) out.push_back(panel);
}

void OrvoBasePanel::Show() {
  if (!hadAdapt) {
    DeviceManager* devices = DeviceManager::OrvoInstance();  // none while the run shuts down
    Adapt(devices ? devices->GetDeviceType() : DeviceInfo::CurrentDeviceDpi());
  }
  sceneObject().SetActive(true);
}

void OrvoBasePanel::Hide() { sceneObject().SetActive(false); }

void OrvoBasePanel::Adapt(DeviceInfo::DeviceDPIType) { hadAdapt = true; }

}  // namespace OrvoFramework
