#include "platform/audio/audio_source.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A mono clip of `seconds` at the mixer's rate.
std::unique_ptr<AudioClip> Tone(float seconds, std::string name = "tone") {
  std::vector<float> samples(static_cast<size_t>(seconds * AudioMixer::kSampleRate), 0.25f);
  return AudioClip::Create(std::move(name), samples, 1, AudioMixer::kSampleRate);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  Engine engine;
  SceneObject& holder = engine.CreateObject("Speaker");
  AudioSource& source = holder.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaybackFollowsTheEngineClockUntilTheClipEnds) {
  auto clip = Tone(0.5f);
  source.SetClip(clip.get());
  source.Play();
  Frames(10);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  Frames(15);  // 0.5 s: the clip has ended by itself
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);

  source.SetLoop(true);
  source.SetPitch(2);
  source.Play();
  Frames(15);  // 0.3 s at double speed: 0.6 s into a 0.5 s loop
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
  auto clip = Tone(1);
  source.SetClip(clip.get());
  source.Play();
  Frames(5);
  source.Pause();
  Frames(20);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
  source.UnPause();
  Frames(5);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  source.SetTime(0.95f);
  Frames(5);
  EXPECT_FALSE(source.isPlaying());  // 0.95 + 0.1 is past the end
  source.Play();
  Frames(5);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  source.SetClip(nullptr);
  source.Play();
  EXPECT_FALSE(source.isPlaying());  // nothing to play
}

TEST_F(AudioSourceTest, ActivationDecidesWhetherItPlays) {
  sltest::LogCapture logs;
  auto clip = Tone(1);

  holder.SetActive(false);
  source.SetClip(clip.get());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"Can not play a disabled audio source", "Speaker"}), 1u)
      << logs.Dump();

  holder.SetActive(true);  // play on awake
  EXPECT_TRUE(source.isPlaying());
  Frames(5);
  holder.SetActive(false);  // deactivation stops it
  holder.SetActive(true);
  Frames(5);
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);  // started again from the beginning

  source.SetPlayOnAwake(false);
  source.SetEnabled(false);
  source.SetEnabled(true);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ClipFreedWhileSoundingKeepsItsSamplesUntilTheVoiceLetsGo) {
  auto clip = Tone(1);
  source.SetClip(clip.get());
  source.Play();
  Frames(5);
  clip.reset();  // the asset is gone; its samples live on in the voice
  EXPECT_EQ(source.clip(), nullptr);
  Frames(5);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  source.Play();  // a new Play takes what the handle holds now: nothing
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
