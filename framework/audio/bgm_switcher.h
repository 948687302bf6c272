#pragma once
// Music transitions on BGMManager: fade the current music out and then play, play and fade in,
// both in turn, or cross-fade (the old music fades out while the new fades in on another player).

#include "framework/audio/audio_player.h"

#include <string_view>

namespace OrvoFramework {

class BGMSwitcher {
 public:
  using Action = AudioPlayer::Action;

  // When music is playing, fades it all out and then plays `audioPath` and runs `callback` (once
  // per player whose fade completes); otherwise plays `audioPath` at once, without `callback`.
  static void FadeOut(std::string_view audioPath, float fadeOutDuration = 1.0f, float volumeRate = 1.0f,
                      float delay = 0.0f, float pitch = 1.0f, bool isLoop = true, Action callback = {});
  // Stops all music, plays `audioPath` and fades it in; `callback` runs when the fade completes.
  static void FadeIn(std::string_view audioPath, float fadeInDuration = 1.0f, float volumeRate = 1.0f,
                     float delay = 0.0f, float pitch = 1.0f, bool isLoop = true, Action callback = {});
  // Fades the current music out (if any), then FadeIn with the rest of the arguments.
  static void FadeOutAndFadeIn(std::string_view audioPath, float fadeOutDuration = 1.0f,
                               float fadeInDuration = 1.0f, float volumeRate = 1.0f, float delay = 0.0f,
                               float pitch = 1.0f, bool isLoop = true, Action callback = {});
  // Fades every current music out while `audioPath` starts on another player and fades in over
  // the same time. Warns when every player is already in use (the oldest is then taken over).
  static void CrossFade(std::string_view audioPath, float fadeDuration = 1.0f, float volumeRate = 1.0f,
                        float delay = 0.0f, float pitch = 1.0f, bool isLoop = true, Action callback = {});
};

}  // namespace OrvoFramework
