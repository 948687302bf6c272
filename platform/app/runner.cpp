// The run of the program, in this order (see runner.h for when a run ends):
//   1. script     read and checked whole before anything starts (a bad line: exit 2); the same
//                 for a --replay recording, whose seed, step, screen and length the run takes
//   2. paths      --events and --record must not name the store, the script, the recording
//                 played or each other, nor a file of another kind (exit 2); checked before any
//                 file is written or --data-dir is made
//   3. event log  --events FILE, --record FILE; then the data folder (--data-dir, else SDL's
//                 per-user folder)
//   4. window     unless headless; no display: one line naming --headless, exit 1
//   5. store      <data dir>/prefs.sqlite, current for the run; a replay's store is in memory,
//                 made from the recording; a recording's header snapshots the store here
//   6. engine     screen size, seed (it reads the project settings); in a window the 3D world's
//                 memory made ahead (Physics::PrepareWorldAhead); the hooks; scene 0
//   7. input      script lines, automation commands or the recording, driving frames through
//                 Step(); a recording writes each frame's queued input and check there
//   8. idle       frames up to --frames/--seconds, or until the window closes (a window's frames
//                 come from detail/frame_driver.h: a loop, or in a page the browser's frames)
//   9. screenshot --screenshot FILE.png of the last frame
//  10. end        a recording's end line; a replay's comparison (its verdict on stdout)
// Nothing in headless mode touches SDL's video subsystem: screenshots use a software surface.

#include "platform/app/runner.h"

#include "platform/app/command.h"
#include "platform/app/detail/frame_driver.h"
#include "platform/app/event_recorder.h"
#include "platform/app/replay.h"
#include "platform/app/screenshot.h"
#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"
#include "platform/app/window.h"
#include "platform/app/world_targets.h"
#include "platform/audio/audio_output.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/detail/font.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

namespace platform::app {
namespace {

using nlohmann::json;

constexpr int kWindowFrameRate = 60;           // frames per second of a window run the game does not pace
constexpr Vector2 kHeadlessScreen{750, 1334};  // pixels, the game's reference resolution
constexpr int64_t kMaxFramesPerCommand = int64_t{1} << 40;

struct ScriptLine {
  int number;
  Command command;
};

bool LoadScript(const std::filesystem::path& file, std::vector<ScriptLine>* lines, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {  // a folder opens, and reads as an empty script
    *error = "--script: '" + file.string() + "' is a folder, not a script file";
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    *error = "--script: cannot read '" + file.string() + "'";
    return false;
  }
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (IsBlankOrComment(text)) continue;
    std::string why;
    std::optional<Command> c = ParseCommand(text, &why);
    if (!c) {
      *error = file.string() + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    lines->push_back({number, std::move(*c)});
  }
  return true;
}

// Where the data folder is: --data-dir (made later by MakeDataDir), else SDL's per-user folder,
// which SDL makes at once (it follows XDG_DATA_HOME, else ~/.local/share).
std::optional<std::filesystem::path> DataDirFor(const AppOptions& o, std::string* error) {
  if (o.dataDir) return *o.dataDir;
  char* pref = SDL_GetPrefPath("", "sodaline");
  if (!pref) {
    *error = std::string("no data folder for the saved progress (") + SDL_GetError() +
             "); set HOME or XDG_DATA_HOME, or pass --data-dir DIR";
    return std::nullopt;
  }
  std::filesystem::path dir = pref;
  SDL_free(pref);
  return dir;
}

bool MakeDataDir(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (std::filesystem::is_directory(dir, ec)) return true;
  *error = "cannot use the data folder '" + dir.string() + "'" + (ec ? ": " + ec.message() : "");
  return false;
}

// True when `a` and `b` name the same file, or would once it exists.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec, ecA, ecB;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ecA);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ecB);
  return !ecA && !ecB && ca == cb;
}

// The event log and a recording are written from scratch: refuse a path where that would destroy
// something else (the saved progress, the script, the recording played, the other output, any
// file that is not of its own kind). An earlier file of its kind, an empty file and a device such
// as /dev/null are fine. `store` is "" for a run without a data folder.
struct OutputFile {
  const char* option;                           // "--events"
  const char* kind;                             // "an event log"
  bool (*holds)(const std::filesystem::path&);  // whether a file is of that kind
};

bool CheckOutputFile(const AppOptions& o, const std::filesystem::path& store, const OutputFile& out,
                     const std::filesystem::path& path, std::string* error) {
  const std::string named = std::string(out.option) + ": '" + path.string() + "' ";
  std::vector<std::pair<std::filesystem::path, const char*>> kept;
  for (const char* suffix : {"", "-wal", "-shm"})
    if (!store.empty()) kept.emplace_back(store.string() + suffix, "the store of the saved progress");
  if (o.script) kept.emplace_back(*o.script, "the script");
  if (o.replay) kept.emplace_back(*o.replay, "the recording played");
  if (o.eventsFile && &path != &*o.eventsFile) kept.emplace_back(*o.eventsFile, "the event log");
  if (o.record && &path != &*o.record) kept.emplace_back(*o.record, "the recording");
  for (const auto& [file, what] : kept) {
    if (SameFile(path, file)) {
      *error = named + "is " + what + "; " + out.kind + " is never written over it";
      return false;
    }
  }
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec &&
      !out.holds(path)) {
    *error = named + "holds something other than " + out.kind + "; it is left as it is";
    return false;
  }
  return true;
}

