/*
 * Passes a component's clip and playback settings to the music or sound-effect manager, which does
 * the playing. The base's start-up calls the virtual Play, so each subclass chooses its manager.
 * Without a clip a warning is logged; without a manager nothing is played.
 */
#include "framework/audio/audio_assistant.h"

#include "framework/audio/bgm_manager.h"
#include "framework/audio/se_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <string>

void AudioAssistant::OnStart() {
  if (_isAutoPlay) Play();
}

void AudioAssistant::VisitFields(platform::FieldVisitor& v) {
  v("_audioClip", _audioClip);
  v("_isAutoPlay", _isAutoPlay);
  v("_volumeRate", _volumeRate);
  v("_delay", _delay);
  v("_pitch", _pitch);
  v("_fadeInDuration", _fadeInDuration);
}

namespace OrvoFramework {

void BGMAssistant::OnStart() {
  AudioAssistant::OnStart();
  // Read once, at start: changing the flag later has no effect, whereas the fade-out duration is
  // shared state and is read when the unload happens.
  if (!_isAutoStop) return;
  // Acts on the first unload only. The entry stays in the engine's list, inert: it cannot name
  // itself for removal, and the assistant that made it is already gone when it runs.
  sceneObject().engine().onSceneUnloaded.Add([state = _autoStop](int) {
    if (state->done) return;
    // Set before the manager is looked up, so the first unload uses up the action even if there is
    // no manager.
    state->done = true;
    BGMManager* manager = BGMManager::OrvoInstance();
    if (!manager) return;
    if (state->fadeOutDuration > 0)
      manager->FadeOut(state->fadeOutDuration);
    else
      manager->Stop();
  });
}

void BGMAssistant::Play() {
  platform::AudioClip* clip = _audioClip.Get();
  if (!clip) {
    platform::log::Warning(sceneObject().name() + "のBGMAssistantにAudioClipが設定されていません");
    return;
  }
  BGMManager* manager = BGMManager::OrvoInstance();
  if (!manager) return;
  const bool fadesIn = _fadeInDuration > 0;
  manager->Play(clip, _volumeRate, _delay, _pitch, _isLoop, /*allowsDuplicate=*/fadesIn);
  // Must follow Play, because fades find their players by clip name.
  if (fadesIn) manager->FadeIn(clip->name(), _fadeInDuration);
}

void BGMAssistant::VisitFields(platform::FieldVisitor& v) {
  AudioAssistant::VisitFields(v);
  // Goes through the shared state, so the unload action sees the visited value too.
  v("_fadeOutDuration", _autoStop->fadeOutDuration);
  v("_isLoop", _isLoop);
  v("_isAutoStop", _isAutoStop);
}

// The form auto-play reaches; it passes an empty action.
void SEAssistant::Play() { Play(nullptr); }

void SEAssistant::Play(AudioPlayer::Action callback) {
  platform::AudioClip* clip = _audioClip.Get();
  if (!clip) {
    platform::log::Warning(sceneObject().name() + "のSEAssistantにAudioClipが設定されていません");
    if (callback) callback();
    return;
  }
  SEManager* manager = SEManager::OrvoInstance();
  if (!manager) return;
  manager->Play(*clip, _volumeRate, _delay, _pitch, _isLoop, std::move(callback));
  if (_fadeInDuration > 0) manager->FadeIn(clip->name(), _fadeInDuration);
}

void SEAssistant::VisitFields(platform::FieldVisitor& v) {
  AudioAssistant::VisitFields(v);
  v("_isLoop", _isLoop);
}

}  // namespace OrvoFramework
