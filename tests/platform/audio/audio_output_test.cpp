#include "platform/audio/audio_output.h"

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A window run (not headless) with the given SDL audio driver; the device is closed afterwards.
class WindowAudioTest : public ::testing::Test {
 protected:
  void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  void TearDown() override {
    AudioOutput::CloseDevice();
    unsetenv("SDL_AUDIODRIVER");
  }

  sltest::LogCapture logs;
  Engine engine{EngineConfig{.headless = false}};
  std::unique_ptr<AudioClip> clip = AudioClip::Create(
      "tone", std::vector<float>(2 * AudioMixer::kSampleRate, 0.1f), 1, AudioMixer::kSampleRate);
  AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
};

TEST_F(WindowAudioTest, WithoutADeviceItWarnsOnceAndPlaysSilentlyByTheClock) {
  UseDriver("no-such-driver");
  source.SetClip(clip.get());
  EXPECT_EQ(AudioOutput::mode(), AudioOutput::Mode::kSilent);  // nothing opened before a sound starts
  source.Play();
  source.Play();
  EXPECT_EQ(AudioOutput::mode(), AudioOutput::Mode::kSilent);
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"No audio device could be opened"}), 1u) << logs.Dump();
  for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
}

TEST_F(WindowAudioTest, TheDeviceThreadPullsTheMix) {
  bool haveDummy = false;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    haveDummy |= std::string(SDL_GetAudioDriver(i)) == "dummy";
  if (!haveDummy) GTEST_SKIP() << "SDL has no dummy audio driver";
  UseDriver("dummy");
  source.SetClip(clip.get());
  source.Play();
  ASSERT_EQ(AudioOutput::mode(), AudioOutput::Mode::kDevice);
  // The position moves without any frame of the engine: the device consumes it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (source.time() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(source.time(), 0.0f);
  EXPECT_TRUE(source.isPlaying());

  AudioOutput::CloseDevice();
  EXPECT_EQ(AudioOutput::mode(), AudioOutput::Mode::kSilent);
  const float at = source.time();
  engine.Frame(0.02f);
  EXPECT_NEAR(source.time(), at + 0.02f, 1e-4f);  // the clock takes over from where the device left it
}

// A loading screen opens the device ahead: nothing sounds and nothing is said until the first
// sound, which starts that device (or, when there is none, says so once and plays by the clock).
TEST_F(WindowAudioTest, ADeviceOpenedAheadStartsWithTheFirstSound) {
  struct Case {
    const char* driver;
    AudioOutput::Mode mode;  // once a sound plays
    size_t warnings;
  };
  const Case cases[] = {{"dummy", AudioOutput::Mode::kDevice, 0},
                        {"no-such-driver", AudioOutput::Mode::kSilent, 1}};
  bool haveDummy = false;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    haveDummy |= std::string(SDL_GetAudioDriver(i)) == "dummy";
  source.SetClip(clip.get());
  for (const Case& c : cases) {
    if (std::string(c.driver) == "dummy" && !haveDummy) continue;
    SCOPED_TRACE(c.driver);
    logs.lines.clear();
    UseDriver(c.driver);
    AudioOutput::OpenDeviceAhead();
    AudioOutput::OpenDeviceAhead();  // once
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    if (c.mode == AudioOutput::Mode::kDevice) {  // opened before any sound asks for it
      while (!SDL_WasInit(SDL_INIT_AUDIO) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
    }
    engine.Frame(0.02f);
    EXPECT_EQ(AudioOutput::mode(), AudioOutput::Mode::kSilent);
    EXPECT_EQ(logs.Count(LogLevel::kWarning), 0u) << logs.Dump();
    source.Play();
    source.Play();
    EXPECT_EQ(AudioOutput::mode(), c.mode);
    EXPECT_EQ(logs.Count(LogLevel::kWarning, {"No audio device could be opened"}), c.warnings) << logs.Dump();
    if (c.mode == AudioOutput::Mode::kDevice)  // the device pulls the mix without a frame
      while (source.time() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    else
      engine.Frame(0.02f);
    EXPECT_GT(source.time(), 0.0f);
    source.Stop();
    AudioOutput::CloseDevice();
  }
}

// A headless run opens nothing ahead, even where a device could be opened: its sounds play by
// the clock.
TEST(HeadlessAudioTest, NothingIsOpenedAhead) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine{EngineConfig{}};
  std::unique_ptr<AudioClip> clip = AudioClip::Create(
      "tone", std::vector<float>(AudioMixer::kSampleRate, 0.1f), 1, AudioMixer::kSampleRate);
  AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  source.SetClip(clip.get());
  AudioOutput::OpenDeviceAhead();
  source.Play();
  EXPECT_EQ(AudioOutput::mode(), AudioOutput::Mode::kSilent);
  AudioOutput::CloseDevice();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