std::filesystem::path ResolveAssetsDir(const AppOptions& o) {
  std::error_code ec;
  if (o.assetsDir) return *o.assetsDir;
  if (!o.defaultAssetsDir.empty() && std::filesystem::is_directory(o.defaultAssetsDir, ec))
    return o.defaultAssetsDir;
  return "assets";
}

// Loads the first scene of the project settings' list, as the start of the game does. While the
// project has no such scene file the run starts with an empty scene (a warning says so).
void LoadFirstScene(Engine& engine) {
  const std::vector<std::string>& scenes = engine.settings().scenes;
  if (scenes.empty() || !engine.sceneLoader) return;
  std::error_code ec;
  if (!std::filesystem::exists(engine.assetsDir() / "Resources" / (scenes[0] + ".json"), ec)) {
    log::Warning("The first scene " + scenes[0] + " is not in the assets; starting with an empty scene");
    return;
  }
  engine.LoadScene(0);
}

// An answer line with "ok" (and "error") first; the other fields follow in name order.
std::string AnswerLine(const json& answer) {
  nlohmann::ordered_json head;
  head["ok"] = answer.value("ok", false);
  if (answer.contains("error")) head["error"] = answer["error"];
  return JsonLine(head, answer);
}

json Fail(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }

class Session {
 public:
  Session(const AppOptions& options, std::ostream& out) : _options(options), _out(out) {}
  ~Session() {
    _recorder.SetClock(nullptr);  // keeps the last stamp for events of the engine's shutdown
    _engine.reset();
    _store.reset();
    _window.reset();
  }

  int Run(const AppHooks& hooks, std::istream& in, std::ostream& err);

 private:
  enum class End { kNone, kQuit, kLength, kWindowClosed, kFailed, kDiffers };

  bool Step();
  // The step of a window frame, paced to the target frame rate and measured; false once the
  // window was closed.
  bool WindowStep(float* dt);
  // The step, screen size and input of a replayed frame (a window shows it at the recorded
  // pace, and only its closing counts); false once the window was closed.
  bool ReplayStep(int64_t frame, float* dt);
  // Waits until `seconds` have passed since the last window frame began; the time that did.
  double Pace(double seconds);
  bool LoadReplay(std::string* error);
  int Finish(int code);
  bool LengthReached() const;
  void Advance(int64_t frames);
  int64_t FramesFor(double seconds) const;
  void Queue(InputState::PointerEvent type, Vector2 at) { _engine->input().QueuePointer(type, at); }

