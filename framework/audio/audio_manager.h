#pragma once
// The generic base of the music and sound-effect managers: a scene-object singleton that owns a
// fixed pool of AudioPlayers (one platform AudioSource each, created by Init on the manager's
// object), hands them out in strict rotation whatever their state, and advances them once per
// frame.
//
// Requests and operations address players by clip name: every `audioPathOrName` is first reduced
// with PathToName, so "BGM/Battle/battle27" and "battle27" are the same. Clips are looked up by
// resource path through ResManager; with AudioCacheType::Used the manager also keeps them by name
// (misses too, so a missing clip is looked up once).
//
// Each manager has the player's on/off switch of its channel (`T::kSwitchKey` in the store, 1 on
// by default): while it is off every request is dropped, and switching it off stops what sounds.

#include "framework/audio/audio_cache_type.h"
#include "framework/audio/audio_player.h"
#include "framework/core/mono_singleton.h"
#include "framework/res/res_manager.h"
#include "platform/core/strings.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace OrvoFramework {

template <class T>
class AudioManager : public MonoSingleton<T> {
 public:
  using Action = AudioPlayer::Action;

  // The channel's switch: on when no store is open or nothing is stored.
  static bool IsOn() {
    return !platform::KeyValueStore::HasCurrent() || platform::Store::GetInt(T::kSwitchKey, 1) != 0;
  }
  // Stores the switch; off stops every playback of the manager (if it exists). Turning it back on
  // starts nothing by itself: the next request plays.
  static void SetOn(bool on) {
    if (platform::KeyValueStore::HasCurrent()) platform::Store::SetInt(T::kSwitchKey, on ? 1 : 0);
    if (on || !platform::Engine::HasCurrent()) return;
    if (T* manager = platform::Engine::Current().template FindObjectOfType<T>()) manager->Stop();
  }

  // How many players this manager has (fixed by its settings at Init).
  int AudioPlayerNum() const { return _audioPlayerNum(); }

  // Stores the base volume and applies it to every player that is not idle (idle ones take it
  // with their next request).
  void ChangeBaseVolume(float baseVolume) {
    _baseVolume = baseVolume;
    for (AudioPlayer& player : _audioPlayerList)
      if (player.CurrentState() != AudioPlayer::State::Wait) player.ChangeVolume(baseVolume);
  }

  // The clip names of the players that are not idle, in player order ("" for a player paused
  // while idle).
  std::vector<std::string> GetCurrentAudioNames() const {
    std::vector<std::string> names;
    for (const AudioPlayer& player : _audioPlayerList)
      if (player.CurrentState() != AudioPlayer::State::Wait) names.push_back(player.CurrentAudioName());
    return names;
  }
  bool IsPlaying() const {
    return std::any_of(_audioPlayerList.begin(), _audioPlayerList.end(),
                       [](const AudioPlayer& p) { return p.CurrentState() != AudioPlayer::State::Wait; });
  }
  // Whether a player that is not waiting holds the clip named like `audioPathOrName` (the
  // question of GetCurrentAudioNames, without making the list).
  bool IsSounding(std::string_view audioPathOrName) const {
    const std::string_view name = platform::FileStem(audioPathOrName);
    return std::any_of(_audioPlayerList.begin(), _audioPlayerList.end(), [&](const AudioPlayer& p) {
      const platform::AudioClip* clip =
          p.CurrentState() != AudioPlayer::State::Wait ? p.CurrentClip() : nullptr;
      return clip && clip->name() == name;
    });
  }

  // Ends the playbacks without their completion actions.
  void Stop(std::string_view audioPathOrName) {
    const std::string name = PathToName(audioPathOrName);
    ForEachPlayer([&](AudioPlayer& p) { p.Stop(name); });
  }
  void Stop() {
    ForEachPlayer([](AudioPlayer& p) { p.Stop(); });
  }

  // Fades of the named players, or of all of them. `callback` is handed to every affected player
  // and runs once per player whose fade completes.
  void Fade(std::string_view audioPathOrName, float duration, float from, float to, Action callback) {
    const std::string name = PathToName(audioPathOrName);
    ForEachPlayer([&](AudioPlayer& p) { p.Fade(name, duration, from, to, callback); });
  }
  void FadeOut(std::string_view audioPathOrName, float duration = 1.0f, Action callback = {}) {
    Fade(audioPathOrName, duration, 1, 0, std::move(callback));
  }
  void FadeIn(std::string_view audioPathOrName, float duration = 1.0f, Action callback = {}) {
    Fade(audioPathOrName, duration, 0, 1, std::move(callback));
  }
  void Fade(float duration, float from, float to, Action callback) {
    ForEachPlayer([&](AudioPlayer& p) { p.Fade(duration, from, to, callback); });
  }
  void FadeOut(float duration = 1.0f, Action callback = {}) { Fade(duration, 1, 0, std::move(callback)); }
  void FadeIn(float duration = 1.0f, Action callback = {}) { Fade(duration, 0, 1, std::move(callback)); }

  // Pause moves every addressed player to Pause, idle ones included; UnPause brings them back.
  void Pause(std::string_view audioPathOrName) {
    const std::string name = PathToName(audioPathOrName);
    ForEachPlayer([&](AudioPlayer& p) { p.Pause(name); });
  }
  void Pause() {
    ForEachPlayer([](AudioPlayer& p) { p.Pause(); });
  }
  void UnPause(std::string_view audioPathOrName) {
    const std::string name = PathToName(audioPathOrName);
    ForEachPlayer([&](AudioPlayer& p) { p.UnPause(name); });
  }
  void UnPause() {
    ForEachPlayer([](AudioPlayer& p) { p.UnPause(); });
  }

