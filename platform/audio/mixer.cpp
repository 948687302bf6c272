/*
 * Keeps voices in a vector indexed by id and turns them into output frames. Control calls only
 * change a voice's fields; Render acts on them the next time Mix or Advance runs, and moves the
 * position as the clip plays. Ids index the vector directly, so callers must pass ids that
 * AddVoice returned and RemoveVoice has not taken back.
 */
#include "platform/audio/mixer.h"

#include "platform/core/assert.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioMixer::VoiceId AudioMixer::AddVoice() {
  VoiceId id;
  if (!_free.empty()) {
    id = _free.back();
    _free.pop_back();
    _voices[id] = Voice{};
  } else {
    id = static_cast<VoiceId>(_voices.size());
    _voices.emplace_back();
  }
  _voices[id].used = true;
  return id;
}

void AudioMixer::RemoveVoice(VoiceId id) {
  SL_ASSERT(id < _voices.size() && _voices[id].used, "removed a voice that is not in use");
  _voices[id] = Voice{};
  // The slot stays in the vector, so other ids keep their meaning; remove 2, then 5, and the next
  // AddVoice returns 5.
  _free.push_back(id);
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioSamples> clip) {
  Voice& v = _voices[id];
  v.clip = std::move(clip);
  v.state = VoiceState::kStopped;
  v.position = 0;
}

void AudioMixer::SetVolume(VoiceId id, float volume) { _voices[id].volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioMixer::SetPitch(VoiceId id, float pitch) { _voices[id].pitch = std::clamp(pitch, 0.0f, kMaxPitch); }
void AudioMixer::SetLoop(VoiceId id, bool loop) { _voices[id].loop = loop; }
void AudioMixer::SetMute(VoiceId id, bool mute) { _voices[id].mute = mute; }

void AudioMixer::Play(VoiceId id) {
  Voice& v = _voices[id];
  v.position = 0;
  v.state = v.clip && v.clip->frames() > 0 ? VoiceState::kPlaying : VoiceState::kStopped;
}

void AudioMixer::Pause(VoiceId id) {
  Voice& v = _voices[id];
  if (v.state == VoiceState::kPlaying) v.state = VoiceState::kPaused;
}

void AudioMixer::UnPause(VoiceId id) {
  Voice& v = _voices[id];
  if (v.state == VoiceState::kPaused) v.state = VoiceState::kPlaying;
}

void AudioMixer::Stop(VoiceId id) {
  Voice& v = _voices[id];
  v.state = VoiceState::kStopped;
  v.position = 0;
}

// In a clip of 100 frames, frame 250 becomes just under 100, so Render still finds a frame to
// read, number 99.
void AudioMixer::Seek(VoiceId id, double frame) {
  Voice& v = _voices[id];
  const double frames = v.clip ? static_cast<double>(v.clip->frames()) : 0.0;
  // Just short of the end: a position at the end is the end of the clip, reached by playing.
  v.position = frames > 0 ? std::clamp(frame, 0.0, std::nextafter(frames, 0.0)) : 0.0;
}

void AudioMixer::Render(Voice& v, float* out, size_t frames) {
  if (v.state != VoiceState::kPlaying) return;
  const AudioSamples* samples = v.clip.get();
  const size_t n = samples ? samples->frames() : 0;
  if (n == 0) {
    v.state = VoiceState::kStopped;
    v.position = 0;
    return;
  }
  const double end = static_cast<double>(n);
  const float* data = samples->data.data();
  const bool stereo = samples->channels == 2;
  const float gain = v.mute ? 0.0f : v.volume;
  for (size_t i = 0; i < frames; ++i) {
    if (out) {
      // Linear interpolation between the frame under the position and the next one (the first
      // frame again when looping, the last frame held at the end otherwise).
      const size_t i0 = static_cast<size_t>(v.position);
      const size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
      // At position 3.25 of a looping four-frame clip, i0 is 3, i1 is 0 and t is 0.25: three
      // quarters of the last frame plus one quarter of the first.
      const float t = static_cast<float>(v.position - static_cast<double>(i0));
      if (stereo) {
        const float l0 = data[2 * i0], l1 = data[2 * i1], r0 = data[2 * i0 + 1], r1 = data[2 * i1 + 1];
        out[2 * i] += (l0 + (l1 - l0) * t) * gain;
        out[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;
      } else {
        const float a = data[i0], b = data[i1];
        const float x = (a + (b - a) * t) * gain;
        out[2 * i] += x;
        out[2 * i + 1] += x;
      }
    }
    // Pitch is clip frames per output frame; at 0 the voice stays playing on the same spot.
    v.position += v.pitch;
    if (v.position >= end) {
      if (v.loop) {
        // Keeps the overshoot, however many loops it spans: in a two-frame clip, 1.5 plus pitch 3
        // is 4.5, which wraps to 0.5.
        v.position = std::fmod(v.position, end);
      } else {
        v.state = VoiceState::kStopped;
        v.position = 0;
        return;
      }
    }
  }
}

void AudioMixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames * kChannels, 0.0f);
  for (Voice& v : _voices)
    if (v.used) Render(v, out, frames);
  // Clamping waits for the whole sum: 0.8 + 0.7 - 0.9 gives 0.6, while clamping after each voice
  // would give 0.1.
  for (size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Without a buffer Render skips the interpolation but still handles ends and loops frame by frame.
void AudioMixer::Advance(size_t frames) {
  for (Voice& v : _voices)
    if (v.used) Render(v, nullptr, frames);
}

}  // namespace platform
