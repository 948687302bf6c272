#pragma once
// Components that let a scene object play a configured clip: when the component starts it plays
// the clip if `_isAutoPlay` is set. `BGMAssistant` plays it as music (and can stop the music when
// its scene is unloaded), `SEAssistant` as a sound effect. `AudioAssistant`, their base, lives in
// the global namespace.

#include "framework/audio/audio_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

#include <memory>

class AudioAssistant : public platform::Component {
 public:
  platform::AudioClip* AudioClip() const { return _audioClip.Get(); }
  void SetAudioClip(platform::AudioClip* audioClip) { _audioClip = audioClip; }
  bool IsAutoPlay() const { return _isAutoPlay; }
  void SetIsAutoPlay(bool isAutoPlay) { _isAutoPlay = isAutoPlay; }
  float VolumeRate() const { return _volumeRate; }
  void SetVolumeRate(float volumeRate) { _volumeRate = volumeRate; }
  float Delay() const { return _delay; }
  void SetDelay(float delay) { _delay = delay; }
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }
  float FadeInDuration() const { return _fadeInDuration; }
  void SetFadeInDuration(float fadeInDuration) { _fadeInDuration = fadeInDuration; }

  void OnStart() override;
  virtual void Play() = 0;
  void VisitFields(platform::FieldVisitor& v) override;

 protected:
  platform::Ref<platform::AudioClip> _audioClip;
  bool _isAutoPlay = false;
  float _volumeRate = 1.0f;
  float _delay = 0.0f;
  float _pitch = 1.0f;
  float _fadeInDuration = 0.0f;
};

namespace OrvoFramework {

class BGMAssistant final : public AudioAssistant {
  SL_COMPONENT(BGMAssistant)

 public:
  float FadeOutDuration() const { return _autoStop->fadeOutDuration; }
  void SetFadeOutDuration(float fadeOutDuration) { _autoStop->fadeOutDuration = fadeOutDuration; }
  bool IsLoop() const { return _isLoop; }
  void SetIsLoop(bool isLoop) { _isLoop = isLoop; }
  bool IsAutoStop() const { return _isAutoStop; }
  void SetIsAutoStop(bool isAutoStop) { _isAutoStop = isAutoStop; }

  // Also, with `_isAutoStop`, arranges for the music to be stopped (or faded out over
  // `_fadeOutDuration`) at the next scene unload.
  void OnStart() override;
  // Plays the clip as music (alongside the current music when it fades in); warns without a clip.
  void Play() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  // What the scene-unload action needs. The assistant is destroyed with its scene before the
  // notification comes, so the action owns this state rather than pointing at the assistant.
  struct AutoStop {
    float fadeOutDuration = 0;
    bool done = false;
  };

  std::shared_ptr<AutoStop> _autoStop = std::make_shared<AutoStop>();  // `_fadeOutDuration` lives here
  bool _isLoop = true;
  bool _isAutoStop = true;
};

class SEAssistant final : public AudioAssistant {
  SL_COMPONENT(SEAssistant)

 public:
  bool IsLoop() const { return _isLoop; }
  void SetIsLoop(bool isLoop) { _isLoop = isLoop; }

  void Play() override;
  // Plays the clip as an effect; without a clip warns and runs `callback` at once.
  void Play(AudioPlayer::Action callback);
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool _isLoop = false;
};

}  // namespace OrvoFramework
