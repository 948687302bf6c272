/*
 * Checks the components that play a clip on behalf of a scene object: when they start it, how they
 * fade it, and what a scene unload does to it. Each test attaches assistants to new objects,
 * advances the engine in 0.02 s frames and reads the result from the music or effect manager.
 * Expected volumes are a base of 1 times the assistant's rate, and the clip lengths come from the
 * fixture.
 */
#include "framework/audio/audio_assistant.h"

#include "framework/res/res_manager.h"
#include "platform/scene/template.h"
#include "tests/framework/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::AudioClip;
using platform::LogLevel;
using Names = std::vector<std::string>;

namespace {

class AudioAssistantTest : public sltest::AudioTest {
 protected:
  AudioAssistantTest() {
    // The base fixture has already written the settings and clips by now, so the engine can start
    // over them.
    platform::Engine& e = Start();
    e.settings().scenes = {"A", "B"};
    // A loader that only reports success lets the tests change scenes without any scene content.
    e.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
  }
  AudioClip* Load(std::string_view path) { return ResManager::OrvoInstance()->Load<AudioClip>(path); }
  template <class T>
  T& Assistant(const char* object, const char* clip) {
    // Auto-play acts in the next frame, not here, so a test can still change fades, rate or
    // auto-play on the returned component.
    T& a = engine->CreateObject(object).AddComponent<T>();
    if (clip) a.SetAudioClip(Load(clip));
    a.SetIsAutoPlay(true);
    return a;
  }
};

TEST_F(AudioAssistantTest, BGMAssistantPlaysItsClipWhenItStartsAndFadesInBesideTheCurrentMusic) {
  Assistant<BGMAssistant>("Menu", "BGM/theme");
  EXPECT_FALSE(bgm().IsPlaying());
  Frames(1);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));

  auto& fading = Assistant<BGMAssistant>("Battle", "BGM/Battle/fight");
  fading.SetFadeInDuration(0.2f);
  fading.SetVolumeRate(0.5f);
  Frames(1);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme", "fight"}));  // duplicates allowed while fading in
  // Ten more frames add 0.2 s, the whole fade-in, so the second player has reached its rate.
  Frames(10);
  EXPECT_FLOAT_EQ(Volume(bgm(), 1), 0.5f);

  engine->CreateObject("Quiet").AddComponent<BGMAssistant>().SetAudioClip(Load("BGM/theme"));  // no auto-play
  // Auto-play without a clip gives one warning naming the object and leaves the sounding music
  // alone.
  Assistant<BGMAssistant>("Empty", nullptr);
  Frames(1);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme", "fight"}));
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"EmptyのBGMAssistantにAudioClipが設定されていません"}), 1u)
      << logs.Dump();
}

TEST_F(AudioAssistantTest, BGMAssistantEndsTheMusicAtTheFirstSceneUnloadOnly) {
  Assistant<BGMAssistant>("Menu", "BGM/theme");
  Frames(1);
  engine->LoadScene(1);  // the assistant goes with its scene; the music stops after it
  EXPECT_FALSE(bgm().IsPlaying());
  // Started directly on the manager, so no assistant is left to stop it at the next unload.
  bgm().Play("BGM/theme");
  engine->LoadScene(0);
  EXPECT_TRUE(bgm().IsPlaying());

  auto& fading = Assistant<BGMAssistant>("Battle", "BGM/Battle/fight");
  fading.SetFadeOutDuration(0.1f);
  auto& keeps = Assistant<BGMAssistant>("Keeps", nullptr);
  keeps.SetIsAutoPlay(false);
  keeps.SetIsAutoStop(false);
  // Both assistants must have started before their scene is unloaded.
  Frames(1);
  engine->LoadScene(1);
  EXPECT_TRUE(bgm().IsPlaying());  // fading out
  // Six frames are 0.12 s, just past the 0.1 s fade-out.
  Frames(6);
  EXPECT_FALSE(bgm().IsPlaying());
}

TEST_F(AudioAssistantTest, SEAssistantPlaysAnEffectAndRunsTheActionEvenWithoutAClip) {
  int calls = 0;
  auto& click = Assistant<SEAssistant>("Button", "SE/pop");
  // The helper switched auto-play on; with it off, only the explicit Play below sounds.
  click.SetIsAutoPlay(false);
  click.Play([&] { ++calls; });
  EXPECT_EQ(se().GetCurrentAudioNames(), (Names{"pop"}));
  // 0.2 s is twice the length of the clip.
  Frames(10);
  EXPECT_EQ(calls, 1);  // when the effect ended

  auto& empty = Assistant<SEAssistant>("Mute", nullptr);
  empty.SetIsAutoPlay(false);
  // With no clip to wait for, the action runs inside the call, before any frame.
  empty.Play([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"MuteのSEAssistantにAudioClipが設定されていません"}), 1u)
      << logs.Dump();

  auto& chime = Assistant<SEAssistant>("Door", "SE/Jingle/chime");
  chime.SetFadeInDuration(0.2f);
  // 0.12 s falls inside both the 0.2 s fade-in and the 0.5 s clip, so the effect is heard below
  // full volume.
  Frames(6);
  EXPECT_EQ(se().GetCurrentAudioNames(), (Names{"chime"}));
  EXPECT_LT(Volume(se(), 1), 1.0f);  // still fading in
}

TEST_F(AudioAssistantTest, AssistantsAreConfiguredByTheirFieldsInTemplates) {
  assets.Write("Resources/Jukebox.json", R"({"name": "Jukebox", "components": [
      {"type": "BGMAssistant", "_audioClip": "BGM/theme", "_isAutoPlay": true, "_volumeRate": 0.5,
       "_fadeOutDuration": 2, "_isLoop": false, "_isAutoStop": false},
      {"type": "SEAssistant", "_audioClip": "SE/pop", "_delay": 0.5, "_isLoop": true}]})");
  auto* jukebox = ResManager::OrvoInstance()->Load<platform::Template>("Jukebox");
  ASSERT_NE(jukebox, nullptr);
  platform::SceneObject& o = platform::Instantiate(*jukebox);
  auto* music = o.GetComponent<BGMAssistant>();
  auto* effect = o.GetComponent<SEAssistant>();
  ASSERT_TRUE(music && effect) << logs.Dump();
  // An empty log shows that the keys were accepted and both clip paths were found.
  EXPECT_EQ(logs.lines.size(), 0u) << logs.Dump();
  ASSERT_NE(music->AudioClip(), nullptr);
  EXPECT_EQ(music->AudioClip()->name(), "theme");
  EXPECT_FLOAT_EQ(music->FadeOutDuration(), 2.0f);
  EXPECT_FALSE(music->IsLoop());
  EXPECT_FALSE(music->IsAutoStop());
  EXPECT_FLOAT_EQ(effect->Delay(), 0.5f);
  EXPECT_TRUE(effect->IsLoop());
  Frames(1);
  EXPECT_EQ(bgm().GetCurrentAudioNames(), (Names{"theme"}));
  EXPECT_FLOAT_EQ(Volume(bgm(), 0), 0.5f);
}

}  // namespace
