// Recordings (see replay.h and replay.md):
//   hashes    FrameCheck and HashEnd, over the bits of the floats
//   writing   RecordingWriter: the header, a line per frame with something to tell, the checks
//             grouped kChecksPerLine to a line, the end line
//   reading   ReadRecording: every line checked, one error line naming the line that is wrong
//   playback  Playback: the input and steps fed back, the checks and the end compared

#include "platform/app/replay.h"

#include "platform/app/options.h"
#include "platform/app/state_probe.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace platform::app {
namespace {

using nlohmann::json;

// WriteHeader puts this at the very start of the file, where HoldsRecording looks for it.
constexpr const char* kFormat = "sodaline-replay";
// ReadHeader accepts this number alone, so a change in the meaning of the lines needs a new one.
constexpr int kFormatVersion = 1;
// A full line carries 64 x 8 = 512 hex digits. ReadChecks does not depend on that and takes any
// whole number of checks per line.
constexpr size_t kChecksPerLine = 64;

// Limits of what a recording may hold: far beyond any game, small enough that a hostile file
// cannot make a run allocate without bound or last for ever.
constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;
constexpr size_t kMaxLineBytes = size_t{16} << 20;
// ReadChecks keeps four bytes a frame, so this also holds the checks themselves to 200 MB.
constexpr int64_t kMaxFrames = 50'000'000;  // over nine days at 60 frames a second
constexpr size_t kMaxEventsPerFrame = 100'000;
constexpr size_t kMaxStoreEntries = 100'000;
constexpr double kMaxCoordinate = 1e6;  // pixels, either way

// ---- hashes ---------------------------------------------------------------------------------

// FNV-1a over 32-bit words, with a final avalanche so that every bit of the input reaches the
// low and the high half.
class Hasher {
 public:
  // The multiply after each xor makes the result depend on the order of the words, so both runs
  // must feed their values in the same order.
  void Word(uint32_t w) { _h = (_h ^ w) * 1099511628211ull; }
  // Hashes bits, not values: 0.0f and -0.0f compare equal but give different hashes.
  void Float(float f) { Word(std::bit_cast<uint32_t>(f)); }
  void Double(double d) {
    const auto bits = std::bit_cast<uint64_t>(d);
    Word(static_cast<uint32_t>(bits));
    Word(static_cast<uint32_t>(bits >> 32));
  }
  void Vector(Vector3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  // The unsigned char keeps bytes above 127 from being sign-extended. No length is mixed in, so
  // "ab" then "c" hashes like "abc".
  void Bytes(std::string_view text) {
    for (unsigned char c : text) _h = (_h ^ c) * 1099511628211ull;
  }
  // Works on a copy, so more can be hashed afterwards. A multiply carries a change only towards
  // higher bits; the right shifts bring it back down to the low ones.
  uint64_t Value() const {
    uint64_t z = _h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t _h = 14695981039346656037ull;
};

// Both worlds' bodies; the 2D ones follow the 3D ones.
template <class Each>
void ForEachBody(std::vector<BodyMotion>& scratch, Each each) {
  // The 3D motions are used up before the second call refills the same vector, so `each` must not
  // keep a reference to a motion.
  Physics::BodyMotions(scratch);
  for (const BodyMotion& m : scratch) each(m);
  Physics2D::BodyMotions(scratch);
  for (const BodyMotion& m : scratch) each(m);
}

// `digits` is a minimum width, padded with zeros: Hex(255, 8) is "000000ff". The buffer fits the
// 16 digits of a full 64-bit value and the terminator.
std::string Hex(uint64_t value, int digits) {
  char text[17];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// Takes the lower-case digits that Hex writes, and no others. The limit of 16 digits keeps the
// shift from pushing bits out: "1f" goes 1, then 1 * 16 + 15 = 31.
std::optional<uint64_t> FromHex(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return v;
}

// A screen size in whole pixels, as windows have them.
json ScreenJson(Vector2 s) { return {static_cast<int64_t>(s.x), static_cast<int64_t>(s.y)}; }

// A float as JSON: the shortest text that reads back as the same double, and so the same float.
json Number(float f) { return json(static_cast<double>(f)); }

// These are the words ReadEvent reads back, so the two must change together.
const char* PointerName(InputState::PointerEvent p) {
  switch (p) {
    case InputState::PointerEvent::kDown:
      return "down";
    case InputState::PointerEvent::kMove:
      return "move";
    case InputState::PointerEvent::kUp:
      return "up";
  }
  return "move";
}

// ---- reading --------------------------------------------------------------------------------

// A line that is wrong: thrown inside the reader, caught once, never beyond it.
struct Bad {
  std::string why;
};

double Real(const json& v, const char* what) {
  if (!v.is_number()) throw Bad{std::string(what) + " is not a number"};
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw Bad{std::string(what) + " is not finite"};
  return d;
}

int64_t Whole(const json& v, const char* what, int64_t lo, int64_t hi) {
  int64_t n = 0;
  // The JSON parser stores whole numbers of 0 or more as unsigned. They are compared before the
  // cast, since one above INT64_MAX would turn negative. `hi` must not be negative itself, because
  // it is cast to unsigned here. A fraction fails both branches, even 3.0.
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(hi))
    n = static_cast<int64_t>(v.get<uint64_t>());
  else if (v.is_number_integer() && !v.is_number_unsigned())
    n = v.get<int64_t>();
  else
    throw Bad{std::string(what) + " is not a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi)};
  // Catches what lies below `lo`, such as frame 0 where 1 is the least, and signed values outside
  // the range.
  if (n < lo || n > hi)
    throw Bad{std::string(what) + " " + std::to_string(n) + " is outside " + std::to_string(lo) + " to " +
              std::to_string(hi)};
  return n;
}

// For fields that must be there; optional ones are tested with contains. The reference points into
// `line` and lives no longer than it.
const json& Field(const json& line, const char* key) {
  auto it = line.find(key);
  if (it == line.end()) throw Bad{std::string("no \"") + key + "\""};
  return *it;
}

std::string Text(const json& v, const char* what) {
  if (!v.is_string()) throw Bad{std::string(what) + " is not a string"};
  return v.get<std::string>();
}

// A frame step within the range of --dt, as the float the engine takes.
float Step(const json& v) {
  // Applies the same bounds as ReadNumbers does to --dt, so a step the command line accepts can
  // also be played back.
  const double d = Real(v, "the step \"dt\"");
  const auto f = static_cast<float>(d);
  if (!(f >= AppOptions::kMinDt) || d > 1)
    throw Bad{"the step \"dt\" " + std::to_string(d) + " is outside 0.000001 to 1 s"};
  return f;
}

Vector2 Screen(const json& v) {
  if (!v.is_array() || v.size() != 2) throw Bad{"\"screen\" is not [width, height]"};
  // Whole sides up to 8192 are exact as floats, so the comparison of sizes in BeforeFrame has no
  // rounding to allow for.
  const int64_t w = Whole(v[0], "the screen width", AppOptions::kMinWindowSide, AppOptions::kMaxWindowSide);
  const int64_t h = Whole(v[1], "the screen height", AppOptions::kMinWindowSide, AppOptions::kMaxWindowSide);
  return {static_cast<float>(w), static_cast<float>(h)};
}

float Coordinate(const json& v) {
  const double d = Real(v, "a pointer position");
  if (std::abs(d) > kMaxCoordinate) throw Bad{"a pointer position is beyond a million pixels"};
  return static_cast<float>(d);
}

InputState::Event ReadEvent(const json& e) {
  using Kind = InputState::Event::Kind;
  using Pointer = InputState::PointerEvent;
  if (!e.is_array() || e.empty() || !e[0].is_string())
    throw Bad{"an input is not [\"down\"|\"move\"|\"up\", X, Y] or [\"key\", NAME, \"down\"|\"up\"]"};
  const std::string kind = e[0].get<std::string>();
  // Starts as a pointer move, which is why "move" needs no branch of its own below.
  InputState::Event event{Kind::kPointer, Pointer::kMove, {}, Key::kUnknown, false};
  if (kind == "key") {
    if (e.size() != 3) throw Bad{"a key input is not [\"key\", NAME, \"down\"|\"up\"]"};
    event.kind = Kind::kKey;
    event.key = KeyFromName(Text(e[1], "a key name"));
    // A name this build does not know stops the reading here; otherwise the input would be played
    // as kUnknown.
    if (event.key == Key::kUnknown) throw Bad{"an unknown key name '" + e[1].get<std::string>() + "'"};
    const std::string how = Text(e[2], "a key's direction");
    if (how != "down" && how != "up") throw Bad{"a key's direction is not \"down\" or \"up\""};
    event.down = how == "down";
    return event;
  }
  if (kind == "down")
    event.pointer = Pointer::kDown;
  else if (kind == "up")
    event.pointer = Pointer::kUp;
  else if (kind != "move")
    throw Bad{"an unknown input '" + kind + "'"};
  if (e.size() != 3) throw Bad{"a pointer input is not [\"" + kind + "\", X, Y]"};
  event.position = {Coordinate(e[1]), Coordinate(e[2])};
  return event;
}

StoreEntry ReadEntry(const json& e) {
  if (!e.is_array() || e.size() != 2 || !e[0].is_string()) throw Bad{"a store entry is not [KEY, VALUE]"};
  StoreEntry entry;
  entry.key = e[0].get<std::string>();
  const json& v = e[1];
  if (v.is_string()) {
    entry.type = StoreEntry::Type::kString;
    entry.text = v.get<std::string>();
  } else if (v.is_null()) {
    entry.type = StoreEntry::Type::kOther;
  } else {
    // What is neither a string nor null must be a whole number: Whole refuses fractions, booleans,
    // lists and objects. With these limits the whole int64_t range passes.
    entry.number = Whole(v, "a store value", INT64_MIN, INT64_MAX);
  }
  return entry;
}

RecordingHeader ReadHeader(const json& line) {
  // operator[] on a const json needs the key to exist, so contains has to come first. This test
  // precedes the others so that a foreign JSON file is called "not a recording" rather than blamed
  // for a missing field.
  if (!line.contains("format") || line["format"] != kFormat) throw Bad{"not a recording of sodaline"};
  const int64_t format = Whole(Field(line, "formatVersion"), "\"formatVersion\"", 0, INT32_MAX);
  if (format != kFormatVersion)
    throw Bad{"recording format " + std::to_string(format) + ", this build reads format " +
              std::to_string(kFormatVersion)};
  RecordingHeader h;
  h.version = Text(Field(line, "version"), "\"version\"");
  // An exact match: a recording of another version stops here, before its seed, step or store is
  // read.
  if (h.version != BuildVersion())
    throw Bad{"recorded by sodaline " + h.version + ", this is sodaline " + std::string(BuildVersion())};
  const json& seed = Field(line, "seed");
  // Does not go through Whole, whose int64_t result could not hold seeds above 2^63 - 1.
  if (!seed.is_number_unsigned()) throw Bad{"the seed is not a whole number 0 or more"};
  h.seed = seed.get<uint64_t>();
  h.dt = Step(Field(line, "dt"));
  h.screen = Screen(Field(line, "screen"));
  const std::string mode = Text(Field(line, "mode"), "\"mode\"");
  if (mode != "headless" && mode != "window") throw Bad{"the mode is not \"headless\" or \"window\""};
  h.window = mode == "window";
  const json& store = Field(line, "store");
  if (!store.is_array()) throw Bad{"\"store\" is not a list of entries"};
  if (store.size() > kMaxStoreEntries)
    throw Bad{"more than " + std::to_string(kMaxStoreEntries) + " store entries"};
  std::set<std::string> keys;
  for (const json& e : store) {
    h.store.push_back(ReadEntry(e));
    // A key listed twice would leave open which of its values the run started with.
    if (!keys.insert(h.store.back().key).second)
      throw Bad{"the store key '" + h.store.back().key + "' twice"};
  }
  return h;
}

RecordedFrame ReadFrame(const json& line, int64_t after) {
  RecordedFrame f;
  f.frame = Whole(line["f"], "the frame \"f\"", 1, kMaxFrames);
  // Frame numbers must rise strictly because Playback::Feed walks the list with one cursor: an
  // entry out of order would never match and would hold back those behind it.
  if (f.frame <= after)
    throw Bad{"frame " + std::to_string(f.frame) + " comes after frame " + std::to_string(after)};
  // A missing "dt" means the header's step for this frame, a missing "screen" that the size stays
  // as it was.
  if (line.contains("dt")) f.dt = Step(line["dt"]);
  if (line.contains("screen")) f.screen = Screen(line["screen"]);
  if (line.contains("in")) {
    const json& in = line["in"];
    if (!in.is_array()) throw Bad{"\"in\" is not a list of inputs"};
    if (in.size() > kMaxEventsPerFrame)
      throw Bad{"more than " + std::to_string(kMaxEventsPerFrame) + " inputs in a frame"};
    for (const json& e : in) f.input.push_back(ReadEvent(e));
  }
  return f;
}

void ReadChecks(const json& line, std::vector<uint32_t>& checks) {
  const int64_t from = Whole(line["checks"], "the first frame of \"checks\"", 1, kMaxFrames);
  // The place in `checks` is the frame number less one, so a gap or overlap would shift the later
  // checks to wrong frames. After one line of 64 checks the next must start at 65.
  if (from != static_cast<int64_t>(checks.size()) + 1)
    throw Bad{"the checks of frame " + std::to_string(from) + " where those of frame " +
              std::to_string(checks.size() + 1) + " are due"};
  const std::string hex = Text(Field(line, "h"), "\"h\"");
  if (hex.empty() || hex.size() % 8 != 0) throw Bad{"\"h\" is not checks of 8 hex digits"};
  // Tested before anything is added, so `checks` never grows past the limit.
  if (static_cast<int64_t>(checks.size() + hex.size() / 8) > kMaxFrames)
    throw Bad{"more than " + std::to_string(kMaxFrames) + " frames"};
  // Cuts the text into groups of 8: "0000000a0000000b" adds 10, then 11.
  for (size_t i = 0; i < hex.size(); i += 8) {
    std::optional<uint64_t> v = FromHex(std::string_view(hex).substr(i, 8));
    if (!v) throw Bad{"\"h\" is not checks of 8 hex digits (lower case)"};
    checks.push_back(static_cast<uint32_t>(*v));
  }
}

EndHashes ReadEnd(const json& line, const Recording& r) {
  const int64_t frames = Whole(line["end"], "the frame count \"end\"", 0, kMaxFrames);
  // Playback::Check indexes `checks` by frame number, so the frame count and the number of checks
  // have to agree.
  if (frames != static_cast<int64_t>(r.checks.size()))
    throw Bad{"the end names " + std::to_string(frames) + " frames, the checks are of " +
              std::to_string(r.checks.size())};
  // ReadFrame made the numbers rise, so looking at the last one is enough.
  if (!r.frames.empty() && r.frames.back().frame > frames)
    throw Bad{"frame " + std::to_string(r.frames.back().frame) + " lies beyond the end"};
  auto hash = [&](const char* key) {
    const std::string text = Text(Field(line, key), key);
    // FromHex also takes shorter text, so the length is tested here.
    std::optional<uint64_t> v = text.size() == 16 ? FromHex(text) : std::nullopt;
    if (!v) throw Bad{std::string("\"") + key + "\" is not 16 hex digits"};
    return *v;
  };
  EndHashes end{hash("probe"), hash("bodies")};
  // "hash" follows from the other two, so an edit to just one of the three values is caught here.
  if (hash("hash") != end.Combined()) throw Bad{"\"hash\" is not the one of \"probe\" and \"bodies\""};
  return end;
}

}  // namespace

// ---- hashes -----------------------------------------------------------------------------------

uint32_t FrameCheck(const FrameClock& clock, const InputState& input, std::vector<BodyMotion>& scratch) {
  // Recording and playback must call this at the same point of a frame. Adding, dropping or
  // reordering a value below changes the checks, and earlier recordings then no longer match.
  Hasher h;
  h.Double(static_cast<double>(clock.frameCount));
  h.Double(clock.time);
  h.Double(clock.unscaledTime);
  h.Float(clock.timeScale);
  // The input the frame saw: an input that comes a frame early or late shows on that frame, even
  // where it changes nothing that moves.
  h.Word((input.pointerDown() ? 1u : 0u) | (input.pointerHeld() ? 2u : 0u) | (input.pointerUp() ? 4u : 0u));
  h.Float(input.pointerPosition().x);
  h.Float(input.pointerPosition().y);
  // An idle key adds nothing. An active one adds its number shifted left by one, with the low bit
  // set if it went down in this frame: key 5 gives 11 when pressed and 10 while merely held.
  for (int k = 1; k < static_cast<int>(Key::kCount); ++k)
    if (input.keyHeld(static_cast<Key>(k)) || input.keyDown(static_cast<Key>(k)))
      h.Word(static_cast<uint32_t>(k) << 1 | (input.keyDown(static_cast<Key>(k)) ? 1u : 0u));
  // Velocities count as well, so two runs whose bodies still share their positions but already
  // move differently part on this frame.
  ForEachBody(scratch, [&](const BodyMotion& m) {
    h.Vector(m.position);
    h.Vector(m.velocity);
  });
  // Folds both halves into the 32 bits that a recording keeps per frame.
  const uint64_t v = h.Value();
  return static_cast<uint32_t>(v ^ (v >> 32));
}

uint64_t EndHashes::Combined() const {
  Hasher h;
  // Feeds the 64 bits as two words, since Double casts them back. The order matters: with probe
  // and bodies swapped the result is another.
  h.Double(std::bit_cast<double>(probe));
  h.Double(std::bit_cast<double>(bodies));
  return h.Value();
}

EndHashes HashEnd(std::vector<BodyMotion>& scratch) {
  Hasher probe, bodies;
  // With the replace handler, text in the probe that is not valid UTF-8 is hashed with replacement
  // characters instead of making dump throw.
  probe.Bytes(StateProbe::Snapshot().dump(-1, ' ', false, json::error_handler_t::replace));
  // Only positions go in here, unlike in FrameCheck; Compare names this hash "final body
  // positions".
  ForEachBody(scratch, [&](const BodyMotion& m) { bodies.Vector(m.position); });
  return {probe.Value(), bodies.Value()};
}

// ---- writing ----------------------------------------------------------------------------------

bool RecordingWriter::Open(const std::filesystem::path& file, std::string* error) {
  // Kept for the message in Finish, which may be the first to notice a failed write.
  _file = file;
  _out.open(file, std::ios::binary | std::ios::trunc);
  if (_out) return true;
  *error = "--record: cannot write '" + file.string() + "'";
  return false;
}

void RecordingWriter::WriteHeader(const RecordingHeader& header) {
  // Made an array at once: with no entries it is written as [], while a null would be refused by
  // ReadHeader.
  json store = json::array();
  for (const StoreEntry& e : header.store) {
    switch (e.type) {
      case StoreEntry::Type::kInt:
        store.push_back({e.key, e.number});
        break;
      case StoreEntry::Type::kString:
        store.push_back({e.key, e.text});
        break;
      case StoreEntry::Type::kOther:
        // The value is not recorded: null tells the reader that the key exists with a value of
        // another type.
        store.push_back({e.key, nullptr});
        break;
    }
  }
  nlohmann::ordered_json line;
  // An ordered_json keeps the order of insertion, so "format" must stay first: HoldsRecording
  // recognises a recording by its first bytes.
  line["format"] = kFormat;
  line["formatVersion"] = kFormatVersion;
  line["version"] = header.version;
  line["seed"] = header.seed;
  line["dt"] = static_cast<double>(header.dt);
  line["screen"] = ScreenJson(header.screen);
  line["mode"] = header.window ? "window" : "headless";
  line["store"] = std::move(store);
  // Store text that is not UTF-8 is written with replacement characters (the game writes none).
  _out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  // BeforeFrame compares against these two, so the header has to be written before the first
  // frame.
  _dt = header.dt;
  _screen = header.screen;
}

void RecordingWriter::BeforeFrame(int64_t frame, float dt, Vector2 screen,
                                  const std::vector<InputState::Event>& input) {
  const bool newScreen = screen.x != _screen.x || screen.y != _screen.y;
  // Most quiet frames leave no line at all; for those, Feed returns the header's step and queues
  // nothing.
  if (dt == _dt && !newScreen && input.empty()) return;
  nlohmann::ordered_json line;
  line["f"] = frame;
  // `_dt` stays the header's step while `_screen` moves on, which mirrors Feed. With a header step
  // of 1/60, a frame 7 of 0.02 s gets a "dt", and frame 8 back at 1/60 needs none.
  if (dt != _dt) line["dt"] = Number(dt);
  if (newScreen) line["screen"] = ScreenJson(screen);
  _screen = screen;
  if (!input.empty()) {
    json in = json::array();
    for (const InputState::Event& e : input) {
      if (e.kind == InputState::Event::Kind::kKey)
        in.push_back({"key", std::string(KeyName(e.key)), e.down ? "down" : "up"});
      else
        in.push_back({PointerName(e.pointer), Number(e.position.x), Number(e.position.y)});
    }
    line["in"] = std::move(in);
  }
  _out << line.dump() << "\n";
}

void RecordingWriter::AfterFrame(uint32_t check) {
  // Must be called once per frame and in order, since a check's place in the text is what ties it
  // to its frame.
  _checks += Hex(check, 8);
  if (_checks.size() >= kChecksPerLine * 8) FlushChecks();
}

void RecordingWriter::FlushChecks() {
  if (_checks.empty()) return;
  // Written by hand because whole numbers and hex digits need no JSON escaping.
  _out << R"({"checks":)" << _firstCheck << R"(,"h":")" << _checks << "\"}\n";
  // Eight digits make one check, so a full line moves the number on by 512 / 8 = 64: from 1 to 65.
  _firstCheck += static_cast<int64_t>(_checks.size() / 8);
  _checks.clear();
}

bool RecordingWriter::Finish(int64_t frames, const EndHashes& end, std::string* error) {
  // The checks still waiting must come before the end line: ReadEnd compares the frame count with
  // the checks read so far, and nothing may follow the end.
  FlushChecks();
  _out << R"({"end":)" << frames << R"(,"probe":")" << Hex(end.probe, 16) << R"(","bodies":")"
       << Hex(end.bodies, 16) << R"(","hash":")" << Hex(end.Combined(), 16) << "\"}\n";
  // Buffered text can fail as late as the flush, so the test comes after it. A stream stays failed
  // once it has failed, so this one test also covers the earlier writes.
  _out.flush();
  if (_out) return true;
  *error = "--record: could not write the whole recording to '" + _file.string() + "'";
  return false;
}

// ---- reading ----------------------------------------------------------------------------------

bool HoldsRecording(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to what was read. A file that cannot be opened leaves it empty, and the answer
  // is false.
  head.resize(static_cast<size_t>(in.gcount()));
  // Compares bytes without parsing, so a header with other spacing or key order is not recognised;
  // it relies on the compact text WriteHeader puts out.
  return head.starts_with(std::string(R"({"format":")") + kFormat + "\"");
}

std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string* error) {
  const std::string named = "--replay: '" + file.string() + "': ";
  std::error_code ec;
  // On some platforms a folder opens like a file and fails only when read, so it is ruled out
  // first to give a clear message.
  if (std::filesystem::is_directory(file, ec)) {
    *error = named + "is a folder, not a recording";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = named + "cannot be read";
    return std::nullopt;
  }
  // Where the size cannot be had, reading goes on, and the running count in the loop enforces the
  // same limit.
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxFileBytes) {
    *error = named + "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return std::nullopt;
  }
  Recording r;
  bool header = false, ended = false;
  int64_t number = 0;
  uintmax_t read = 0;
  std::string text;
  try {
    while (std::getline(in, text)) {
      ++number;
      // The extra one stands for the line break that getline removed.
      read += text.size() + 1;
      if (read > kMaxFileBytes)
        throw Bad{"the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB"};
      // Tested before json::parse, so the limit bounds what is parsed.
      if (text.size() > kMaxLineBytes)
        throw Bad{"longer than " + std::to_string(kMaxLineBytes >> 20) + " MiB"};
      if (ended) throw Bad{"something follows the end line"};
      // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
      // turns into a Bad.
      const json line = json::parse(text, nullptr, false);
      if (line.is_discarded() || !line.is_object()) throw Bad{"not a JSON object"};
      // The first line must be the header. After it, a line's kind is decided by the first of "f",
      // "checks" and "end" that it holds, and fields the readers do not ask for are ignored.
      if (!header) {
        r.header = ReadHeader(line);
        header = true;
      } else if (line.contains("f")) {
        r.frames.push_back(ReadFrame(line, r.frames.empty() ? 0 : r.frames.back().frame));
      } else if (line.contains("checks")) {
        ReadChecks(line, r.checks);
      } else if (line.contains("end")) {
        r.end = ReadEnd(line, r);
        ended = true;
      } else {
        throw Bad{"neither a frame, checks nor the end"};
      }
    }
    // getline ends the loop in the same way at the end of the file and on a failed read; bad()
    // tells the second apart.
    if (in.bad()) throw Bad{"a read failed"};
  } catch (const Bad& bad) {
    *error = named + "line " + std::to_string(number) + ": " + bad.why;
    return std::nullopt;
  } catch (const std::exception& e) {  // a value of a type the checks above did not expect
    *error = named + "line " + std::to_string(number) + ": " + e.what();
    return std::nullopt;
  }
  if (!header) {
    *error = named + "is empty";
    return std::nullopt;
  }
  // The end line comes last from the writer, so without it neither the frame count nor the final
  // hashes are known.
  if (!ended) {
    *error = named + "is truncated: it has no end line (the recorded run did not end normally)";
    return std::nullopt;
  }
  return r;
}