  // Advances every player that is not idle. A player's completion action may stop or start
  // others: each player's state is looked at when its turn comes.
  void OnUpdate(float) override {
    ForEachPlayer([](AudioPlayer& p) {
      if (p.CurrentState() != AudioPlayer::State::Wait) p.Update();
    });
  }

 protected:
  // Creates the players: one audio source each on the manager's scene object.
  void Init() override {
    MonoSingleton<T>::Init();
    const int count = _audioPlayerNum();
    for (int i = 0; i < count; ++i) {
      _audioPlayerList.emplace_back(this->sceneObject().template AddComponent<platform::AudioSource>());
      _audioPlayerList.back().SetChannel(T::kChannel);
    }
  }

  // Start-up: a new scene object named after the manager's type, carrying the manager (whose
  // creation runs Init), when `isAutoGenerate` is set.
  static void CreateAtStartUp(bool isAutoGenerate) {
    if (isAutoGenerate)
      platform::SceneObject::Create(std::string(T::StaticTypeName())).template AddComponent<T>();
  }

  // The settings' part of both managers' Init: the clip cache, the base volume, and keeping the
  // manager's object alive across scene loads unless it may be destroyed with its scene.
  void ApplySettings(AudioCacheType cacheType, bool isReleaseCache, float baseVolume, bool isDestroyManager) {
    LoadAudioClip(T::AUDIO_DIRECTORY_PATH, cacheType, isReleaseCache);
    ChangeBaseVolume(baseVolume);
    if (!isDestroyManager) this->sceneObject().engine().MarkSurviveSceneLoad(this->sceneObject());
  }

  // Sets the cache type. With Used and `isReleaseBGMCache`, the name cache is emptied at every
  // scene unload. `directoryPath` is not used: All caches nothing of its own, like None.
  void LoadAudioClip(std::string_view directoryPath, AudioCacheType cacheType, bool isReleaseBGMCache) {
    (void)directoryPath;
    _cacheType = cacheType;
    if (cacheType == AudioCacheType::Used && isReleaseBGMCache)
      this->sceneObject().engine().onSceneUnloaded.Add(this, &AudioManager::ReleaseAudioClipCache);
  }

  // Hands the request to the next player in the rotation. A manager whose settings gave it no
  // players drops the request with a warning; one whose switch is off drops it silently.
  void RunPlayer(platform::AudioClip* audioClip, float volumeRate, float delay, float pitch, bool isLoop,
                 Action callback = {}) {
    if (!IsOn()) return;
    if (_audioPlayerList.empty()) {
      platform::log::Warning(std::string(T::StaticTypeName()) +
                             " has no audio players; the request is dropped");
      return;
    }
    GetNextAudioPlayer().Play(audioClip, _baseVolume, volumeRate, delay, pitch, isLoop, std::move(callback));
  }
  void RunPlayer(std::string_view audioPath, float volumeRate, float delay, float pitch, bool isLoop,
                 Action callback = {}) {
    if (!IsOn()) return;
    RunPlayer(GetAudioClip(audioPath), volumeRate, delay, pitch, isLoop, std::move(callback));
  }

  // "BGM/Battle/battle27" -> "battle27".
  static std::string PathToName(std::string_view audioPath) {
    return platform::FileNameWithoutExtension(audioPath);
  }

  // How many players to create.
  virtual int _audioPlayerNum() const = 0;

  AudioCacheType _cacheType = AudioCacheType::None;
  std::map<std::string, platform::Ref<platform::AudioClip>, std::less<>> _audioClipDict;
  std::vector<AudioPlayer> _audioPlayerList;
  int _nextAudioPlayerNo = 0;
  float _baseVolume = 1.0f;

 private:
  platform::AudioClip* GetAudioClip(std::string_view audioPath) {
    const std::string name = PathToName(audioPath);
    if (auto it = _audioClipDict.find(name); it != _audioClipDict.end()) {
      // A kept miss is an empty handle; a kept clip that has been unloaded since is looked up again.
      const bool keptMiss = it->second == platform::Ref<platform::AudioClip>();
      if (keptMiss || it->second) return it->second.Get();
    }
    platform::AudioClip* clip = ResManager::OrvoInstance()->Load<platform::AudioClip>(audioPath);
    if (!clip) platform::log::Error(std::string(audioPath) + " not found");
    if (_cacheType == AudioCacheType::Used) _audioClipDict[name] = clip;
    return clip;
  }

  AudioPlayer& GetNextAudioPlayer() {
    AudioPlayer& player = _audioPlayerList[static_cast<size_t>(_nextAudioPlayerNo)];
    if (++_nextAudioPlayerNo >= static_cast<int>(_audioPlayerList.size())) _nextAudioPlayerNo = 0;
    return player;
  }

  void ReleaseAudioClipCache(int) { _audioClipDict.clear(); }

  // Walks the players by index: an action run inside `fn` may address other players.
  template <class Fn>
  void ForEachPlayer(Fn fn) {
    for (size_t i = 0; i < _audioPlayerList.size(); ++i) fn(_audioPlayerList[i]);
  }
};

}  // namespace OrvoFramework
