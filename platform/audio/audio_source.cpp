/*
 * Carries a component's settings and playback commands to one voice of the shared mixer. The
 * setters store the value first, then take the output lock and push it into the voice. Whichever
 * call first needs a voice makes one with the settings stored so far, so setters may come in any
 * order before Play. Queries on a source without a voice answer as stopped and make none.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_output.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace platform {
namespace {
std::shared_ptr<const AudioSamples> SamplesOf(AudioClip* clip) { return clip ? clip->data() : nullptr; }
}  // namespace

AudioSource::~AudioSource() {
  if (!_hasVoice) return;
  // The audio thread may be rendering this voice, so it is removed only under the lock.
  auto mixer = AudioOutput::Lock();
  mixer->RemoveVoice(_voice);
}

// Call with the output guard held: AddVoice may grow the vector that the audio thread walks.
AudioMixer::VoiceId AudioSource::Voice(AudioMixer& mixer) const {
  if (!_hasVoice) {
    _voice = mixer.AddVoice();
    _hasVoice = true;
    mixer.SetClip(_voice, SamplesOf(_clip.Get()));
    mixer.SetVolume(_voice, _volume);
    mixer.SetPitch(_voice, _pitch);
    mixer.SetLoop(_voice, _loop);
    mixer.SetMute(_voice, _mute);
  }
  return _voice;
}

void AudioSource::SetClip(AudioClip* clip) {
  _clip = clip;
  auto mixer = AudioOutput::Lock();
  mixer->SetClip(Voice(*mixer), SamplesOf(clip));
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  auto mixer = AudioOutput::Lock();
  mixer->SetVolume(Voice(*mixer), _volume);
}

void AudioSource::SetPitch(float pitch) {
  _pitch = std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
  auto mixer = AudioOutput::Lock();
  mixer->SetPitch(Voice(*mixer), _pitch);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  auto mixer = AudioOutput::Lock();
  mixer->SetLoop(Voice(*mixer), loop);
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  auto mixer = AudioOutput::Lock();
  mixer->SetMute(Voice(*mixer), mute);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::Warning("Can not play a disabled audio source (" + sceneObject().name() + ")");
    return;
  }
  // Without a clip no sound starts, so the audio device is not opened for it.
  auto mixer = AudioOutput::Lock(/*startsSound=*/_clip.Get() != nullptr);
  const AudioMixer::VoiceId id = Voice(*mixer);
  // The clip asset may have been unloaded and loaded again since it was set: use what the
  // handle holds now.
  mixer->SetClip(id, SamplesOf(_clip.Get()));
  mixer->Play(id);
}

void AudioSource::Pause() {
  auto mixer = AudioOutput::Lock();
  mixer->Pause(Voice(*mixer));
}

void AudioSource::UnPause() {
  auto mixer = AudioOutput::Lock();
  mixer->UnPause(Voice(*mixer));
}

void AudioSource::Stop() {
  if (!_hasVoice) return;
  auto mixer = AudioOutput::Lock();
  mixer->Stop(_voice);
}

bool AudioSource::isPlaying() const {
  if (!_hasVoice) return false;
  auto mixer = AudioOutput::Lock();
  return mixer->state(_voice) == AudioMixer::VoiceState::kPlaying;
}

float AudioSource::time() const {
  if (!_hasVoice) return 0;
  auto mixer = AudioOutput::Lock();
  // Clips are already at the mixer's rate, so position 66150 is 1.5 seconds whatever rate the file
  // had.
  return static_cast<float>(mixer->position(_voice) / AudioMixer::kSampleRate);
}

void AudioSource::SetTime(float seconds) {
  auto mixer = AudioOutput::Lock();
  mixer->Seek(Voice(*mixer), static_cast<double>(seconds) * AudioMixer::kSampleRate);
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v("clip", _clip);
  v("volume", _volume);
  v("pitch", _pitch);
  v("loop", _loop);
  v("mute", _mute);
  v("playOnAwake", _playOnAwake);
  // A reader may have written the fields directly: keep them in range and in the voice.
  _volume = std::clamp(_volume, 0.0f, 1.0f);
  _pitch = std::clamp(_pitch, 0.0f, AudioMixer::kMaxPitch);
  // The clip is left out because the mixer's SetClip would stop and rewind the voice; the next
  // Play hands it over. Without a voice yet, Voice() pushes everything when it makes one.
  if (_hasVoice) {
    auto mixer = AudioOutput::Lock();
    mixer->SetVolume(_voice, _volume);
    mixer->SetPitch(_voice, _pitch);
    mixer->SetLoop(_voice, _loop);
    mixer->SetMute(_voice, _mute);
  }
}

void AudioSource::OnActivate() {
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

}  // namespace platform
