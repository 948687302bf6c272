#include "tests/framework/audio/audio_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::AudioClip;
using platform::LogLevel;
using Names = std::vector<std::string>;

namespace {

class AudioManagerTest : public sltest::AudioTest {};

std::unique_ptr<AudioClip> MakeClip(const std::string& name, float seconds) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f), 1, 44100);
}

TEST_F(AudioManagerTest, EleventhEffectTakesOverTheFirstPlayerWithoutItsCompletionAction) {
  Start();
  std::vector<std::unique_ptr<AudioClip>> clips;
  Names finished;
  for (int i = 0; i <= 10; ++i) clips.push_back(MakeClip("fx" + std::to_string(i), 0.1f));
  for (int i = 0; i <= 10; ++i)
    se().Play(*clips[i], 1, 0, 1, false, [&finished, i] { finished.push_back("fx" + std::to_string(i)); });
  const Names inTurn = {"fx10", "fx1", "fx2", "fx3", "fx4", "fx5", "fx6", "fx7", "fx8", "fx9"};
  EXPECT_EQ(se().GetCurrentAudioNames(), inTurn);
  EXPECT_TRUE(finished.empty());
  Frames(10);                   // every clip has ended by itself
  EXPECT_EQ(finished, inTurn);  // fx0 was cut: its action never runs
  EXPECT_FALSE(se().IsPlaying());
}

