// Fuzzes the script and automation command reader, line by line as a script file or the
// automation input is read. Besides "no crash": a refused line says why, and the automation
// answer for it is one line; a command that was read holds finite numbers in range and
// text without NUL bytes, and reads the same with blanks around it.

#include "fuzz/fuzz_check.h"
#include "platform/app/command.h"
#include "platform/app/event_recorder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using namespace platform::app;

namespace {

bool Finite(platform::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Clean(std::string_view s) { return s.find('\0') == std::string_view::npos; }

bool Same(const Command& a, const Command& b) {
  return a.kind == b.kind && a.seconds == b.seconds && a.frames == b.frames && a.from == b.from &&
         a.to == b.to && a.key == b.key && a.space == b.space && a.target == b.target && a.name == b.name;
}

void Check(std::string_view line) {
  if (IsBlankOrComment(line)) return;
  std::string error;
  const std::optional<Command> c = ParseCommand(line, &error);
  if (!c) {
    FUZZ_EXPECT(!error.empty());
    const std::string answer =
        JsonLine(nlohmann::ordered_json{{"ok", false}, {"error", error}}, nlohmann::json::object());
    FUZZ_EXPECT(answer.find('\n') == std::string::npos);
    return;
  }
  FUZZ_EXPECT(std::isfinite(c->seconds) && c->seconds >= 0 && c->frames >= 0);
  FUZZ_EXPECT(Finite(c->from) && Finite(c->to));
  FUZZ_EXPECT(Clean(c->space) && Clean(c->target) && Clean(c->name));
  using Kind = Command::Kind;
  FUZZ_EXPECT(c->kind != Kind::kKey || c->key != platform::Key::kUnknown);
  FUZZ_EXPECT((c->kind != Kind::kTap && c->kind != Kind::kUntil && c->kind != Kind::kScreenshot) ||
              !c->target.empty());
  const std::string padded = " \t" + std::string(line) + "\t ";
  std::string again;
  const std::optional<Command> d = ParseCommand(padded, &again);
  FUZZ_EXPECT(d && Same(*c, *d));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Lines as std::getline gives them: split at '\n' only, a '\r' stays in the line.
  while (!input.empty()) {
    const size_t end = input.find('\n');
    Check(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
