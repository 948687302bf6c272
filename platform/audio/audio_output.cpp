#include "platform/audio/audio_output.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <system_error>
#include <thread>

namespace platform {
namespace {

struct OutputState {
  AudioMixer mixer;
  SDL_AudioDeviceID device = 0;
  bool deviceTried = false;
  int64_t clockFrames = 0;  // output frames the silent device has advanced to
  // Opening ahead (OpenDeviceAhead): the worker, and what it opened, paused, or why it could not;
  // the main thread reads them after joining it.
  std::thread opener;
  SDL_AudioDeviceID aheadDevice = 0;
  std::string aheadError;
};

OutputState& State() {
  static auto* state = new OutputState();  // never freed: the callback thread may outlive statics
  return *state;
}

// Runs on SDL's audio thread, under the device lock.
void SDLCALL FillBuffer(void* userdata, Uint8* stream, int len) {
  auto& state = *static_cast<OutputState*>(userdata);
  const size_t frames = static_cast<size_t>(len) / (sizeof(float) * AudioMixer::kChannels);
  state.mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

int64_t ClockFrames() {
  if (!Engine::HasCurrent()) return -1;
  return std::llround(Engine::Current().clock().unscaledTime * AudioMixer::kSampleRate);
}

// The silent device: plays what the clock says has been played since the last access.
void SyncToClock(OutputState& s) {
  const int64_t now = ClockFrames();
  if (now < 0) return;
  if (now > s.clockFrames) s.mixer.Advance(static_cast<size_t>(now - s.clockFrames));
  s.clockFrames = now;  // a clock that went back (a new engine) is followed from where it is
}

// Opens the device, paused; 0 with the reason when it cannot. Logs nothing (it may run on the
// opener thread).
SDL_AudioDeviceID OpenPaused(OutputState& s, std::string& error) {
  SDL_AudioDeviceID device = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
  } else {
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;  // ~23 ms per callback
    want.callback = FillBuffer;
    want.userdata = &s;
    // No allowed changes: SDL converts our format to the hardware's itself.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  return device;
}

// Starts the device opened (here, or ahead once the opener is done), or says why there is none.
void StartDevice(OutputState& s, SDL_AudioDeviceID device, const std::string& error) {
  s.device = device;
  if (!s.device) {
    log::Warning("No audio device could be opened (" + error + "); sounds play silently");
    return;
  }
  SDL_PauseAudioDevice(s.device, 0);
}

void OpenDevice(OutputState& s) {
  s.deviceTried = true;
  std::string error;
  const SDL_AudioDeviceID device = OpenPaused(s, error);
  StartDevice(s, device, error);
}

// Waits for the opener, if one was started; what it opened is then the device's to start.
bool JoinOpener(OutputState& s) {
  if (!s.opener.joinable()) return false;
  s.opener.join();
  return true;
}

}  // namespace

AudioOutput::Guard::~Guard() {
  if (_device) SDL_UnlockAudioDevice(_device);
}

AudioOutput::Guard AudioOutput::Lock(bool startsSound) {
  OutputState& s = State();
  if (startsSound && JoinOpener(s)) {
    SyncToClock(s);  // the device takes over from where the clock has brought the voices
    StartDevice(s, s.aheadDevice, s.aheadError);
    s.aheadDevice = 0;
  } else if (startsSound && !s.device && !s.deviceTried && Engine::HasCurrent() &&
             !Engine::Current().config().headless) {
    SyncToClock(s);
    OpenDevice(s);
  }
  if (s.device) {
    SDL_LockAudioDevice(s.device);
  } else {
    SyncToClock(s);
  }
  return Guard(s.mixer, s.device);
}

AudioOutput::Mode AudioOutput::mode() { return State().device ? Mode::kDevice : Mode::kSilent; }

void AudioOutput::OpenDeviceAhead() {
  OutputState& s = State();
  if (s.device || s.deviceTried || !Engine::HasCurrent() || Engine::Current().config().headless) return;
  s.aheadDevice = 0;
  s.aheadError.clear();
  try {
    s.opener = std::thread([&s] {
      s.aheadDevice = OpenPaused(s, s.aheadError);
      SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for threads it made
    });
  } catch (const std::system_error&) {
    return;  // no thread (the page's build): the first sound opens it
  }
  s.deviceTried = true;
}

void AudioOutput::CloseDevice() {
  OutputState& s = State();
  if (JoinOpener(s) && s.aheadDevice) {  // opened ahead, never started
    SDL_CloseAudioDevice(s.aheadDevice);
    s.aheadDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.deviceTried = false;
  if (!s.device) return;
  SDL_CloseAudioDevice(s.device);  // waits for a running callback to return
  s.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const int64_t now = ClockFrames();
  if (now >= 0) s.clockFrames = now;  // the time spent on the device is not played again
}

}  // namespace platform