  json Execute(const Command& c);
  json Ok(json fields = json::object()) const;
  json Until(const Command& c);
  json Drag(const Command& c);
  void RunScript();
  void RunAutomation(std::istream& in);

  AppOptions _options;  // a copy (in a page the session outlives the caller's options); a replay
                        // puts in the recording's seed, step and screen
  std::ostream& _out;
  std::vector<ScriptLine> _script;
  EventRecorder _recorder;
  std::optional<RecordingWriter> _recording;
  std::optional<Playback> _playback;
  std::vector<BodyMotion> _motions;  // scratch of the frame checks
  std::unique_ptr<KeyValueStore> _store;
  std::unique_ptr<Window> _window;
  std::unique_ptr<Engine> _engine;
  End _end = End::kNone;
  int64_t _lengthFrames = -1;  // headless --frames/--seconds as frames
  double _lengthSeconds = -1;  // a window's --seconds, on the real clock
  uint64_t _frameStart = 0;    // performance counter at the start of the last window frame
  Callback<void(double)> _onFrameDone;
};

int Session::Run(const AppHooks& hooks, std::istream& in, std::ostream& err) {
  std::string error;
  if ((_options.script && !LoadScript(*_options.script, &_script, &error)) ||
      (_options.replay && !LoadReplay(&error))) {
    err << "sodaline: " << error << "\n";
    return AppOptions::kUsageError;
  }
  // A replay's store lives in memory: it uses no data folder unless one is named.
  std::optional<std::filesystem::path> dataDir =
      _playback && !_options.dataDir ? std::filesystem::path() : DataDirFor(_options, &error);
  if (!dataDir) {
    err << "sodaline: " << error << "\n";
    return 1;
  }
  const std::filesystem::path storeFile =
      dataDir->empty() ? std::filesystem::path() : *dataDir / std::string(KeyValueStore::kFileName);
  constexpr OutputFile kEvents{"--events", "an event log", HoldsEventLog};
  constexpr OutputFile kRecord{"--record", "a recording", HoldsRecording};
  if ((_options.eventsFile && !CheckOutputFile(_options, storeFile, kEvents, *_options.eventsFile, &error)) ||
      (_options.record && !CheckOutputFile(_options, storeFile, kRecord, *_options.record, &error))) {
    err << "sodaline: " << error << "\n";
    return AppOptions::kUsageError;
  }
  if ((_options.eventsFile && !_recorder.OpenFile(*_options.eventsFile, &error)) ||
      (_options.record && !_recording.emplace().Open(*_options.record, &error)) ||
      (!dataDir->empty() && !MakeDataDir(*dataDir, &error))) {
    err << "sodaline: " << error << "\n";
    return 1;
  }
  if (!_options.headless) {
    _window = Window::Open(_options.window, &error);
    if (!_window) {
      err << "sodaline: no display to open a window on (" << error
          << "); use --headless to run without one\n";
      return 1;
    }
  }
  // A replay never reads or changes the saved progress: it runs on the store it was recorded with.
  _store = _playback ? std::make_unique<KeyValueStore>(_playback->header().store)
                     : std::make_unique<KeyValueStore>(storeFile);

  EngineConfig config;
  config.assetsDir = ResolveAssetsDir(_options);
  config.dataDir = *dataDir;
  config.seed = _options.seed;
  config.headless = _options.headless;
  if (_window && !_playback)
    config.screenSize = _window->size();
  else if (_options.window)
    config.screenSize = {float(_options.window->width), float(_options.window->height)};
  else
    config.screenSize = kHeadlessScreen;
  std::error_code ec;
  if (!std::filesystem::is_directory(config.assetsDir, ec))
    log::Warning("No assets folder at '" + config.assetsDir.string() + "'; running without assets");
  if (_recording)
    _recording->WriteHeader({std::string(BuildVersion()), config.seed,
                             _window ? float(1.0 / kWindowFrameRate) : _options.dt, config.screenSize,
                             _window != nullptr, _store->Entries()});
  _engine = std::make_unique<Engine>(config);
  // A window's: the memory of the 3D world, made on a worker while the first scenes show.
  Physics::PrepareWorldAhead();
  _recorder.SetClock(&_engine->clock());
  _onFrameDone = hooks.onFrameDone;
  InstallWorldTapTargets();
  try {
    if (hooks.onEngineReady) hooks.onEngineReady(*_engine);
    LoadFirstScene(*_engine);
  } catch (const std::exception& e) {
    log::Error(std::string("Start-up failed: ") + e.what());
    return 1;
  }

  if (_options.frames) _lengthFrames = *_options.frames;
  if (_playback) _lengthFrames = _playback->frames();
  if (_options.seconds) {
    if (_window)
      _lengthSeconds = *_options.seconds;
    else
      _lengthFrames = FramesFor(*_options.seconds);
  }
  _frameStart = SDL_GetPerformanceCounter();

  if (_options.script)
    RunScript();
  else if (_options.automation)
    RunAutomation(in);
  const bool keepGoing = _lengthFrames >= 0 || _lengthSeconds >= 0 || (_window && _end == End::kNone);
  if (keepGoing) detail::DriveFrames([this] { return Step(); });

  int code = _end == End::kFailed ? 1 : 0;
  if (_options.screenshot && !WriteScreenshot(*_engine, *_options.screenshot, &error)) {
    log::Error(error);
    code = 1;
  }
  return Finish(code);
}

