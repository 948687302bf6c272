/*
 * Checks how the audio settings record shapes the managers: the values read from it, the fallback
 * when it cannot be used, and which managers exist before and after a scene load. A test writes
 * its record first and then starts an engine, because the record is loaded once per run. The last
 * test leaves the temporary folder aside and loads the shipped settings and clips.
 */
#include "framework/audio/audio_manager_setting.h"

#include "framework/audio/audio_path.h"
#include "framework/audio/audio_start_up.h"
#include "framework/res/res_manager.h"
#include "platform/core/strings.h"
#include "tests/framework/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace OrvoFramework;
using platform::LogLevel;

namespace {

class AudioManagerSettingTest : public sltest::AudioTest {};

TEST_F(AudioManagerSettingTest, RecordSetsPlayerCountsVolumesAndCacheAndKeepsNewRecordValues) {
  // Replaces the fixture's record, so it has to come before Start.
  Settings(R"({"_bgmAudioPlayerNum": 2, "_seAudioPlayerNum": 4, "_bgmBaseVolume": 0.5, "_seCacheType": 2,
               "_shouldAdjustSEVolumeRate": false, "_loadTypeForSE": 0, "_volume": 3})");
  Start();
  const AudioManagerSetting& s = AudioManagerSetting::Entity();
  EXPECT_EQ(&s, &AudioManagerSetting::Entity());  // loaded once per run
  EXPECT_EQ(s.SECacheType(), AudioCacheType::Used);
  EXPECT_FALSE(s.ShouldAdjustSeVolumeRate());
  EXPECT_EQ(s.LoadTypeForSE(), AudioManagerSetting::AudioClipLoadType::DecompressOnLoad);
  // Keys the file leaves out keep a new record's values.
  EXPECT_EQ(s.BGMCacheType(), AudioCacheType::All);
  EXPECT_FLOAT_EQ(s.SEBaseVolume(), 1.0f);
  EXPECT_TRUE(s.IsAutoGenerateSEManager());
  EXPECT_FALSE(s.IsDestroyBGMManager());
  EXPECT_EQ(s.LoadTypeForBGM(), AudioManagerSetting::AudioClipLoadType::Streaming);
  EXPECT_EQ(s.CompressionFormatForSE(), AudioManagerSetting::AudioCompressionFormat::Vorbis);
  EXPECT_FLOAT_EQ(s.QualityForBGM(), 0.3f);
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"_volume"}), 1u) << logs.Dump();  // a misspelt key

  EXPECT_EQ(bgm().AudioPlayerNum(), 2);
  // Each player owns one audio source on the manager's object, so the sources can be counted in
  // place of the players.
  EXPECT_EQ(Sources(bgm()).size(), 2u);
  EXPECT_EQ(Sources(se()).size(), 4u);
  bgm().Play("BGM/theme", 0.5f);
  EXPECT_FLOAT_EQ(Volume(bgm(), 0), 0.25f);  // base 0.5 x rate 0.5
  se().Play("SE/pop");
  se().Play("SE/pop");  // no damping
  EXPECT_EQ(se().GetCurrentAudioNames().size(), 2u);
}

TEST_F(AudioManagerSettingTest, MissingOrMalformedRecordIsReportedOnceAndTheManagersStillStart) {
  // The cases are no record at all, JSON that breaks off, and valid JSON that is an array instead
  // of an object.
  for (const char* text : {"", "{\"_bgmAudioPlayerNum\": ", "[1, 2]"}) {
    SCOPED_TRACE(text);
    // The capture outlives each engine, so without this the counts would add up over the cases.
    logs.lines.clear();
    // The case without text deletes the record the fixture wrote; the others overwrite it.
    if (*text)
      Settings(text);
    else
      std::filesystem::remove(assets.dir() / "Resources/AudioManagerSetting.json");
    // A new run drops the settings loaded in the previous pass, so each case is read afresh.
    Start();
    // No usable record is left, so 3 and 10 are the built-in player counts.
    EXPECT_EQ(bgm().AudioPlayerNum(), 3);
    EXPECT_EQ(se().AudioPlayerNum(), 10);
    // Both managers have used the settings by now, yet the problem is reported a single time.
    EXPECT_EQ(logs.Count(LogLevel::kError, {"AudioManagerSetting is missing"}), 1u) << logs.Dump();
    // A record that exists but cannot be used is also reported by its path; an absent one is not.
    EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/AudioManagerSetting.json"}), *text ? 1u : 0u)
        << logs.Dump();
  }
}

