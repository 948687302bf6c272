/*
 * Holds the parts of panel handling that need no panel type: finding the canvas, instantiating
 * templates under it and keeping the map of live panels. A new panel goes from InstantiateTemplate
 * to Adopt, which stores it inactive, and then to ShowExisting like a panel that was already
 * there.
 */
#include "framework/ui/ui_manager.h"

#include "framework/res/res_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas.h"

namespace OrvoFramework {

platform::Canvas* UIManager::canvas() {
  if (platform::Canvas* cached = _canvas.Get()) return cached;
  // A failed lookup is not remembered: the search runs again on each call until a canvas is found.
  platform::SceneObject* ui = sceneObject().engine().FindObject("[UI]");
  _canvas = ui ? ui->GetComponent<platform::Canvas>() : nullptr;
  return _canvas.Get();
}

OrvoBasePanel* UIManager::Find(std::string_view name) {
  auto it = panelsDic.find(name);
  if (it == panelsDic.end()) return nullptr;
  if (OrvoBasePanel* panel = it->second.Get()) return panel;
  panelsDic.erase(it);
  return nullptr;
}

platform::SceneObject* UIManager::InstantiateTemplate(std::string_view name) {
  platform::Canvas* ui = canvas();
  if (!ui) {
    platform::log::Error("UIManager: no scene object \"[UI]\" with a canvas to hold " + std::string(name));
    return nullptr;
  }
  const std::string path = "UI/" + std::string(name);
  auto* original = ResManager::OrvoInstance()->Load<platform::Template>(path);
  if (!original) {
    platform::log::Error("UIManager: no panel template at \"" + path + "\"");
    return nullptr;
  }
  return &platform::Instantiate(*original, &ui->transform());
}

void UIManager::Adopt(std::string_view name, OrvoBasePanel& panel) {
  panel.sceneObject().SetActive(false);
  panel.sceneObject().SetName(std::string(name));
  panelsDic[std::string(name)] = panel;
}

void UIManager::ShowExisting(OrvoBasePanel& panel, bool isRepeatShow) {
  if (panel.isShowing() && !isRepeatShow) return;
  panel.transform().SetAsLastSibling();
  panel.ShowPanel();
}

void UIManager::HideExisting(std::string_view name, OrvoBasePanel& panel, bool isDestroyOnPanelHide) {
  if (isDestroyOnPanelHide) {
    platform::Ref<platform::SceneObject> object(panel.sceneObject());
    // Registered before HidePanel below, so that it is in place when hiding begins. It holds a Ref
    // and tests it, because the object may already be gone by the time the callback runs.
    panel.OnPanelHide([object] {
      if (object) platform::Destroy(*object);
    });
    // Forgotten before hiding starts, so a show of the same class from a hide callback builds a
    // new panel instead of reusing the one about to be destroyed.
    if (auto it = panelsDic.find(name); it != panelsDic.end()) panelsDic.erase(it);
  }
  panel.HidePanel();
}

}  // namespace OrvoFramework
