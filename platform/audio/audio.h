#pragma once
// Audio on the platform: clips (audio_clip.h), sources (audio_source.h), the mixer (mixer.h) and
// the output that plays it (audio_output.h).

namespace platform {

// Registers the ".wav" loader of AudioClip with the packaged resources and the AudioSource
// component type with the component registry. Call once at start, before engines run; calling
// it again is harmless.
void RegisterAudio();

}  // namespace platform
