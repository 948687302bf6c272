#pragma once
// A component that plays one clip at a time through the process's mixer (audio_output.h).
//
// Settings (clip, volume, pitch, loop, mute, play-on-activate) are kept here and mirrored into
// the source's mixer voice; the playback state (playing, paused, position) lives in the voice,
// because in a window run SDL's audio thread moves it. Rules:
//   - `Play` starts the clip from its beginning; without a clip nothing plays.
//   - A non-looping clip that reaches its end stops by itself: `isPlaying` turns false and
//     `time` goes back to 0 (a paused source keeps its position).
//   - Setting another clip stops the source.
//   - Deactivating the source (or its object) stops it; activating it plays the clip again
//     when `playOnAwake` is set.
//   - `Play` on an inactive source is refused with a warning.

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/scene/component.h"

namespace platform {

class AudioSource : public Component {
  SL_COMPONENT(AudioSource)

 public:
  AudioSource() = default;
  ~AudioSource() override;

  AudioClip* clip() const { return _clip.Get(); }
  void SetClip(AudioClip* clip);
  float volume() const { return _volume; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return _pitch; }
  void SetPitch(float pitch);  // playback speed factor, clamped to [0, AudioMixer::kMaxPitch]
  bool loop() const { return _loop; }
  void SetLoop(bool loop);
  bool mute() const { return _mute; }
  void SetMute(bool mute);
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }

  void Play();
  void Pause();    // keeps the position
  void UnPause();  // resumes a paused source
  void Stop();     // back to the start
  bool isPlaying() const;
  // Playback position in seconds; SetTime moves it (clamped into the clip).
  float time() const;
  void SetTime(float seconds);

  void VisitFields(FieldVisitor& v) override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  // The voice, made on first use with every setting pushed into it.
  AudioMixer::VoiceId Voice(AudioMixer& mixer) const;

  Ref<AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _mute = false;
  bool _playOnAwake = true;
  mutable bool _hasVoice = false;
  mutable AudioMixer::VoiceId _voice = 0;
};

}  // namespace platform
