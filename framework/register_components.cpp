/*
 * Registers the framework's component types with the platform's registry, then sets up what some
 * of them need around them: a default canvas for Vector3Extend, platform audio, and the loader of
 * the audio settings record. It runs as one straight sequence and keeps no state of its own. What
 * depends on a live UIManager is wrapped in a callback, so none has to exist at the time of the
 * call.
 */
#include "framework/register_components.h"

#include "framework/audio/audio_assistant.h"
#include "framework/audio/audio_manager_setting.h"
#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "framework/core/dont_destroy_behaviour.h"
#include "framework/core/mono_manager.h"
#include "framework/core/time_orvo.h"
#include "framework/core/timer_manager.h"
#include "framework/core/unregister_trigger.h"
#include "framework/pool/object_label.h"
#include "framework/pool/object_pool.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/ui/audio_btn_ui.h"
#include "framework/ui/device_manager.h"
#include "framework/ui/hole_mask_panel.h"
#include "framework/ui/loading_panel.h"
#include "framework/ui/mail_manager.h"
#include "framework/ui/red_dot.h"
#include "framework/ui/shake_button.h"
#include "framework/ui/tutorial_manager.h"
#include "framework/ui/ui_email.h"
#include "framework/ui/ui_jump_tween.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/ui_panel_ignore_component.h"
#include "framework/util/collision_extend.h"
#include "framework/util/slide_gesture.h"
#include "framework/util/vector3_extend.h"
#include "platform/audio/audio.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/rect_transform.h"

namespace OrvoFramework {

void RegisterFrameworkComponents() {
  using platform::ComponentRegistry;
  // Each type is registered by a line of its own, so a new component needs its header included
  // above and a line here before templates or scenes can refer to it by name.
  ComponentRegistry::Register<MonoManager>();
  ComponentRegistry::Register<TimerManager>();
  ComponentRegistry::Register<ObjectPoolManager>();
  ComponentRegistry::Register<ObjectPool>();
  ComponentRegistry::Register<ObjectLabel>();
  ComponentRegistry::Register<UnRegisterOnDestroyTrigger>();
  ComponentRegistry::Register<DontDestroyBehaviour>();
  ComponentRegistry::Register<TimeOrvo>();
  ComponentRegistry::Register<CollisionExtend>();
  ComponentRegistry::Register<SlideGesture>();
  ComponentRegistry::Register<BGMManager>();
  ComponentRegistry::Register<SEManager>();
  ComponentRegistry::Register<BGMAssistant>();
  ComponentRegistry::Register<SEAssistant>();
  ComponentRegistry::Register<UIManager>();
  ComponentRegistry::Register<DeviceManager>();
  ComponentRegistry::Register<UIPanelIgnoreComponent>();
  ComponentRegistry::Register<LoadingPanel>();
  ComponentRegistry::Register<UIJumpTween>();
  ComponentRegistry::Register<ShakeButton>();
  ComponentRegistry::Register<AudioBtnUI>();
  ComponentRegistry::Register<TutorialManager>();
  ComponentRegistry::Register<HoleMaskPanel>();
  ComponentRegistry::Register<RedDotManager>();
  ComponentRegistry::Register<RedDotItem>();
  ComponentRegistry::Register<MailManager>();
  ComponentRegistry::Register<UIEmail>();
  // The canvas conversions of the utilities measure against the panels' canvas when given none.
  Vector3Extend::SetDefaultCanvas([]() -> const platform::RectTransform* {
    // Looked up when the callback runs, not captured at registration, so the canvas follows
    // whichever UIManager exists at that moment. Without one the result is nullptr, which users of
    // the default canvas must be ready for.
    UIManager* ui = UIManager::OrvoInstance();
    return ui ? platform::RectTransform::Of(ui->transform()) : nullptr;
  });
  // The managers play clips loaded by path and read their settings record from the resources.
  platform::RegisterAudio();
  // Makes the settings record loadable; like the registrations above, this has to come before
  // anything asks for that record.
  AudioManagerSetting::RegisterLoader();
}

}  // namespace OrvoFramework
