#pragma once
// Recordings of a run and their playback: `--record FILE` writes every input the engine took,
// per frame, with what the run started from (build version, seed, frame step, screen size, every
// store entry) and a check of every frame; `--replay FILE` starts a run from the same state,
// feeds it the same input on the same frames with the same steps, and compares. The file format
// (JSON lines) is described in replay.md beside this header.
//
//   ReadRecording     reads and checks a whole file before anything runs
//   RecordingWriter   writes one while a run goes on (the end line when it ends normally)
//   Playback          feeds a recording to a run frame by frame and says where it differs
//   FrameCheck        the 32-bit check of one frame; EndHashes the 64-bit hashes of the end

#include "platform/input/input.h"
#include "platform/math/vector.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/time/time.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {

// The check of a frame after it ran: the frame clock, the input state the frame saw, and the
// position and velocity of every 3D and 2D rigid body, bit for bit, folded to 32 bits.
// `scratch` is the caller's buffer.
uint32_t FrameCheck(const FrameClock& clock, const InputState& input, std::vector<BodyMotion>& scratch);

// The end of a run: a hash of the state probe's JSON and one of every rigid body's position.
struct EndHashes {
  uint64_t probe = 0, bodies = 0;
  uint64_t Combined() const;  // the hash a replay names
  friend bool operator==(const EndHashes&, const EndHashes&) = default;
};
EndHashes HashEnd(std::vector<BodyMotion>& scratch);

// What a run started from.
struct RecordingHeader {
  std::string version;  // the build that recorded it (BuildVersion)
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;  // the step of every frame that has none of its own
  Vector2 screen{};         // pixels, at the start
  bool window = false;      // recorded in the window (measured steps) or headless
  std::vector<StoreEntry> store;
};

// One frame with something to tell: its own step, a new screen size, input.
struct RecordedFrame {
  int64_t frame = 0;  // Time::frameCount during it: 1 is the first frame of the run
  std::optional<float> dt;
  std::optional<Vector2> screen;
  std::vector<InputState::Event> input;  // what the input queue held when it began
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;  // in frame order
  std::vector<uint32_t> checks;       // of frames 1..N, so N = checks.size()
  EndHashes end;
};

// Reads and checks a whole recording. nullopt with one line in `error` for a file that cannot be
// read, is empty, truncated (no end line), from another build or format, or holds anything out
// of order, out of range or not finite.
std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string* error);
// Whether `file` begins with a recording's header line (so an earlier recording may be replaced).
bool HoldsRecording(const std::filesystem::path& file);

class RecordingWriter {
 public:
  // Creates (or truncates) `file`; false with `error` when it cannot be written.
  bool Open(const std::filesystem::path& file, std::string* error);
  void WriteHeader(const RecordingHeader& header);
  // Before frame `frame` runs: its step, the screen size and the queued input.
  void BeforeFrame(int64_t frame, float dt, Vector2 screen, const std::vector<InputState::Event>& input);
  // After it ran: its check.
  void AfterFrame(uint32_t check);
  // Writes the checks left and the end line; false with `error` when the file was not written whole.
  bool Finish(int64_t frames, const EndHashes& end, std::string* error);

 private:
  void FlushChecks();

  std::filesystem::path _file;
  std::ofstream _out;
  float _dt = 0;
  Vector2 _screen{};
  int64_t _firstCheck = 1;  // frame of the first check in `_checks`
  std::string _checks;      // hex, 8 a frame
};

class Playback {
 public:
  explicit Playback(Recording recording) : _recording(std::move(recording)) {}

  const RecordingHeader& header() const { return _recording.header; }
  int64_t frames() const { return static_cast<int64_t>(_recording.checks.size()); }
  // The step of frame `frame`; a screen size it brings (else `screen` is left); its input queued.
  float Feed(int64_t frame, Vector2& screen, InputState& input);
  // After frame `frame` ran: false, with the verdict line, when its check is not the recorded one.
  bool Check(int64_t frame, uint32_t check);
  // At the end of the run: the verdict line and the exit code (0 the same, 3 it differs).
  int Compare(int64_t framesRun, const EndHashes& end);
  const std::string& verdict() const { return _verdict; }

 private:
  Recording _recording;
  size_t _next = 0;  // in _recording.frames
  std::string _verdict;
};

}  // namespace platform::app
