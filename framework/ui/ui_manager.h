#pragma once
// The panel manager: a component singleton on the scene object "[UI]" that creates each panel
// class on first demand from the template "UI/" + its class name (loaded through ResManager),
// under the "[UI]" canvas, keeps one instance per class, and shows, hides and hands out panels
// by class:
//
//   VictoryPanel* victory = UIManager::OrvoInstance()->ShowPanel<VictoryPanel>();
//   GamePanel* game = nullptr;
//   if (UIManager::OrvoInstance()->GetPanel(game)) game->...;
//
// Pointers handed out are for the call; keep a panel as a platform::Ref<T>.
//
// Beyond the plain rules: a stored panel whose object was destroyed by other means than
// HidePanel<T>(true) counts as not created (its entry is dropped, the next show builds a new
// one), and a show that cannot build its panel (no canvas, no template) is logged and returns
// nullptr.

#include "framework/core/mono_singleton.h"
#include "framework/core/type_name.h"
#include "framework/ui/orvo_base_panel.h"
#include "framework/util/scene_object_extend.h"
#include "platform/core/object.h"

#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {
class Canvas;
}

namespace OrvoFramework {

class UIManager final : public MonoSingleton<UIManager> {
  SL_COMPONENT(UIManager)

 public:
  // Not read: templates are loaded from the fixed prefix "UI/".
  std::string panelRootPath = "UI";

  // Creates the panel if needed and shows it, above every other panel. A panel already shown
  // is left alone (no callbacks, no Show(), same drawing order) unless `isRepeatShow`.
  // `isTop` has no effect. nullptr only when the panel cannot be built.
  template <class T>
  T* ShowPanel(bool isRepeatShow = false, bool isTop = false) {
    (void)isTop;
    return Show<T>(isRepeatShow);
  }
  // Hides the panel if it exists, shown or not; with `isDestroyOnPanelHide` it is forgotten at
  // once and its object destroyed after the hide callbacks registered before have run.
  template <class T>
  void HidePanel(bool isDestroyOnPanelHide = false) {
    Hide<T>(isDestroyOnPanelHide);
  }
  // True when an instance of T exists, shown or hidden; `havepanel` receives it (nullptr and
  // false when none was created).
  template <class T>
  bool GetPanel(T*& havepanel) {
    static_assert(std::is_base_of_v<OrvoBasePanel, T>, "panels derive from OrvoBasePanel");
    OrvoBasePanel* stored = Find(SimpleTypeName<T>());
    havepanel = dynamic_cast<T*>(stored);
    return stored != nullptr;
  }

 private:
  template <class T>
  T* Show(bool isRepeatShow) {
    T* panel = nullptr;
    if (!GetPanel(panel)) panel = InstantiatePanel<T>();
    if (panel) ShowExisting(*panel, isRepeatShow);
    return panel;
  }
  template <class T>
  void Hide(bool isDestroyOnPanelHide) {
    T* panel = nullptr;
    if (GetPanel(panel) && panel) HideExisting(SimpleTypeName<T>(), *panel, isDestroyOnPanelHide);
  }
  template <class T>
  T* InstantiatePanel() {
    const std::string_view name = SimpleTypeName<T>();
    platform::SceneObject* object = InstantiateTemplate(name);
    if (!object) return nullptr;
    T& panel = SceneObjectExtend::GetComponentOrAdd<T>(*object);
    Adopt(name, panel);
    return &panel;
  }

  // The canvas of "[UI]", cached while it exists; nullptr when there is none.
  platform::Canvas* canvas();

  // The live panel stored under `name`, or nullptr (a dead entry is dropped).
  OrvoBasePanel* Find(std::string_view name);
  // A new instance of "UI/" + `name` under the canvas, or nullptr (logged).
  platform::SceneObject* InstantiateTemplate(std::string_view name);
  // Deactivates and renames a new panel's object and stores the panel under `name`.
  void Adopt(std::string_view name, OrvoBasePanel& panel);
  void ShowExisting(OrvoBasePanel& panel, bool isRepeatShow);
  void HideExisting(std::string_view name, OrvoBasePanel& panel, bool isDestroyOnPanelHide);

  platform::Ref<platform::Canvas> _canvas;
  // Class name -> the one live instance; ordinal, case-sensitive keys.
  std::map<std::string, platform::Ref<OrvoBasePanel>, std::less<>> panelsDic;
};

}  // namespace OrvoFramework
