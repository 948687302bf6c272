#include "platform/audio/audio_clip.h"

#include "platform/core/ahead_work.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {
namespace {

// Pushes `length` bytes through an SDL audio stream into float samples with `channels` at
// `rate`; false (and `error`) when SDL refuses.
bool RunStream(SDL_AudioFormat format, int fromChannels, int fromRate, int channels, int rate,
               const void* bytes, size_t length, std::vector<float>& out, std::string& error) {
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(fromChannels), fromRate,
                                               AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  bool ok =
      SDL_AudioStreamPut(stream, bytes, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
    ok = got >= 0;
    if (ok) out.resize(static_cast<size_t>(got) / sizeof(float));
  }
  if (!ok) error = SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

// Converts raw samples of any SDL format, channel count and rate into the mixer's format: float
// at the mixer's rate, mono kept mono, two or more channels as stereo.
std::shared_ptr<const AudioSamples> ToMixerFormat(const SDL_AudioSpec& layout, const void* bytes,
                                                  size_t length, std::string& error) {
  const int channels = layout.channels >= 2 ? 2 : 1;
  auto samples = std::make_shared<AudioSamples>();
  samples->channels = channels;
  // Format and channels first, at the source rate (exact).
  if (!RunStream(layout.format, layout.channels, layout.freq, channels, layout.freq, bytes, length,
                 samples->data, error))
    return nullptr;
  const size_t frames = samples->frames();
  if (frames == 0) {
    error = "no samples";
    return nullptr;
  }
  if (layout.freq != AudioMixer::kSampleRate) {
    // SDL's resampler holds back the tail of its input even when flushed: feed it silence after
    // the clip and cut the result to the clip's length at the new rate.
    std::vector<float> padded = std::move(samples->data);
    padded.resize(
        padded.size() + static_cast<size_t>(channels) * (static_cast<size_t>(layout.freq) / 10 + 4096), 0.0f);
    if (!RunStream(AUDIO_F32SYS, channels, layout.freq, channels, AudioMixer::kSampleRate, padded.data(),
                   padded.size() * sizeof(float), samples->data, error))
      return nullptr;
    const auto wanted = static_cast<size_t>(std::llround(
        static_cast<double>(frames) * AudioMixer::kSampleRate / static_cast<double>(layout.freq)));
    samples->data.resize(std::max<size_t>(wanted, 1) * static_cast<size_t>(channels), 0.0f);
  }
  return samples;
}

// Decodes a WAV file into the mixer's format; null, with why, when it cannot.
std::shared_ptr<const AudioSamples> ReadWav(const std::filesystem::path& file, std::string& error) {
  SDL_AudioSpec layout{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &layout, &bytes, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<const AudioSamples> converted = ToMixerFormat(layout, bytes, length, error);
  SDL_FreeWAV(bytes);
  return converted;
}

// Clips decoded ahead on a worker thread, by file, until a load takes them (DecodeAhead).
AheadWork<std::string, std::shared_ptr<const AudioSamples>>& AheadClips() {
  static AheadWork<std::string, std::shared_ptr<const AudioSamples>> clips(
      1, [](const std::string& file) -> std::optional<std::shared_ptr<const AudioSamples>> {
        std::string error;
        std::shared_ptr<const AudioSamples> samples = ReadWav(file, error);
        SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for threads it made
        if (!samples) return std::nullopt;
        return samples;
      });
  return clips;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::shared_ptr<const AudioSamples> samples)
    : _samples(samples ? std::move(samples) : std::make_shared<const AudioSamples>()) {
  SetName(std::move(name));
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples,
                                             int channels, int frequency) {
  std::string error;
  if (channels < 1 || channels > 8)
    error = "channel count " + std::to_string(channels) + " is not 1 to 8";
  else if (frequency <= 0)
    error = "frequency " + std::to_string(frequency) + " is not positive";
  else if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0)
    error =
        "sample count " + std::to_string(samples.size()) + " is not a positive multiple of the channel count";
  std::shared_ptr<const AudioSamples> converted;
  if (error.empty()) {
    SDL_AudioSpec layout{};
    layout.freq = frequency;
    layout.format = AUDIO_F32SYS;
    layout.channels = static_cast<Uint8>(channels);
    converted = ToMixerFormat(layout, samples.data(), samples.size() * sizeof(float), error);
  }
  if (!converted) {
    log::Error("Cannot make audio clip " + name + ": " + error);
    return nullptr;
  }
  return std::make_unique<AudioClip>(std::move(name), std::move(converted));
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string name) {
  if (std::optional<std::shared_ptr<const AudioSamples>> ahead = AheadClips().Take(file.string()))
    return std::make_unique<AudioClip>(std::move(name), std::move(*ahead));
  std::string error;
  std::shared_ptr<const AudioSamples> converted = ReadWav(file, error);
  if (!converted) {
    log::Error("Cannot read audio clip " + file.string() + ": " + error);
    return nullptr;
  }
  return std::make_unique<AudioClip>(std::move(name), std::move(converted));
}

void AudioClip::DecodeAhead(const std::filesystem::path& file) {
  // As images: a headless run would only take the cores from the game.
  if (Engine::HasCurrent() && Engine::Current().config().headless) return;
  AheadClips().Start(file.string());
}

bool AudioClip::DecodedAhead(const std::filesystem::path& file) { return AheadClips().Ready(file.string()); }

}  // namespace platform