bool Session::LoadReplay(std::string* error) {
  std::optional<Recording> recording = ReadRecording(*_options.replay, error);
  if (!recording) return false;
  const RecordingHeader& h = recording->header;
  _options.seed = h.seed;
  _options.dt = h.dt;
  _options.window = WindowSize{static_cast<int>(h.screen.x), static_cast<int>(h.screen.y)};
  _playback.emplace(std::move(*recording));
  return true;
}

// The end of a recording or of a replay; `code` is the run's exit code so far.
int Session::Finish(int code) {
  const int64_t frames = _engine->clock().frameCount;
  if (_recording) {
    std::string error;
    if (_end == End::kFailed)
      log::Warning("--record: the run failed; the recording is left without its end line");
    else if (!_recording->Finish(frames, HashEnd(_motions), &error)) {
      log::Error(error);
      code = 1;
    }
  }
  if (!_playback) return code;
  if (_end == End::kWindowClosed) {
    _out << "replay: the window was closed at frame " << frames << " of " << _playback->frames()
         << "; nothing was compared\n";
    return 1;
  }
  if (_end == End::kFailed) return code;
  if (_end != End::kDiffers) {
    const int verdict = _playback->Compare(frames, HashEnd(_motions));
    if (code == 0) code = verdict;
  } else if (code == 0) {
    code = 3;
  }
  _out << _playback->verdict() << "\n" << std::flush;
  return code;
}

bool Session::LengthReached() const {
  const FrameClock& clock = _engine->clock();
  if (_lengthFrames >= 0 && clock.frameCount >= _lengthFrames) return true;
  return _lengthSeconds >= 0 && clock.unscaledTime >= _lengthSeconds - 1e-9;
}

bool Session::Step() {
  if (_end != End::kNone) return false;
  if (LengthReached()) {
    _end = End::kLength;
    return false;
  }
  const int64_t frame = _engine->clock().frameCount + 1;
  float dt = _options.dt;
  if (_playback ? !ReplayStep(frame, &dt) : _window && !WindowStep(&dt)) {
    _end = End::kWindowClosed;
    return false;
  }
  if (_recording) _recording->BeforeFrame(frame, dt, _engine->screenSize(), _engine->input().queued());
  const uint64_t began = SDL_GetPerformanceCounter();
  const auto spent = [began] {
    return double(SDL_GetPerformanceCounter() - began) / double(SDL_GetPerformanceFrequency());
  };
  try {
    _engine->Frame(dt);
    if (_window) _window->Present(*_engine, spent());
    if (_onFrameDone) _onFrameDone(spent());
  } catch (const std::exception& e) {
    log::Error("Frame " + std::to_string(_engine->clock().frameCount) + " failed: " + e.what());
    _end = End::kFailed;
    return false;
  }
  if (_recording || _playback) {
    const uint32_t check = FrameCheck(_engine->clock(), _engine->input(), _motions);
    if (_recording) _recording->AfterFrame(check);
    if (_playback && !_playback->Check(frame, check)) {
      _end = End::kDiffers;
      return false;
    }
  }
  return true;
}

