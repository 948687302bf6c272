/*
 * Checks how audio clips come into being: from WAV files, from decodes started ahead of the load,
 * through the resource system and from raw samples. Wav16 builds small WAV files in memory and
 * TempAssets puts them on disk, so a test can delete or damage a file between two steps. A decode
 * started ahead runs apart from the caller, so the test polls for its end before it goes on.
 * Failures come back as null, with the reason read from the captured log.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/wav.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;
using sltest::Wav16;

namespace {

class AudioClipFileTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so assets and captured logs are not shared between
  // tests, while RegisterAudio is called again each time.
  AudioClipFileTest() { RegisterAudio(); }
  TempAssets assets;
  LogCapture logs;
};

TEST_F(AudioClipFileTest, WavIsDecodedIntoTheMixerFormat) {
  // 11025 frames at 22050 Hz last 0.5 s, and the 16-bit value 16384 is half of full scale, 16384 /
  // 32768 = 0.5.
  auto clip = AudioClip::LoadWav(assets.Write("stereo.wav", Wav16(2, 22050, 11025, 16384)), "stereo");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  // Samples are interleaved, so in this stereo clip index 1000 is the left sample of frame 500.
  EXPECT_NEAR(clip->data()->data[1000], 0.5f, 1e-3f);
}

TEST_F(AudioClipFileTest, UnreadableWavIsNullWithTheFileInTheError) {
  const std::string good = Wav16(1, 22050, 100, 0);
  // Three ways to fail: no WAV at all, a file cut off after 30 bytes, and a well-formed file that
  // holds zero frames.
  const std::string kBad[] = {"not a wav", good.substr(0, 30), Wav16(1, 22050, 0, 0)};
  for (size_t i = 0; i < std::size(kBad); ++i) {
    SCOPED_TRACE(i);
    // The capture lives as long as the test, so it is emptied for each file; otherwise the count
    // of one error would include those of earlier files.
    logs.lines.clear();
    const auto file = assets.Write("bad" + std::to_string(i) + ".wav", kBad[i]);
    EXPECT_EQ(AudioClip::LoadWav(file, "bad"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::kError, {file.string()}), 1u) << logs.Dump();
  }
}

// A clip decoded ahead is the one the load takes: the same samples as a load that decodes the
// file itself, even once the file is gone. A file that cannot be decoded leaves no result, and
// its load says why; a headless engine decodes nothing ahead.
TEST_F(AudioClipFileTest, ClipsDecodedAheadAreTakenByTheirLoad) {
  const std::string wav = Wav16(2, 22050, 11025, 16384);
  const auto direct = AudioClip::LoadWav(assets.Write("direct.wav", wav), "direct");
  ASSERT_NE(direct, nullptr);
  const auto WaitFor = [](const std::filesystem::path& file) {
    // Sleeps 1 ms for up to 5000 rounds, so a decode that does not finish fails the test after
    // some five seconds instead of hanging it.
    for (int i = 0; i < 5000 && !AudioClip::DecodedAhead(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return AudioClip::DecodedAhead(file);
  };

  const auto ahead = assets.Write("ahead.wav", wav);
  AudioClip::DecodeAhead(ahead);
  AudioClip::DecodeAhead(ahead);  // once
  ASSERT_TRUE(WaitFor(ahead));
  // With the file gone, the load below can succeed only with the samples decoded ahead.
  std::filesystem::remove(ahead);
  auto clip = AudioClip::LoadWav(ahead, "ahead");
  ASSERT_NE(clip, nullptr) << logs.Dump();
  EXPECT_EQ(clip->name(), "ahead");
  EXPECT_EQ(clip->data()->data, direct->data()->data);
  EXPECT_EQ(AudioClip::LoadWav(ahead, "again"), nullptr) << "taken once; the next load reads the file";

  const auto bad = assets.Write("bad.wav", "not a wav");
  AudioClip::DecodeAhead(bad);
  // DecodedAhead turns true for a failed decode too: it tells that the attempt is over, not that
  // there are samples.
  ASSERT_TRUE(WaitFor(bad));
  // Emptied after the wait, so the single error counted below is the one from the load.
  logs.lines.clear();
  EXPECT_EQ(AudioClip::LoadWav(bad, "bad"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::kError, {bad.string()}), 1u) << logs.Dump();

  Engine headless(EngineConfig{.assetsDir = assets.dir()});
  // A new file name, so no result from the steps above can serve this load.
  const auto later = assets.Write("later.wav", wav);
  AudioClip::DecodeAhead(later);
  std::filesystem::remove(later);
  EXPECT_EQ(AudioClip::LoadWav(later, "later"), nullptr) << "nothing was decoded ahead";
}

TEST_F(AudioClipFileTest, ClipsAreResourcesNamedAfterTheirFileAndFieldsOfTemplates) {
  assets.Write("Resources/SE/Jingle/chime.wav", Wav16(1, 44100, 441, 100));
  assets.Write("Resources/Speaker.json", R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "SE/Jingle/chime", "volume": 3, "loop": true, "playOnAwake": false}]})");
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
  // The resource path is relative to Resources and has no extension, while the clip's name is its
  // last segment alone.
  AudioClip* clip = Resources::Load<AudioClip>("SE/Jingle/chime");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "chime");
  EXPECT_EQ(clip->resourcePath(), "SE/Jingle/chime");

  Template* speaker = Resources::Load<Template>("Speaker");
  ASSERT_NE(speaker, nullptr);
  SceneObject& o = Instantiate(*speaker);
  auto* source = o.GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr) << logs.Dump();
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip()->name(), "chime");
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // kept in range
  EXPECT_TRUE(source->loop());
  // The template turns playOnAwake off, so instantiating it must leave the source silent although
  // it has a clip.
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioClipTest, CreateConvertsToTheMixerFormat) {
  // One second of 22.05 kHz stereo is one second at the mixer's rate.
  std::vector<float> samples(2 * 22050, 0.5f);
  // The array counts samples, not frames: 2 * 22050 values in two channels are 22050 frames, which
  // is one second.
  auto clip = AudioClip::Create("half", samples, 2, 22050);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), AudioMixer::kSampleRate);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  // The tail is the clip, not the resampler's silence.
  EXPECT_NEAR(clip->data()->data[clip->data()->data.size() - 40], 0.5f, 0.01f);

  LogCapture logs;
  EXPECT_EQ(AudioClip::Create("empty", {}, 1, 22050), nullptr);
  // Three samples do not divide into stereo frames. The calls around this one fail for having no
  // samples and for a rate of zero.
  EXPECT_EQ(AudioClip::Create("odd", {0, 0, 0}, 2, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("rate", {0, 0}, 1, 0), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Cannot make audio clip"}), 3u);
}

}  // namespace