TEST_F(AudioManagerTest, RepeatedEffectIsDroppedOrQuieterByTheAgeOfTheSoundingOne) {
  struct Case {
    const char* name;
    int framesApart;  // of 0.02 s
    float volumeRate;
    float expected;  // volume of the second request; 0 = dropped
    bool adjust = true;
  };
  const Case kCases[] = {
      {"same frame", 0, 1, 0},        {"0.02 s", 1, 1, 0},
      {"0.04 s", 2, 1, 0.8f},         {"0.08 s", 4, 1, 0.9f},
      {"0.1 s", 5, 1, 0.9f},          {"0.12 s", 6, 1, 1},
      {"rate scales", 2, 0.5f, 0.4f}, {"switched off", 0, 1, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Settings(std::string(R"({"_shouldAdjustSEVolumeRate": )") + (c.adjust ? "true" : "false") + "}");
    Start();
    se().Play("SE/Jingle/chime");
    Frames(c.framesApart);
    se().Play("SE/Jingle/chime", c.volumeRate);
    const size_t sounding = c.expected > 0 ? 2 : 1;
    EXPECT_EQ(se().GetCurrentAudioNames().size(), sounding);
    if (c.expected > 0) {
      EXPECT_NEAR(Volume(se(), 1), c.expected, 1e-5f);
    }
  }
}

TEST_F(AudioManagerTest, DampingFactorsOfSeveralRecentCopiesMultiplyAndDelaysCount) {
  Start();
  se().Play("SE/Jingle/chime");
  Frames(2);
  se().Play("SE/Jingle/chime");  // 0.8
  Frames(2);
  se().Play("SE/Jingle/chime");  // 0.9 for the first (0.08 s), 0.8 for the second (0.04 s)
  EXPECT_NEAR(Volume(se(), 2), 0.72f, 1e-5f);

  se().Stop();
  se().Play("SE/Jingle/chime", 1, /*delay=*/1.0f);
  Frames(2);
  se().Play("SE/Jingle/chime");  // the delayed one has waited 0.04 s of its delay
  EXPECT_NEAR(Volume(se(), 4), 0.8f, 1e-5f);

  int completions = 0;
  se().Play("SE/pop", 0, 0, 1, false, [&] { ++completions; });  // rate 0: never plays
  Frames(10);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(se().GetCurrentAudioNames(), (Names{"chime", "chime"}));
}

TEST_F(AudioManagerTest, OnlyAPlaybackThatEndsByItselfRunsItsCompletionAction) {
  Start();
  int completions = 0;
  auto done = [&] { ++completions; };
  se().Play("SE/pop", 1, 0, 1, false, done);
  Frames(10);
  EXPECT_EQ(completions, 1);

  se().Play("SE/pop", 1, 0, 1, false, done);
  Frames(2);
  se().Stop("SE/pop");
  se().Play("SE/pop", 1, 0, 1, /*isLoop=*/true, done);
  Frames(20);  // a loop never ends by itself
  EXPECT_TRUE(se().IsPlaying());
  se().Stop();
  Frames(10);
  EXPECT_EQ(completions, 1);

  se().Play("SE/Jingle/chime", 1, 0, 1, false, done);
  se().FadeOut("chime", 0.1f);  // a fade to 0 ends the playback as finished
  Frames(6);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(se().IsPlaying());
}

// The event log sees every start and every playback cut short (stopped, taken over, faded out),
// on the manager's channel; a clip that plays to its end writes nothing more.
TEST_F(AudioManagerTest, StartsAndCutsAreLoggedOnTheManagersChannel) {
  Start();
  sltest::EventCapture capture;
  auto audio = [&] {
    std::vector<std::string> seen;
    for (const auto& e : capture.events)
      if (e.type == "audio")
        seen.push_back(e.fields.at("call").get<std::string>() + " " +
                       e.fields.at("channel").get<std::string>() + " " +
                       e.fields.at("clip").get<std::string>());
    capture.events.clear();
    return seen;
  };
  se().Play("SE/pop");
  Frames(10);  // ends by itself
  EXPECT_EQ(audio(), (Names{"play sound pop"}));

  bgm().Play("BGM/theme");
  bgm().Play("BGM/Battle/fight");  // stops the theme first
  EXPECT_EQ(audio(), (Names{"play music theme", "stop music theme", "play music fight"}));

  bgm().FadeOut(0.1f);
  Frames(8);
  EXPECT_EQ(audio(), (Names{"stop music fight"}));

  se().Play("SE/Jingle/chime", 1, 0, 1, /*isLoop=*/true);
  EXPECT_TRUE(capture.events.at(0).fields.at("loop").get<bool>());
  se().Stop();
  se().Stop();              // nothing left to stop
  se().Play("SE/missing");  // no clip: nothing starts
  EXPECT_EQ(audio(), (Names{"play sound chime", "stop sound chime"}));
}

TEST_F(AudioManagerTest, MusicStopsTheCurrentMusicUnlessDuplicatesAreAllowed) {
  Start();
  bgm().Play("BGM/theme");
  bgm().Play("BGM/Battle/fight");
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight"}));
  bgm().Play("BGM/theme", 1, 0, 1, true, /*allowsDuplicate=*/true);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight", "theme"}));
  Frames(60);  // music loops by default
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight", "theme"}));
  bgm().Stop("BGM/Battle/fight");  // a path and a name address the same players
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
}

TEST_F(AudioManagerTest, PauseAlsoMovesIdlePlayersUntilUnPause) {
  Start();
  bgm().Play("BGM/theme");
  Frames(5);
  bgm().Pause();
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme", "", ""}));
  Frames(10);
  EXPECT_NEAR(Sources(bgm())[0]->time(), 0.1f, 1e-4f);
  bgm().UnPause();
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
  Frames(5);
  EXPECT_NEAR(Sources(bgm())[0]->time(), 0.2f, 1e-4f);
}

TEST_F(AudioManagerTest, FadeOfAllPlayersRunsItsActionOncePerCompletedPlayer) {
  Start();
  bgm().Play("BGM/theme");
  bgm().Play("BGM/Battle/fight", 0.5f, 0, 1, true, true);
  int calls = 0;
  bgm().FadeOut(0.2f, [&] { ++calls; });
  Frames(5);
  EXPECT_NEAR(Volume(bgm(), 0), 0.5f, 1e-4f);   // half way, base 1 x rate 1
  EXPECT_NEAR(Volume(bgm(), 1), 0.25f, 1e-4f);  // rate 0.5
  Frames(6);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(bgm().IsPlaying());

  bgm().Play("BGM/theme");
  bgm().Play("BGM/Battle/fight", 1, 0, 1, true, true);
  calls = 0;
  bgm().FadeOut(0.2f, [&] {
    ++calls;
    bgm().Stop();  // the first player's action ends the other before its turn
  });
  Frames(11);
  EXPECT_EQ(calls, 1);
}

TEST_F(AudioManagerTest, BaseVolumeChangedDuringAFadeIsOverriddenByTheNextStep) {
  Start();
  bgm().Play("BGM/theme");
  bgm().FadeIn(0.2f);
  Frames(5);
  EXPECT_NEAR(Volume(bgm(), 0), 0.5f, 1e-4f);
  bgm().ChangeBaseVolume(0.8f);
  EXPECT_NEAR(Volume(bgm(), 0), 0.8f, 1e-4f);  // without the fade factor
  Frames(1);
  EXPECT_NEAR(Volume(bgm(), 0), 0.6f * 0.8f, 1e-4f);
}

TEST_F(AudioManagerTest, FadeDuringADelayStartsWhenTheDelayEndsAndPauseFreezesTheDelay) {
  Start();
  platform::AudioSource& source = *Sources(bgm())[0];
  bgm().Play("BGM/theme", 1, /*delay=*/0.1f);
  bgm().FadeIn("BGM/theme", 0.2f);
  Frames(2);
  bgm().Pause();
  Frames(20);  // the countdown stands still
  bgm().UnPause();
  Frames(2);
  EXPECT_FALSE(source.isPlaying());  // 0.08 s of the 0.1 s delay
  Frames(4);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(Volume(bgm(), 0), 0.1f);  // fading in from 0, begun when the delay ended
  EXPECT_LT(Volume(bgm(), 0), 0.5f);
  Frames(12);
  EXPECT_FLOAT_EQ(Volume(bgm(), 0), 1.0f);
}

TEST_F(AudioManagerTest, CompletedFadeInIsNotRunAgainByPauseAndResume) {
  Start();
  bgm().Play("BGM/theme");
  int calls = 0;
  bgm().FadeIn(0.04f, [&] { ++calls; });
  Frames(4);
  EXPECT_EQ(calls, 1);
  bgm().Pause();
  bgm().UnPause();
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Volume(bgm(), 0), 1.0f);
}

