/*
 * Loads the audio managers' settings record once per run and hands out that same object from then
 * on. Entity() answers from the kept reference, then from a shared fallback if an earlier load
 * failed, and asks the resource loader only when neither applies. RegisterLoader() supplies the
 * parser for that load, so it has to run before the first Entity() call: a failed load is not
 * retried in the same run.
 */
#include "framework/audio/audio_manager_setting.h"

#include "framework/core/singleton.h"
#include "platform/log/log.h"
#include "platform/res/text_asset.h"
#include "platform/scene/field_json.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace OrvoFramework {
namespace {

// Per run (reset with each new engine through SingletonRegistry). A record that could not be
// loaded is not looked for again in the same run.
platform::Ref<AudioManagerSetting> g_entity;
bool g_missing = false;

// One heap object that is never deleted, so references to it stay valid even while other statics
// are destroyed at exit. Its values are the class's member initializers, for example 3 music
// players and 10 effect players.
const AudioManagerSetting& Defaults() {
  static const AudioManagerSetting* const defaults = new AudioManagerSetting();  // lives for the process
  return *defaults;
}

}  // namespace

const AudioManagerSetting& AudioManagerSetting::Entity() {
  // Registered before either static is read or set, so the reset is in place by the time there is
  // something to clear.
  SingletonRegistry::AddOnce<AudioManagerSetting>([] {
    g_entity.Reset();
    g_missing = false;
  });
  if (AudioManagerSetting* kept = g_entity.Get()) return *kept;
  if (g_missing) return Defaults();
  if (AudioManagerSetting* loaded = platform::Resources::Load<AudioManagerSetting>(kResourcePath)) {
    g_entity = loaded;
    return *loaded;
  }
  g_missing = true;
  // A string_view cannot be joined to a literal with +, hence the copy into a string.
  platform::log::Error(std::string(kResourcePath) +
                       " is missing from the packaged resources or unreadable; the audio managers use a new "
                       "record's values");
  return Defaults();
}

void AudioManagerSetting::RegisterLoader() {
  platform::Resources::RegisterLoader<AudioManagerSetting>(
      {".json"}, platform::JsonTextLoader([](const std::string& text,
                                             const std::string& name) -> std::unique_ptr<platform::Asset> {
        // With exceptions off, malformed text gives a discarded value instead of a throw.
        // is_object() is false for that value as well, so one test catches both bad syntax and
        // valid JSON of another kind such as [1, 2]; is_discarded() then only picks the message.
        const nlohmann::json fields = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!fields.is_object()) {
          platform::log::Error(name + (fields.is_discarded()
                                           ? ": malformed JSON"
                                           : ": an audio manager setting is a JSON object of fields"));
          return nullptr;
        }
        auto setting = std::make_unique<AudioManagerSetting>();
        platform::JsonFieldReader reader(fields, name, "AudioManagerSetting", nullptr);
        setting->VisitFields(reader);
        // Has to follow VisitFields(), because a key counts as unread until its field has been
        // visited.
        reader.ReportUnread({});
        return setting;
      }));
}

// The strings are the keys of the JSON file, so renaming one cuts existing files off from that
// field. A new field needs a line here too, or it keeps its initializer whatever the file says.
void AudioManagerSetting::VisitFields(platform::FieldVisitor& v) {
  v("_isAutoUpdateAudioPath", _isAutoUpdateAudioPath);
  v("_bgmAudioPlayerNum", _bgmAudioPlayerNum);
  v("_seAudioPlayerNum", _seAudioPlayerNum);
  v("_bgmBaseVolume", _bgmBaseVolume);
  v("_seBaseVolume", _seBaseVolume);
  v("_shouldAdjustSEVolumeRate", _shouldAdjustSEVolumeRate);
  v("_isAutoGenerateBGMManager", _isAutoGenerateBGMManager);
  v("_isAutoGenerateSEManager", _isAutoGenerateSEManager);
  v("_isDestroyBGMManager", _isDestroyBGMManager);
  v("_isDestroySEManager", _isDestroySEManager);
  v("_bgmCacheType", _bgmCacheType);
  v("_seCacheType", _seCacheType);
  v("_isReleaseBGMCache", _isReleaseBGMCache);
  v("_isReleaseSECache", _isReleaseSECache);
  v("_isAutoUpdateBGMSetting", _isAutoUpdateBGMSetting);
  v("_isAutoUpdateSESetting", _isAutoUpdateSESetting);
  v("_forceToMonoForBGM", _forceToMonoForBGM);
  v("_forceToMonoForSE", _forceToMonoForSE);
  v("_normalizeForBGM", _normalizeForBGM);
  v("_normalizeForSE", _normalizeForSE);
  v("_ambisonicForBGM", _ambisonicForBGM);
  v("_ambisonicForSE", _ambisonicForSE);
  v("_loadInBackgroundForBGM", _loadInBackgroundForBGM);
  v("_loadInBackgroundForSE", _loadInBackgroundForSE);
  v("_loadTypeForBGM", _loadTypeForBGM);
  v("_loadTypeForSE", _loadTypeForSE);
  v("_qualityForBGM", _qualityForBGM);
  v("_qualityForSE", _qualityForSE);
  v("_compressionFormatForBGM", _compressionFormatForBGM);
  v("_compressionFormatForSE", _compressionFormatForSE);
}

}  // namespace OrvoFramework
