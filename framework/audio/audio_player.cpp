/*
 * Drives one audio source through a state machine covering start delay, playback, volume fade and
 * pause. Play() sets up the source and picks the first state, Update() moves it on, and Stop(), a
 * takeover by Play(), the clip's end and a fade to 0 all go through Finish(), which empties the
 * source. Fade() records a range and length that FadeStep() turns into volumes.
 */
#include "framework/audio/audio_player.h"

#include "platform/log/event_log.h"
#include "platform/math/vector.h"
#include "platform/time/time.h"

#include <algorithm>

namespace OrvoFramework {

AudioPlayer::AudioPlayer(platform::AudioSource& audioSource) : _audioSource(audioSource) {
  // Keeps the source from starting by itself while the state still says Wait.
  audioSource.SetPlayOnAwake(false);
}

float AudioPlayer::PlayedTime() const { return Source().time(); }

const platform::AudioClip* AudioPlayer::CurrentClip() const { return Source().clip(); }

std::string AudioPlayer::CurrentAudioName() const {
  const platform::AudioClip* clip = Source().clip();
  return clip ? clip->name() : std::string();
}

void AudioPlayer::Play(platform::AudioClip* audioClip, float baseVolume, float volumeRate, float delay,
                       float pitch, bool isLoop, Action callback) {
  if (_currentState != State::Wait) {
    // Has to be cleared before Finish(), which runs whatever action is still set.
    _callback = nullptr;  // the interrupted playback does not complete
    Finish(true);
  }
  platform::AudioSource& source = Source();
  source.Stop();
  // Set ahead of ChangeVolume(), which multiplies by it: base 0.5 and rate 0.8 give 0.4. The other
  // way round, the previous request's rate would be used.
  _volumeRate = volumeRate;
  ChangeVolume(baseVolume);
  _initialDelay = _currentDelay = delay;
  source.SetPitch(pitch);
  source.SetLoop(isLoop);
  _callback = std::move(callback);
  source.SetClip(audioClip);
  if (audioClip) LogAudio("play");
  if (delay > 0) {
    _currentState = State::Delay;
  } else {
    _currentState = State::Playing;
    source.Play();
  }
}

void AudioPlayer::Update() {
  const float deltaTime = platform::Time::deltaTime();
  switch (_currentState) {
    case State::Playing:
      // Stopped at position 0: a non-looping clip has played to its end (or there is no clip).
      if (!Source().isPlaying() && platform::math::Approximately(Source().time(), 0.0f)) Finish(false);
      break;
    case State::Delay:
      // The clip starts on the frame that uses up the delay: 0.05 s at 0.02 s a frame goes 0.03,
      // 0.01, -0.01 and starts on the third.
      _currentDelay -= deltaTime;
      if (_currentDelay <= 0) {
        Source().Play();
        // A fade requested during the delay begins here. Its first step is taken at once, so the
        // clip does not spend a frame at its unfaded volume.
        if (_fadeDuration > 0) {
          _currentState = State::Fading;
          FadeStep(deltaTime);
        } else {
          _currentState = State::Playing;
        }
      }
      break;
    case State::Fading:
      FadeStep(deltaTime);
      break;
    case State::Wait:
    case State::Pause:
      break;
  }
}

void AudioPlayer::FadeStep(float deltaTime) {
  _fadeProgress += deltaTime;
  // A fade of no length completes at once.
  const float t = _fadeDuration > 0 ? std::min(_fadeProgress / _fadeDuration, 1.0f) : 1.0f;
  // Half a second into a 2 s fade from 1 to 0, t is 0.25 and the factor 0.75; with base 0.8 and
  // rate 0.5 the source gets 0.3.
  Source().SetVolume(((1 - t) * _fadeFrom + t * _fadeTo) * _baseVolume * _volumeRate);
  if (t < 1) return;
  if (_fadeTo > 0) {
    _currentState = State::Playing;
    // The fade is over: a later pause and resume must not run through it (and its action) again.
    _fadeDuration = 0;
  } else {
    Finish(true);
  }
  if (_fadeCallback) {
    Action callback = _fadeCallback;  // the action may start a new fade on this player
    callback();
  }
}

void AudioPlayer::LogAudio(const char* call) const {
  if (_channel.empty()) return;
  const platform::AudioSource& source = Source();
  const platform::AudioClip* clip = source.clip();
  platform::EmitFields("audio", {{"call", call},
                                 {"channel", _channel},
                                 {"clip", clip ? std::string_view(clip->name()) : std::string_view()},
                                 {"loop", source.loop()}});
}

void AudioPlayer::Finish(bool cut) {
  // Tested before the state and clip are cleared below: LogAudio() reads the clip from the source,
  // and stopping an idle player logs nothing.
  if (cut && _currentState != State::Wait && Source().clip()) LogAudio("stop");
  _currentState = State::Wait;
  platform::AudioSource& source = Source();
  source.Stop();
  source.SetClip(nullptr);
  _initialDelay = _currentDelay = 0;
  // Otherwise the next playback's delay or resume, which both test this value, would pick up the
  // old fade.
  _fadeDuration = 0;
  if (_callback) {
    Action callback = _callback;  // the action may start a new playback on this player
    callback();
  }
}

void AudioPlayer::Stop() {
  _callback = nullptr;
  Finish(true);
}

void AudioPlayer::Stop(std::string_view audioName) {
  if (CurrentAudioName() == audioName) Stop();
}

void AudioPlayer::Pause() {
  // During a delay the source has not started yet, so changing the state is enough to halt the
  // countdown.
  if (_currentState == State::Playing || _currentState == State::Fading) Source().Pause();
  _currentState = State::Pause;
}

void AudioPlayer::Pause(std::string_view audioName) {
  if (CurrentAudioName() == audioName) Pause();
}

void AudioPlayer::UnPause() {
  if (_currentState != State::Pause) return;
  if (!Source().clip()) {
    _currentState = State::Wait;
  } else if (_currentDelay > 0) {
    _currentState = State::Delay;
  } else {
    Source().UnPause();
    // A length still set means the pause interrupted a fade, which goes on from the progress it
    // had reached.
    _currentState = _fadeDuration > 0 ? State::Fading : State::Playing;
  }
}

void AudioPlayer::UnPause(std::string_view audioName) {
  if (CurrentAudioName() == audioName) UnPause();
}

void AudioPlayer::Fade(float duration, float from, float to, Action callback) {
  if (_currentState == State::Wait || _currentState == State::Pause) return;
  _fadeProgress = 0;
  _fadeDuration = duration;
  _fadeFrom = from;
  _fadeTo = to;
  _fadeCallback = std::move(callback);
  if (_currentState == State::Playing) {
    // Update() takes the first fade step within this call, so a fade of length 0 completes, action
    // included, before Fade() returns.
    _currentState = State::Fading;
    Update();
  } else if (_currentState == State::Fading) {
    Update();  // the new fade replaces the running one
  }
}

void AudioPlayer::Fade(std::string_view audioName, float duration, float from, float to, Action callback) {
  if (CurrentAudioName() == audioName) Fade(duration, from, to, std::move(callback));
}

void AudioPlayer::ChangeVolume(float baseVolume) {
  _baseVolume = baseVolume;
  Source().SetVolume(_volumeRate * baseVolume);
}

void AudioPlayer::ChangeVolumeRate(float volumeRate) {
  _volumeRate = volumeRate;
  Source().SetVolume(_baseVolume * volumeRate);
}

}  // namespace OrvoFramework