bool Session::WindowStep(float* dt) {
  if (!_window->PumpEvents(_engine->input())) return false;
  _engine->SetScreenSize(_window->size());
  // Pace to the target frame rate, then measure the frame that really passed. A stall longer
  // than a second (the window dragged, the machine asleep) counts as one second, the longest
  // step a run takes (--dt).
  const int rate = _engine->clock().targetFrameRate > 0 ? _engine->clock().targetFrameRate : kWindowFrameRate;
  *dt = std::clamp(static_cast<float>(Pace(1.0 / rate)), AppOptions::kMinDt, 1.0f);
  return true;
}

bool Session::ReplayStep(int64_t frame, float* dt) {
  Vector2 screen = _engine->screenSize();
  *dt = _playback->Feed(frame, screen, _engine->input());
  _engine->SetScreenSize(screen);
  if (!_window) return true;
  InputState ignored;  // the player's own input has no say in a replay
  if (!_window->PumpEvents(ignored)) return false;
  Pace(*dt);
  return true;
}

double Session::Pace(double seconds) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / frequency;
  // In a page the browser paces the frames; waiting here would only block it.
  if (elapsed < seconds && !detail::HostPacesFrames())
    SDL_Delay(static_cast<uint32_t>((seconds - elapsed) * 1000));
  const uint64_t now = SDL_GetPerformanceCounter();
  const double passed = static_cast<double>(now - _frameStart) / frequency;
  _frameStart = now;
  return passed;
}

void Session::Advance(int64_t frames) {
  for (int64_t i = 0; i < frames && Step(); ++i) {
  }
}

int64_t Session::FramesFor(double seconds) const {
  const double step = _window ? 1.0 / (_engine->clock().targetFrameRate > 0 ? _engine->clock().targetFrameRate
                                                                            : kWindowFrameRate)
                              : static_cast<double>(_options.dt);
  // The small allowance keeps float steps that add up to just under `seconds` from costing a frame.
  const double frames = std::ceil(seconds / step - 1e-4);
  if (!(frames > 0)) return 0;
  return frames < static_cast<double>(kMaxFramesPerCommand) ? static_cast<int64_t>(frames)
                                                            : kMaxFramesPerCommand;
}

json Session::Ok(json fields) const {
  fields["ok"] = true;
  fields["frame"] = _engine->clock().frameCount;
  fields["time"] = std::round(_engine->clock().time * 1e6) / 1e6;
  switch (_end) {
    case End::kNone:
      break;
    case End::kQuit:
      fields["ended"] = "quit";
      break;
    case End::kLength:
      fields["ended"] = "length";
      break;
    case End::kWindowClosed:
      fields["ended"] = "window closed";
      break;
    case End::kFailed:
      fields["ended"] = "failed";
      break;
    case End::kDiffers:
      fields["ended"] = "differs";
      break;
  }
  return fields;
}

