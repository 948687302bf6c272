#pragma once
// The process's audio output: one mixer (mixer.h) and the place its frames go.
//
//   device  In a window run the SDL audio device is opened when the first sound starts (or
//           ahead of it on a worker thread, OpenDeviceAhead, and started then). SDL's
//           callback thread pulls frames from the mixer; positions move in real time.
//   silent  Headless runs, and window runs whose device cannot be opened (logged once). There
//           is no thread: every access first advances the mixer to the current engine's real
//           clock, which headless runs step by the fixed frame step. Positions and clip ends
//           therefore follow the run exactly as they would with sound, and reproducibly.
//
// Thread safety: the mixer's voices are the only state shared with SDL's callback thread.
// Every access from the main thread goes through `AudioOutput::Lock()`, whose guard holds the
// device lock (SDL_LockAudioDevice; SDL holds the same lock around each callback) until it goes
// out of scope. Keep guards short and never call out of the audio module while holding one.
// Clip samples are immutable and shared (AudioSamples), so a clip unloaded while it sounds
// stays alive until its voice lets go of it. The mixer is never destroyed, so a callback that
// runs while the process exits finds it intact.

#include "platform/audio/mixer.h"

namespace platform {

class AudioOutput {
 public:
  enum class Mode { kSilent, kDevice };

  // Exclusive access to the mixer while it lives.
  class Guard {
   public:
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    AudioMixer* operator->() const { return _mixer; }
    AudioMixer& operator*() const { return *_mixer; }

   private:
    friend class AudioOutput;
    Guard(AudioMixer& mixer, unsigned device) : _mixer(&mixer), _device(device) {}
    AudioMixer* _mixer;
    unsigned _device;  // 0 in silent mode
  };

  // Locks and brings the mixer up to date. `startsSound`: the caller is about to start a sound,
  // which in a window run is when the device is opened.
  static Guard Lock(bool startsSound = false);
  static Mode mode();

  // In a window run, opens the device on a worker thread, paused, for the first sound to start
  // (a loading screen calls it): asking the system for a device can take a tenth of a second,
  // which that sound's frame would wait. Nothing in headless runs, once one is open or tried, or
  // where no thread can be started (the first sound opens it then).
  static void OpenDeviceAhead();

  // Closes the device if it is open and forgets an earlier failure to open it: the next sound
  // of a window run tries again. Playback carries on silently from the current clock.
  static void CloseDevice();
};

}  // namespace platform
