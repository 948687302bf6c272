/*
 * Checks the ways of changing from one piece of music to another: fade-out, fade-in, one after the
 * other, and both at once. Each test starts a switch, advances a few 0.02 s frames and looks at
 * which clips sound, how loud they are and whether the action has run. The fixture's three music
 * players matter, since overlapping music needs a free one.
 */
#include "framework/audio/bgm_switcher.h"

#include "tests/framework/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::LogLevel;
using Names = std::vector<std::string>;

namespace {

class BGMSwitcherTest : public sltest::AudioTest {
 protected:
  BGMSwitcherTest() { Start(); }
  int calls = 0;
  BGMSwitcher::Action counted = [this] { ++calls; };
};

TEST_F(BGMSwitcherTest, FadeOutPlaysTheNextMusicOnceTheCurrentOneHasFaded) {
  BGMSwitcher::FadeOut("BGM/theme", 0.1f, 1, 0, 1, true, counted);  // nothing to fade: at once
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
  Frames(10);
  EXPECT_EQ(calls, 0);  // and without the action

  BGMSwitcher::FadeOut("BGM/Battle/fight", 0.1f, 0.5f, 0, 1, true, counted);
  // 0.06 s is still within the 0.1 s fade-out; three more frames make 0.12 s, so the next music
  // has taken over.
  Frames(3);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
  Frames(3);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight"}));
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Volume(bgm(), 1), 0.5f);
}

TEST_F(BGMSwitcherTest, FadeInReplacesTheMusicAndRaisesItsVolume) {
  bgm().Play("BGM/theme");
  Frames(1);
  BGMSwitcher::FadeIn("BGM/Battle/fight", 0.1f, 0.5f, 0, 1, true, counted);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight"}));
  EXPECT_NEAR(Volume(bgm(), 1), 0.2f * 0.5f, 1e-4f);  // the first step of 0.02 s ran at once
  Frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Volume(bgm(), 1), 0.5f);
}

TEST_F(BGMSwitcherTest, FadeOutAndFadeInRunsOneAfterTheOther) {
  bgm().Play("BGM/theme");
  Frames(1);
  BGMSwitcher::FadeOutAndFadeIn("BGM/Battle/fight", 0.1f, 0.2f, 1, 0, 1, true, counted);
  Frames(5);  // the fade-out has ended, the fade-in begun
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight"}));
  EXPECT_LT(Volume(bgm(), 1), 0.5f);
  // Another 0.2 s covers the whole fade-in.
  Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Volume(bgm(), 1), 1.0f);

  bgm().Stop();
  BGMSwitcher::FadeOutAndFadeIn("BGM/theme", 0.1f, 0.1f, 1, 0, 1, true, counted);  // nothing to fade out
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
}

TEST_F(BGMSwitcherTest, CrossFadeOverlapsOldAndNewAndWarnsWhenPlayersRunShort) {
  bgm().Play("BGM/theme");
  Frames(1);
  BGMSwitcher::CrossFade("BGM/Battle/fight", 0.2f, 1, 0, 1, true, counted);
  // 0.08 s is short of the midpoint of the 0.2 s fade, so the old music is still the louder one.
  Frames(4);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme", "fight"}));
  EXPECT_GT(Volume(bgm(), 0), Volume(bgm(), 1));
  Frames(6);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"fight"}));
  EXPECT_EQ(calls, 1);  // the fade-in's action; the fade-outs have none
  EXPECT_EQ(logs.Count(LogLevel::kWarning), 0u);

  // The last argument allows duplicates; without it each Play would stop the music already
  // sounding.
  bgm().Play("BGM/theme", 1, 0, 1, true, true);
  bgm().Play("BGM/theme", 1, 0, 1, true, true);  // all three players sound
  // No player is free, so the longest-sounding one is reused. That is player 1, which already held
  // "fight", and the new "fight" therefore appears between the two themes.
  BGMSwitcher::CrossFade("BGM/Battle/fight", 0.2f);
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"クロスフェードするにはAudio Player Numが足りません"}), 1u)
      << logs.Dump();
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme", "fight", "theme"}));  // the oldest was taken over
}

}  // namespace
