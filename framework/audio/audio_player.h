#pragma once
// One voice of an audio manager: a plain object wrapping one platform audio source, with a small
// state machine advanced once per frame by its manager (`Update`).
//
//   Wait     idle, no clip
//   Delay    clip set, counting down its start delay (frozen while paused)
//   Playing  sounding; a non-looping clip that has ended finishes the playback
//   Pause    paused from any state; UnPause returns to Wait, Delay, Fading or Playing
//   Fading   sounding while the volume moves between two fade factors
//
// Output volume = base volume (the manager's) x volume rate (the request's) x fade factor.
// Completion actions: a playback's action runs when it finishes by itself (the clip ended, or a
// fade to 0 completed), never when it is stopped or taken over by a new request; a fade's action
// runs when that fade completes. Actions run synchronously, inside the call or frame that ended
// the playback, and may call back into the manager.
//
// Every playback started with a clip is written to the event log (at the request, also when it
// then waits out a start delay) as
//   {"type": "audio", "call": "play", "channel": ..., "clip": name, "loop": b}
// and every playback cut before its clip ended (stopped, taken over by a new request, or faded
// out to 0) as the same with "call": "stop". A clip that plays to its end writes nothing more.

#include "platform/audio/audio_source.h"
#include "platform/core/delegate.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvoFramework {

class AudioPlayer {
 public:
  using Action = platform::Callback<void()>;
  enum class State : int32_t { Wait = 0, Delay = 1, Playing = 2, Pause = 3, Fading = 4 };

  // Wraps `audioSource` (owned by the manager's scene object) and turns its play-on-start off.
  explicit AudioPlayer(platform::AudioSource& audioSource);

  // The event log's "channel" of this player's playbacks ("music", "sound"; "" writes none).
  void SetChannel(std::string_view channel) { _channel = channel; }

  // The source's playback position in seconds.
  float PlayedTime() const;
  // The name of the source's clip, "" when it has none.
  std::string CurrentAudioName() const;
  // The clip the player holds (null when none); its name is CurrentAudioName.
  const platform::AudioClip* CurrentClip() const;
  State CurrentState() const { return _currentState; }
  // Base volume x volume rate (without the fade factor).
  float CurrentVolume() const { return _baseVolume * _volumeRate; }
  // Seconds of the start delay already waited.
  float ElapsedDelay() const { return _initialDelay - _currentDelay; }

  // Starts a playback, cutting the current one without its completion action. `audioClip` may
  // be null: the player then finishes at its first update after the delay.
  void Play(platform::AudioClip* audioClip, float baseVolume, float volumeRate, float delay, float pitch,
            bool isLoop, Action callback = {});
  // One frame, of the engine's frame time.
  void Update();

  // Ends the playback without its completion action.
  void Stop();
  void Stop(std::string_view audioName);  // only when CurrentAudioName() is audioName
  void Pause();
  void Pause(std::string_view audioName);
  void UnPause();
  void UnPause(std::string_view audioName);
  // Moves the fade factor from `from` to `to` over `duration` seconds, then runs `callback`.
  // Ignored while waiting or paused; during a delay the fade starts when the delay ends.
  void Fade(float duration, float from, float to, Action callback);
  void Fade(std::string_view audioName, float duration, float from, float to, Action callback);

  // Sets the base volume; the source plays at volume rate x base volume (no fade factor).
  void ChangeVolume(float baseVolume);
  void ChangeVolumeRate(float volumeRate);

 private:
  // `cut`: the playback ends before its clip did (logged as a stop).
  void Finish(bool cut);
  void LogAudio(const char* call) const;
  void FadeStep(float deltaTime);
  platform::AudioSource& Source() const { return *_audioSource; }

  const platform::Ref<platform::AudioSource> _audioSource;
  Action _callback;
  State _currentState = State::Wait;
  float _baseVolume = 1;
  float _volumeRate = 1;
  float _initialDelay = 0;
  float _currentDelay = 0;
  float _fadeProgress = 0;
  float _fadeDuration = 0;  // 0: no fade
  float _fadeFrom = 0;
  float _fadeTo = 0;
  Action _fadeCallback;
  std::string _channel;
};

}  // namespace OrvoFramework
