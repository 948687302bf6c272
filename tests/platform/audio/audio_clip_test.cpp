#include "platform/audio/audio_clip.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/template.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;
using sltest::Wav16;

namespace {

class AudioClipFileTest : public ::testing::Test {
 protected:
  AudioClipFileTest() { RegisterAudio(); }
  TempAssets assets;
  LogCapture logs;
};

TEST_F(AudioClipFileTest, WavIsDecodedIntoTheMixerFormat) {
  auto clip = AudioClip::LoadWav(assets.Write("stereo.wav", Wav16(2, 22050, 11025, 16384)), "stereo");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_NEAR(clip->data()->data[1000], 0.5f, 1e-3f);
}

TEST_F(AudioClipFileTest, UnreadableWavIsNullWithTheFileInTheError) {
  const std::string good = Wav16(1, 22050, 100, 0);
  const std::string kBad[] = {"not a wav", good.substr(0, 30), Wav16(1, 22050, 0, 0)};
  for (size_t i = 0; i < std::size(kBad); ++i) {
    SCOPED_TRACE(i);
    logs.lines.clear();
    const auto file = assets.Write("bad" + std::to_string(i) + ".wav", kBad[i]);
    EXPECT_EQ(AudioClip::LoadWav(file, "bad"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::kError, {file.string()}), 1u) << logs.Dump();
  }
}

TEST_F(AudioClipFileTest, ClipsAreResourcesNamedAfterTheirFileAndFieldsOfTemplates) {
  assets.Write("Resources/SE/Jingle/chime.wav", Wav16(1, 44100, 441, 100));
  assets.Write("Resources/Speaker.json", R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "SE/Jingle/chime", "volume": 3, "loop": true, "playOnAwake": false}]})");
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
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
  EXPECT_FALSE(source->isPlaying());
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

  LogCapture logs;
  EXPECT_EQ(AudioClip::Create("empty", {}, 1, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("odd", {0, 0, 0}, 2, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("rate", {0, 0}, 1, 0), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Cannot make audio clip"}), 3u);
}

}  // namespace