// ---- playback ---------------------------------------------------------------------------------

float Playback::Feed(int64_t frame, Vector2& screen, InputState& input) {
  const std::vector<RecordedFrame>& frames = _recording.frames;
  // Call this once per frame with rising numbers: the cursor moves only on an exact match, so
  // skipping a recorded frame would leave it stuck there.
  if (_next >= frames.size() || frames[_next].frame != frame) return _recording.header.dt;
  const RecordedFrame& f = frames[_next++];
  // Otherwise `screen` is left alone, so the caller must carry it from frame to frame.
  if (f.screen) screen = *f.screen;
  for (const InputState::Event& e : f.input) {
    if (e.kind == InputState::Event::Kind::kKey)
      input.QueueKey(e.key, e.down);
    else
      input.QueuePointer(e.pointer, e.position);
  }
  return f.dt ? *f.dt : _recording.header.dt;
}

bool Playback::Check(int64_t frame, uint32_t check) {
  // Frame 1 is at index 0. `frame` must lie between 1 and the number of checks, as the index is
  // not tested here.
  const uint32_t recorded = _recording.checks[static_cast<size_t>(frame - 1)];
  if (check == recorded) return true;
  // A later mismatch would overwrite this text, so the caller has to stop at the first false for
  // the verdict to name the first frame that differs.
  _verdict = "replay: frame " + std::to_string(frame) + " differs (frame check: recorded " +
             Hex(recorded, 8) + ", played " + Hex(check, 8) + ")";
  return false;
}

int Playback::Compare(int64_t framesRun, const EndHashes& end) {
  const EndHashes& want = _recording.end;
  const std::string frame = std::to_string(framesRun);
  // For use after the last frame: it sets the verdict either way, replacing one left by Check.
  if (end == want) {
    _verdict = "replay: " + frame + " frames, hash " + Hex(end.Combined(), 16) + ": same";
    return 0;
  }
  // If both hashes differ, the probe is the one named; the bodies are named only when the probe
  // agrees.
  const bool probe = end.probe != want.probe;
  _verdict = "replay: frame " + frame + " differs (" + (probe ? "final probe" : "final body positions") +
             ": recorded " + Hex(probe ? want.probe : want.bodies, 16) + ", played " +
             Hex(probe ? end.probe : end.bodies, 16) + ")";
  // The exit code the help text gives for a replay that differs.
  return 3;
}

}  // namespace platform::app
