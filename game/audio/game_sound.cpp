/*
 * Compares, once per frame, the sound that should be running with what the players report, and
 * acts only on a difference, so no start or stop has to be remembered here. One-shots go another
 * way: Effect can be called from anywhere without a GameSound at hand, and does nothing when there
 * is no effect manager. The subscription to button clicks lasts from OnCreate to OnDestroy.
 */
#include "game/audio/game_sound.h"

#include "framework/audio/audio_manager_setting.h"
#include "framework/audio/audio_path.h"
#include "framework/audio/bgm_manager.h"
#include "framework/audio/bgm_switcher.h"
#include "framework/audio/se_manager.h"
#include "framework/res/res_manager.h"
#include "game/dispenser/water_outlet.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/strings.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"

#include <algorithm>
#include <string>

using OrvoFramework::BGMManager;
using OrvoFramework::BGMPath;
using OrvoFramework::SEManager;
using OrvoFramework::SEPath;

// Looked up without the singletons' accessors, which would make a manager of their own when the
// station that holds it is not active.
bool GameSound::AnyOutletOpen() {
  return sceneObject().engine().FindObjectOfTypeIf<WaterOutlet>(
      [](const WaterOutlet& o) { return o.opening; });
}

void StreamSEManager::Init() {
  AudioManager::Init();
  const OrvoFramework::AudioManagerSetting& s = OrvoFramework::AudioManagerSetting::Entity();
  ApplySettings(OrvoFramework::AudioCacheType::None, false, s.SEBaseVolume(), s.IsDestroySEManager());
}

void GameSound::Effect(std::string_view path, float volumeRate, float pitch) {
  if (SEManager* se = SEManager::OrvoInstance()) se->Play(path, volumeRate, 0, pitch);
}

void GameSound::Drop(int n) {
  static constexpr float kPitches[] = {1.0f, 0.92f, 1.06f, 0.96f, 1.1f};
  // The cup counts before it calls, so the first drop after a reset has n = 1 and pitch 0.92; n =
  // 5 wraps round to 1.0. A negative n would index before the table.
  Effect(SEPath::DROP, kDropVolume, kPitches[n % 5]);
}

void GameSound::LoadDispenserClips() {
  OrvoFramework::ResManager* res = OrvoFramework::ResManager::OrvoInstance();
  if (!res) return;
  for (std::string_view path : {SEPath::OUTLET_OPEN, SEPath::OUTLET_CLOSE, SEPath::POUR, SEPath::DROP,
                                SEPath::LINE_DRAWN, SEPath::LINE_REFUSED, SEPath::DONE})
    res->Load<platform::AudioClip>(path);
}

void GameSound::OnCreate() {
  MonoSingleton::OnCreate();
  platform::Button::onAnyClick.Add(this, &GameSound::OnAnyClick);
}

// The click delegate is static and outlives this object, so a handler left on it would be called
// on a destroyed component.
void GameSound::OnDestroy() {
  platform::Button::onAnyClick.Remove(this, &GameSound::OnAnyClick);
  MonoSingleton::OnDestroy();
}

void GameSound::OnAnyClick(platform::Button&) { Effect(SEPath::TAP); }

void GameSound::OnFrame() {
  KeepMusic();
  KeepPour();
}

void GameSound::KeepMusic() {
  if (!BGMManager::IsOn()) return;
  BGMManager* bgm = BGMManager::OrvoInstance();
  const GameScenesManager* scenes = sceneObject().engine().FindObjectOfType<GameScenesManager>();
  if (!bgm || !scenes) return;
  const std::string_view wanted =
      scenes->currentGameScene == GameScenes::FrontDeskScene ? BGMPath::FRONTDESK : BGMPath::DISPENSER;
  // Without this test the loop would be started afresh on every frame.
  if (bgm->IsSounding(wanted)) return;
  // Fades run on the game clock: while it stands still the loop starts at once instead.
  if (bgm->IsPlaying() && platform::Time::timeScale() > 0)
    OrvoFramework::BGMSwitcher::CrossFade(wanted, kMusicFadeSeconds, kMusicVolume);
  else
    bgm->Play(wanted, kMusicVolume);
}

void GameSound::KeepPour() {
  StreamSEManager* streams = StreamSEManager::OrvoInstance();
  if (!streams) return;
  // The outlet search comes last, so it is skipped while sound is off or the clock stands still.
  const bool wanted = SEManager::IsOn() && platform::Time::timeScale() > 0 && AnyOutletOpen();
  const bool sounding = streams->IsSounding(SEPath::POUR);
  if (wanted && !sounding)
    streams->Play(SEPath::POUR, kPourVolume, /*isLoop=*/true);
  else if (!wanted && sounding)
    streams->Stop(SEPath::POUR);
}