TEST_F(AudioManagerTest, MissingClipIsReportedAndItsPlayerFinishesAfterTheDelay) {
  struct Case {
    const char* cache;
    int errorsForTwoRequests;  // a Used cache keeps the miss
  };
  for (const Case c : {Case{"0", 2}, Case{"1", 2}, Case{"2", 1}}) {
    SCOPED_TRACE(std::string("cache type ") + c.cache);
    logs.lines.clear();
    Settings(std::string(R"({"_seCacheType": )") + c.cache + "}");
    Start();
    int completions = 0;
    se().Play("SE/none", 1, /*delay=*/0.1f, 1, false, [&] { ++completions; });
    EXPECT_EQ(se().GetCurrentAudioNames(), (Names{""}));  // it still takes a player
    Frames(3);
    EXPECT_EQ(completions, 0);
    Frames(4);
    EXPECT_EQ(completions, 1);
    se().Play("SE/none");
    EXPECT_EQ(logs.Count(LogLevel::kError, {"SE/none not found"}), size_t(c.errorsForTwoRequests))
        << logs.Dump();
  }
  bgm().Play(static_cast<AudioClip*>(nullptr));  // the music clip form accepts no clip too
  EXPECT_TRUE(bgm().IsPlaying());
  Frames(1);
  EXPECT_FALSE(bgm().IsPlaying());
}

TEST_F(AudioManagerTest, UsedCacheWithReleaseForgetsItsClipsAtEachSceneUnload) {
  Settings(R"({"_seCacheType": 2, "_isReleaseSECache": true})");
  platform::Engine& e = Start();
  e.settings().scenes = {"A", "B"};
  e.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
  se().Play("SE/none");
  se().Play("SE/none");
  EXPECT_EQ(logs.Count(LogLevel::kError, {"SE/none not found"}), 1u);
  e.LoadScene(1);
  se().Play("SE/none");
  EXPECT_EQ(logs.Count(LogLevel::kError, {"SE/none not found"}), 2u);
}

}  // namespace
