#include "platform/audio/audio.h"

#include "platform/audio/audio_clip.h"

namespace platform {

void RegisterAudio() {
  Resources::RegisterLoader<AudioClip>(
      {".wav"}, [](const std::filesystem::path& file, std::string_view resourcePath) -> std::unique_ptr<Asset> {
        return AudioClip::LoadWav(file, ClipNameFromPath(resourcePath));
      });
}

}  // namespace platform
