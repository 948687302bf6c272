#pragma once
// How an audio manager keeps the clips it has looked up by path.

#include <cstdint>

namespace OrvoFramework {

enum class AudioCacheType : int32_t {
  None = 0,  // no cache of the manager's own (the resource cache still serves repeated paths)
  All = 1,   // meant to pre-load the whole directory; behaves as None (see AudioManager::LoadAudioClip)
  Used = 2,  // clips are kept by name once looked up, misses too
};

}  // namespace OrvoFramework
