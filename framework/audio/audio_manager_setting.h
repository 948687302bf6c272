#pragma once
// The audio managers' settings record, a packaged resource at "AudioManagerSetting"
// (Resources/AudioManagerSetting.json: one key per field, by the field's name; missing keys keep
// a new record's values). `Entity()` loads it with the platform's resource loader on first use
// of a run and keeps it.
//
// The fields after `_isReleaseSECache` are import options of the audio files (mono, normalise,
// load type, quality, compression); they are carried as data and nothing at run time reads them.

#include "framework/audio/audio_cache_type.h"
#include "platform/res/asset.h"
#include "platform/scene/fields.h"

#include <string_view>

namespace OrvoFramework {

class AudioManagerSetting : public platform::Asset {
 public:
  static constexpr std::string_view kResourcePath = "AudioManagerSetting";

  enum class AudioClipLoadType : int32_t { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 };
  enum class AudioCompressionFormat : int32_t { PCM = 0, Vorbis = 1, ADPCM = 2, MP3 = 3 };

  // The run's record. When the resource is missing or unreadable the error is logged once per
  // run and a new record's values are used, so that the managers still start.
  static const AudioManagerSetting& Entity();
  // Registers the ".json" loader of the record (done by RegisterFrameworkComponents).
  static void RegisterLoader();

  void VisitFields(platform::FieldVisitor& v);

  bool IsAutoUpdateAudioPath() const { return _isAutoUpdateAudioPath; }
  int BGMAudioPlayerNum() const { return _bgmAudioPlayerNum; }
  int SEAudioPlayerNum() const { return _seAudioPlayerNum; }
  float BGMBaseVolume() const { return _bgmBaseVolume; }
  float SEBaseVolume() const { return _seBaseVolume; }
  bool ShouldAdjustSeVolumeRate() const { return _shouldAdjustSEVolumeRate; }
  bool IsAutoGenerateBGMManager() const { return _isAutoGenerateBGMManager; }
  bool IsAutoGenerateSEManager() const { return _isAutoGenerateSEManager; }
  bool IsDestroyBGMManager() const { return _isDestroyBGMManager; }
  bool IsDestroySEManager() const { return _isDestroySEManager; }
  AudioCacheType BGMCacheType() const { return _bgmCacheType; }
  AudioCacheType SECacheType() const { return _seCacheType; }
  bool IsReleaseBGMCache() const { return _isReleaseBGMCache; }
  bool IsReleaseSECache() const { return _isReleaseSECache; }
  bool IsAutoUpdateBGMSetting() const { return _isAutoUpdateBGMSetting; }
  bool IsAutoUpdateSESetting() const { return _isAutoUpdateSESetting; }
  bool ForceToMonoForBGM() const { return _forceToMonoForBGM; }
  bool ForceToMonoForSE() const { return _forceToMonoForSE; }
  bool NormalizeForBGM() const { return _normalizeForBGM; }
  bool NormalizeForSE() const { return _normalizeForSE; }
  bool AmbisonicForBGM() const { return _ambisonicForBGM; }
  bool AmbisonicForSE() const { return _ambisonicForSE; }
  bool LoadInBackgroundForBGM() const { return _loadInBackgroundForBGM; }
  bool LoadInBackgroundForSE() const { return _loadInBackgroundForSE; }
  AudioClipLoadType LoadTypeForBGM() const { return _loadTypeForBGM; }
  AudioClipLoadType LoadTypeForSE() const { return _loadTypeForSE; }
  float QualityForBGM() const { return _qualityForBGM; }
  float QualityForSE() const { return _qualityForSE; }
  AudioCompressionFormat CompressionFormatForBGM() const { return _compressionFormatForBGM; }
  AudioCompressionFormat CompressionFormatForSE() const { return _compressionFormatForSE; }

 private:
  bool _isAutoUpdateAudioPath = true;
  int _bgmAudioPlayerNum = 3;
  int _seAudioPlayerNum = 10;
  float _bgmBaseVolume = 1.0f;
  float _seBaseVolume = 1.0f;
  bool _shouldAdjustSEVolumeRate = true;
  bool _isAutoGenerateBGMManager = true;
  bool _isAutoGenerateSEManager = true;
  bool _isDestroyBGMManager = false;
  bool _isDestroySEManager = false;
  AudioCacheType _bgmCacheType = AudioCacheType::All;
  AudioCacheType _seCacheType = AudioCacheType::All;
  bool _isReleaseBGMCache = false;
  bool _isReleaseSECache = false;
  bool _isAutoUpdateBGMSetting = true;
  bool _isAutoUpdateSESetting = true;
  bool _forceToMonoForBGM = true;
  bool _forceToMonoForSE = true;
  bool _normalizeForBGM = true;
  bool _normalizeForSE = true;
  bool _ambisonicForBGM = false;
  bool _ambisonicForSE = false;
  bool _loadInBackgroundForBGM = false;
  bool _loadInBackgroundForSE = false;
  AudioClipLoadType _loadTypeForBGM = AudioClipLoadType::Streaming;
  AudioClipLoadType _loadTypeForSE = AudioClipLoadType::CompressedInMemory;
  float _qualityForBGM = 0.3f;
  float _qualityForSE = 0.3f;
  AudioCompressionFormat _compressionFormatForBGM = AudioCompressionFormat::Vorbis;
  AudioCompressionFormat _compressionFormatForSE = AudioCompressionFormat::Vorbis;
};

}  // namespace OrvoFramework
