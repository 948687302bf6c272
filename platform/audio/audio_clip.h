#pragma once
// A sound: samples in the mixer's format (mixer.h), loaded from a ".wav" resource or made in
// code. The clip's name is its file name without directory and extension ("BGM/fantasy14" ->
// "fantasy14"), the name the audio manager addresses players by.

#include "platform/audio/mixer.h"
#include "platform/res/asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip : public Asset {
 public:
  AudioClip(std::string name, std::shared_ptr<const AudioSamples> samples);

  // A clip from interleaved float samples (`channels` of them per frame) at `frequency` frames
  // per second, converted to the mixer's format. Null (logged) for an empty or malformed input.
  static std::unique_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int channels,
                                           int frequency);
  // Decodes a WAV file (every encoding SDL_LoadWAV reads) into the mixer's format. Null, with
  // the file and the reason logged as an error, when it cannot.
  static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string name);
  // Starts decoding a WAV file as LoadWav would, on a worker thread; a later LoadWav of that file
  // takes the result instead of decoding it again (waiting for it if it is under way), so that
  // the frame that starts a clip does not decode it. Headless engines decode nothing ahead.
  // DecodedAhead: a LoadWav now would not wait (the result is there, or none was started).
  static void DecodeAhead(const std::filesystem::path& file);
  static bool DecodedAhead(const std::filesystem::path& file);

  int samples() const { return static_cast<int>(_samples->frames()); }  // frames
  int channels() const { return _samples->channels; }
  int frequency() const { return AudioMixer::kSampleRate; }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency()); }  // seconds
  const std::shared_ptr<const AudioSamples>& data() const { return _samples; }

 private:
  std::shared_ptr<const AudioSamples> _samples;
};

}  // namespace platform