json Session::Execute(const Command& c) {
  using Kind = Command::Kind;
  using Pointer = InputState::PointerEvent;
  switch (c.kind) {
    case Kind::kWait:
      Advance(FramesFor(c.seconds));
      return Ok();
    case Kind::kFrames:
      Advance(c.frames);
      return Ok();
    case Kind::kPress:
      Queue(Pointer::kDown, c.from);
      return Ok();
    case Kind::kMove:
      Queue(Pointer::kMove, c.from);
      return Ok();
    case Kind::kRelease:
      Queue(Pointer::kUp, c.from);
      return Ok();
    case Kind::kDrag:
      return Drag(c);
    case Kind::kKey:
      _engine->input().QueueKey(c.key, true);
      _engine->input().QueueKey(c.key, false);
      return Ok();
    case Kind::kTap: {
      std::string error;
      std::optional<Vector2> at = TapTargets::Resolve(c.space, c.target, &error);
      if (!at) return Fail(error);
      Queue(Pointer::kDown, *at);
      if (Step()) {
        Queue(Pointer::kUp, *at);
        Step();
      }
      return Ok({{"screen", {at->x, at->y}}});
    }
    case Kind::kUntil:
      return Until(c);
    case Kind::kState:
      // The probe carries its own "time" and "frame", so they are not repeated beside "ok".
      return {{"ok", true}, {"state", StateProbe::Snapshot()}};
    case Kind::kScreenshot: {
      std::string error;
      if (!WriteScreenshot(*_engine, c.target, &error)) return Fail(error);
      return Ok({{"file", c.target}});
    }
    case Kind::kQuit:
      _end = End::kQuit;
      return Ok();
  }
  return Fail("unknown command");
}

json Session::Drag(const Command& c) {
  using Pointer = InputState::PointerEvent;
  Queue(Pointer::kDown, c.from);
  if (!Step()) return Ok();
  const int64_t n = std::max<int64_t>(1, FramesFor(c.seconds));
  for (int64_t i = 1; i <= n; ++i) {
    const float t = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    Queue(Pointer::kMove, c.from + (c.to - c.from) * t);
    if (!Step()) return Ok();
  }
  Queue(Pointer::kUp, c.to);
  Step();
  return Ok();
}

json Session::Until(const Command& c) {
  const std::string what = "until " + c.target + (c.name.empty() ? "" : " " + c.name);
  const int64_t limit = FramesFor(c.seconds);
  for (int64_t waited = 0;; ++waited) {
    if (_recorder.Consume(c.target, c.name)) return Ok();
    if (waited >= limit) {
      std::ostringstream s;
      s << what << ": no such event within " << c.seconds << " s";
      return Fail(s.str());
    }
    if (!Step()) return Fail(what + ": the run ended before the event");
  }
}

void Session::RunScript() {
  const std::string file = _options.script->string();
  for (size_t i = 0; i < _script.size(); ++i) {
    if (_end != End::kNone) {
      if (_end == End::kLength)
        log::Warning(file + ":" + std::to_string(_script[i].number) +
                     ": the run reached its length (--frames/--seconds) before the end of the script");
      return;
    }
    const ScriptLine& line = _script[i];
    json answer = Execute(line.command);
    if (!answer.value("ok", false)) {
      log::Error(file + ":" + std::to_string(line.number) + ": " + answer.value("error", std::string()));
      _end = End::kFailed;
      return;
    }
    if (line.command.kind == Command::Kind::kState)
      _out << JsonLine(answer.at("state")) << "\n" << std::flush;
  }
}

void Session::RunAutomation(std::istream& in) {
  std::string text;
  while (_end == End::kNone && std::getline(in, text)) {
    if (IsBlankOrComment(text)) continue;
    std::string error;
    std::optional<Command> c = ParseCommand(text, &error);
    json answer = c ? Execute(*c) : Fail(error);
    _out << AnswerLine(answer) << "\n" << std::flush;
    if (!_out) {
      log::Error("Automation: the answers can no longer be written; ending the run");
      _end = End::kQuit;
    }
  }
}

}  // namespace

int Run(const AppOptions& options, const AppHooks& hooks, std::istream& in, std::ostream& out,
        std::ostream& err) {
  int code;
  {
    // On the heap: in a page the frames go on after this call has unwound (frame_driver.h).
    auto session = std::make_unique<Session>(options, out);
    code = session->Run(hooks, in, err);
  }
  platform::detail::CloseFonts();
  AudioOutput::CloseDevice();  // before SDL_Quit, so that a later run in this process opens it again
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return code;
}

}  // namespace platform::app
