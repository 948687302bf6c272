/*
 * Hooks .wav loading and the audio source component into the platform's registries.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/strings.h"
#include "platform/scene/component_registry.h"

namespace platform {

void RegisterAudio() {
  Resources::RegisterLoader<AudioClip>(
      {".wav"},
      [](const std::filesystem::path& file, std::string_view resourcePath) -> std::unique_ptr<Asset> {
        // Names the clip from the resource path, not the disk file; null means LoadWav already
        // logged why.
        return AudioClip::LoadWav(file, FileNameWithoutExtension(resourcePath));
      });
  ComponentRegistry::Register<AudioSource>();
}

}  // namespace platform
