#pragma once
// Runs a program as a child process with pipes on its standard streams: the tests, the monkey
// player and the solver bot drive the built game through it.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace sldrive {

struct ProcessResult {
  int exitCode = -1;  // -1 when killed by a signal (see `signal`)
  int signal = 0;
  std::string out, err;
};

// Runs `args` (args[0] is the program) with `input` on stdin, waits for it (killed after
// `timeout`) and returns what it wrote. `env` entries "NAME=value" are added; "NAME" alone removes.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& input = "",
                         const std::vector<std::string>& env = {},
                         std::chrono::seconds timeout = std::chrono::seconds(60));

// A child that is talked to line by line.
class Child {
 public:
  // Its stderr goes to `errorFile` (created or truncated) when one is given, else nowhere.
  explicit Child(const std::vector<std::string>& args, const std::string& errorFile = "");
  ~Child();  // kills the child if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void WriteLine(const std::string& line);
  void CloseInput();
  // The next line of its stdout (without '\n'); "" with false on EOF or after `timeout`.
  bool ReadLine(std::string* line, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void Kill(int signal);
  // Waits for the child to end; the same encoding as ProcessResult.
  std::pair<int, int> Wait();

 private:
  pid_t _pid = -1;
  int _in = -1, _out = -1;
  std::string _buffer;
};

}  // namespace sldrive
