/*
 * Chains the music manager's stop, play and fade calls into transitions. Where the new music must
 * wait for the old, the remaining steps travel as the fade-out's action and run when that fade
 * completes. Without a manager each function returns at once and the callback does not run.
 */
#include "framework/audio/bgm_switcher.h"

#include "framework/audio/bgm_manager.h"
#include "platform/log/log.h"

#include <string>

namespace OrvoFramework {

void BGMSwitcher::FadeOut(std::string_view audioPath, float fadeOutDuration, float volumeRate, float delay,
                          float pitch, bool isLoop, Action callback) {
  BGMManager* manager = BGMManager::OrvoInstance();
  if (!manager) return;
  if (!manager->IsPlaying()) {
    manager->Play(audioPath, volumeRate, delay, pitch, isLoop);
    return;
  }
  // The action outlives this call: it keeps its own copy of the path.
  manager->FadeOut(fadeOutDuration,
                   [path = std::string(audioPath), volumeRate, delay, pitch, isLoop, callback] {
                     // Looked up again, since the manager may be gone by the time the fade ends;
                     // the callback runs even then.
                     if (BGMManager* m = BGMManager::OrvoInstance())
                       m->Play(path, volumeRate, delay, pitch, isLoop);
                     if (callback) callback();
                   });
}

void BGMSwitcher::FadeIn(std::string_view audioPath, float fadeInDuration, float volumeRate, float delay,
                         float pitch, bool isLoop, Action callback) {
  BGMManager* manager = BGMManager::OrvoInstance();
  if (!manager) return;
  manager->Stop();
  manager->Play(audioPath, volumeRate, delay, pitch, isLoop);
  // Has to follow Play(), because an idle player ignores a fade.
  manager->FadeIn(audioPath, fadeInDuration, std::move(callback));
}

void BGMSwitcher::FadeOutAndFadeIn(std::string_view audioPath, float fadeOutDuration, float fadeInDuration,
                                   float volumeRate, float delay, float pitch, bool isLoop, Action callback) {
  BGMManager* manager = BGMManager::OrvoInstance();
  if (!manager) return;
  // With nothing playing, no fade would complete to run the action, so the fade-in starts
  // directly.
  if (!manager->IsPlaying()) {
    FadeIn(audioPath, fadeInDuration, volumeRate, delay, pitch, isLoop, std::move(callback));
    return;
  }
  manager->FadeOut(fadeOutDuration,
                   [path = std::string(audioPath), fadeInDuration, volumeRate, delay, pitch, isLoop,
                    callback] { FadeIn(path, fadeInDuration, volumeRate, delay, pitch, isLoop, callback); });
}

void BGMSwitcher::CrossFade(std::string_view audioPath, float fadeDuration, float volumeRate, float delay,
                            float pitch, bool isLoop, Action callback) {
  BGMManager* manager = BGMManager::OrvoInstance();
  if (!manager) return;
  // Taken before Play(), so the list holds only what was there before the new request.
  const std::vector<std::string> current = manager->GetCurrentAudioNames();
  if (static_cast<int>(current.size()) >= manager->AudioPlayerNum())
    platform::log::Warning("クロスフェードするにはAudio Player Numが足りません");
  for (const std::string& name : current) manager->FadeOut(name, fadeDuration);
  // Without duplicates allowed, Play() would stop the music that has just begun to fade out.
  manager->Play(audioPath, volumeRate, delay, pitch, isLoop, /*allowsDuplicate=*/true);
  manager->FadeIn(audioPath, fadeDuration, std::move(callback));
}

}  // namespace OrvoFramework
