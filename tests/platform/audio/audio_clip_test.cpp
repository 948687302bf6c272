#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log/log.h"

using namespace platform;

namespace {

// A 16-bit PCM WAV file of `frames` frames, every sample `value`.
std::string Wav16(int channels, int rate, int frames, int16_t value) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t dataBytes = uint32_t(frames * channels * 2);
  std::string out = "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(uint16_t(channels)) +
                    u32(uint32_t(rate)) + u32(uint32_t(rate * channels * 2)) + u16(uint16_t(channels * 2)) +
                    u16(16) + "data" + u32(dataBytes);
  for (int i = 0; i < frames * channels; ++i) out += u16(uint16_t(value));
  return out;
}

// Files in a fresh temporary folder, removed afterwards.
class AudioClipFileTest : public ::testing::Test {
 protected:
  AudioClipFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sodaline-clip-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp dir";
    _dir = pattern;
  }
  ~AudioClipFileTest() override { std::filesystem::remove_all(_dir); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path file = _dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path _dir;
};

TEST_F(AudioClipFileTest, WavIsDecodedIntoTheMixerFormat) {
  auto clip = AudioClip::LoadWav(Write("stereo.wav", Wav16(2, 22050, 11025, 16384)), "stereo");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_NEAR(clip->data()->data[1000], 0.5f, 1e-3f);
}

TEST_F(AudioClipFileTest, UnreadableWavIsNullWithTheFileInTheError) {
  std::vector<std::string> errors;
  Callback<void(LogLevel, std::string_view)> sink = [&](LogLevel level, std::string_view text) {
    if (level == LogLevel::kError) errors.emplace_back(text);
  };
  log::Sinks().Add(sink);
  log::SetStderrEnabled(false);
  const std::string good = Wav16(1, 22050, 100, 0);
  const std::string kBad[] = {"not a wav", good.substr(0, 30), Wav16(1, 22050, 0, 0)};
  for (size_t i = 0; i < std::size(kBad); ++i) {
    SCOPED_TRACE(i);
    errors.clear();
    const auto file = Write("bad" + std::to_string(i) + ".wav", kBad[i]);
    EXPECT_EQ(AudioClip::LoadWav(file, "bad"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos);
  }
  log::Sinks().Remove(sink);
  log::SetStderrEnabled(true);
}

TEST(AudioClipTest, CreateConvertsToTheMixerFormat) {
  // One second of 22.05 kHz stereo is one second at the mixer's rate.
  std::vector<float> samples(2 * 22050, 0.5f);
  auto clip = AudioClip::Create("half", samples, 2, 22050);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), AudioMixer::kSampleRate);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  // The tail is the clip, not the resampler's silence.
  EXPECT_NEAR(clip->data()->data[clip->data()->data.size() - 40], 0.5f, 0.01f);

  log::SetStderrEnabled(false);
  EXPECT_EQ(AudioClip::Create("empty", {}, 1, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("odd", {0, 0, 0}, 2, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("rate", {0, 0}, 1, 0), nullptr);
  log::SetStderrEnabled(true);
}

TEST(AudioClipTest, NameIsTheFileNameWithoutDirectoryOrExtension) {
  const std::pair<const char*, const char*> kCases[] = {
      {"BGM/Battle/battle27", "battle27"}, {"battle27", "battle27"}, {"SE/system20.wav", "system20"},
      {"a.b.c", "a.b"},                    {"", ""},
  };
  for (auto [path, name] : kCases) EXPECT_EQ(ClipNameFromPath(path), name) << path;
}

}  // namespace