TEST_F(AudioManagerSettingTest, StartUpCreatesTheManagersTheSettingsAskFor) {
  struct Case {
    const char* settings;
    bool bgm, se;                  // created
    // Also false for a manager that was not created in the first place.
    bool bgmSurvives, seSurvives;  // a scene load
  };
  // A key left out keeps its default, so "{}" means that both managers are created and both
  // outlive the load.
  const Case kCases[] = {
      {"{}", true, true, true, true},
      {R"({"_isAutoGenerateSEManager": false})", true, false, true, false},
      {R"({"_isAutoGenerateBGMManager": false})", false, true, false, true},
      {R"({"_isDestroyBGMManager": true})", true, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.settings);
    Settings(c.settings);
    platform::Engine& e = Start();
    e.settings().scenes = {"Next"};
    e.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
    // Called directly, without the installed start-up, so creation is tested apart from any scene
    // load.
    BGMManager::Initialize();
    SEManager::Initialize();
    platform::SceneObject* bgmObject = e.FindObject("BGMManager");
    platform::SceneObject* seObject = e.FindObject("SEManager");
    ASSERT_EQ(bgmObject != nullptr, c.bgm);
    ASSERT_EQ(seObject != nullptr, c.se);
    if (bgmObject) {
      EXPECT_EQ(Sources(*bgmObject->GetComponent<BGMManager>()).size(), 3u);  // Init has run
    }
    // A Ref turns false when its object is destroyed, whereas the plain pointers would dangle
    // after the load. One made from null is false from the start.
    platform::Ref<platform::SceneObject> bgmRef(bgmObject), seRef(seObject);
    e.LoadScene(0);
    EXPECT_EQ(static_cast<bool>(bgmRef), c.bgmSurvives);
    EXPECT_EQ(static_cast<bool>(seRef), c.seSurvives);
  }
}

TEST_F(AudioManagerSettingTest, InstalledStartUpCreatesTheManagersOnceAsTheFirstSceneLoads) {
  // A music manager that goes with its scene makes a second creation visible: had the start-up run
  // again, the object would be back after the second load.
  Settings(R"({"_isDestroyBGMManager": true})");
  platform::Engine& e = Start();
  e.settings().scenes = {"First", "Second"};
  e.sceneLoader = [](platform::Engine&, std::string_view) { return true; };
  InstallAudioManagerStartUp(e);
  // Installing creates nothing by itself; the managers appear with the first load.
  EXPECT_EQ(e.FindObject("BGMManager"), nullptr);
  e.LoadScene(0);
  EXPECT_NE(e.FindObject("SEManager"), nullptr);
  ASSERT_NE(e.FindObject("BGMManager"), nullptr);  // it belongs to the first scene, not to its load
  e.LoadScene(1);
  EXPECT_EQ(e.FindObject("BGMManager"), nullptr);  // gone with the first scene and not made again
  // The effect manager survives both loads, so a repeated start-up would show here as a second
  // one.
  std::vector<SEManager*> managers;
  e.FindObjectsOfType(managers);
  EXPECT_EQ(managers.size(), 1u);
}

TEST(ShippedAudioTest, SettingsRecordAndEveryNamedClipLoad) {
  // This test has no fixture, so it does the registration that the fixture's constructor does for
  // the others.
  OrvoFramework::RegisterFrameworkComponents();
  // Declared before the engine, so it captures the engine's start and is still there when the
  // engine is destroyed.
  sltest::LogCapture logs;
  platform::Engine engine{platform::EngineConfig{.assetsDir = SODALINE_ASSETS_DIR}};
  // Called for its loading alone: problems with the record would end up in the log checked at the
  // end.
  AudioManagerSetting::Entity();
  const std::string_view kPaths[] = {BGMPath::BATTLE27, BGMPath::HEARTBEAT01, BGMPath::FANTASY14,
                                     SEPath::JINGLE10,  SEPath::SYSTEM20,     SEPath::SYSTEM23};
  for (std::string_view path : kPaths) {
    SCOPED_TRACE(path);
    auto* clip = ResManager::OrvoInstance()->Load<platform::AudioClip>(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), platform::FileNameWithoutExtension(path));
    EXPECT_GT(clip->length(), 0.05f);
  }
  EXPECT_TRUE(logs.lines.empty()) << logs.Dump();
}

}  // namespace
