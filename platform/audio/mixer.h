#pragma once
// The software mixer behind every audio source. A voice plays one clip's samples at a volume and
// a pitch (linear-interpolation resampling), optionally looping; `Mix` sums the playing voices
// into interleaved stereo float frames and clips the sum to [-1, 1].
//
// The mixer takes no lock and knows no device or clock: `AudioOutput` (audio_output.h) owns the
// process's mixer, feeds it to the SDL device or advances it silently, and does the locking.
// `Advance` moves the voices exactly as `Mix` would, so a silent run and an audible one agree on
// every voice's position and on when a clip ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Sample data in the mixer's format: 32-bit float frames at `AudioMixer::kSampleRate`, one
// (mono) or two (left, right) interleaved channels. Shared between a clip and the voices that
// play it, so that unloading the clip cannot pull the samples from under the audio thread.
struct AudioSamples {
  std::vector<float> data;
  int channels = 1;
  size_t frames() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
};

class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;  // frames per second, of clips and of the output
  static constexpr int kChannels = 2;        // output channels, interleaved
  static constexpr float kMaxPitch = 3.0f;   // pitch is kept in [0, kMaxPitch]

  using VoiceId = uint32_t;
  enum class VoiceState : uint8_t { kStopped, kPlaying, kPaused };

  // A new stopped voice without a clip, volume 1, pitch 1, not looping, not muted.
  VoiceId AddVoice();
  void RemoveVoice(VoiceId id);
  size_t voiceCount() const { return _voices.size() - _free.size(); }

  // Replaces the clip (may be null); the voice stops and goes back to the start.
  void SetClip(VoiceId id, std::shared_ptr<const AudioSamples> clip);
  void SetVolume(VoiceId id, float volume);  // clamped to [0, 1]
  void SetPitch(VoiceId id, float pitch);    // clamped to [0, kMaxPitch]
  void SetLoop(VoiceId id, bool loop);
  void SetMute(VoiceId id, bool mute);  // a muted voice moves on but sounds silent

  // From the start of the clip; a voice without a clip (or with an empty one) stays stopped.
  void Play(VoiceId id);
  void Pause(VoiceId id);    // playing -> paused, keeping the position
  void UnPause(VoiceId id);  // paused -> playing
  void Stop(VoiceId id);     // -> stopped at the start
  // Moves to `frame` (clamped into the clip), whatever the state.
  void Seek(VoiceId id, double frame);

  VoiceState state(VoiceId id) const { return _voices[id].state; }
  // Position in clip frames (fractional while pitched); 0 once stopped or at the end of a clip.
  double position(VoiceId id) const { return _voices[id].position; }

  // Renders `frames` output frames (kChannels floats each) into `out`, overwriting it.
  void Mix(float* out, size_t frames);
  // Moves every playing voice on by `frames` output frames without producing sound.
  void Advance(size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioSamples> clip;
    double position = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool used = false;
    VoiceState state = VoiceState::kStopped;
  };
  // Plays `frames` of one voice, adding into `out` when it is not null.
  static void Render(Voice& v, float* out, size_t frames);

  std::vector<Voice> _voices;
  std::vector<VoiceId> _free;
};

}  // namespace platform
