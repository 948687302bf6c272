/*
 * Starts programs with fork and exec and talks to them over pipes. RunProcess handles a whole run
 * in one call: it feeds the input, gathers both output streams and returns the decoded exit
 * status. Child keeps the pipes open for a conversation, buffering output until a full line is
 * there. Both share Spawn for the start and Decode for the status, and both ignore SIGPIPE for the
 * whole calling process.
 */
#include "tools/drive/process.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace sldrive {
namespace {

using Clock = std::chrono::steady_clock;

// Forks and execs `args` with the given pipe ends as its stdin/stdout/stderr (-1: /dev/null).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int in, int out,
            int err) {
  // The parent returns here with the child's id, or -1 when the fork failed; the rest runs in the
  // child alone.
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = open("/dev/null", O_RDWR);
  dup2(in >= 0 ? in : null, 0);
  dup2(out >= 0 ? out : null, 1);
  dup2(err >= 0 ? err : null, 2);
  // Drops the inherited pipe ends. A child that kept the write end of its own stdin would never
  // see end of file there.
  for (int fd = 3; fd < 256; ++fd) close(fd);
  for (const std::string& e : env) {
    auto eq = e.find('=');
    if (eq == std::string::npos)
      unsetenv(e.c_str());
    else
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // There is no search along PATH, so args[0] has to be a path to the program.
  execv(argv[0], argv.data());
  // Reached only when the exec failed. `_exit` skips the exit handlers and stream buffers copied
  // from the parent, and 127 is the shell's code for a command not found.
  _exit(127);
}

// An exit with code 3 becomes {3, 0}; death by SIGKILL becomes {-1, 9}.
std::pair<int, int> Decode(int status) {
  if (WIFEXITED(status)) return {WEXITSTATUS(status), 0};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {-1, 0};
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& env, std::chrono::seconds timeout) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  pid_t pid = Spawn(args, env, in[0], out[1], err[1]);
  // The parent gives up the child's ends. While it held a write end itself, reading the output
  // would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Writing to a child that has stopped reading then returns an error instead of ending this
  // process.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  // Closing at once gives the child end of file on stdin; poll skips entries whose descriptor is
  // -1.
  if (input.empty()) close(in[1]), in[1] = -1;
  ProcessResult r;
  const auto deadline = Clock::now() + timeout;
  bool outOpen = true, errOpen = true;
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    // The 100 ms limit brings the loop back to its deadline check even when the child is silent.
    if (poll(fds, 3, 100) <= 0) continue;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      // A hang-up can come with output still in the pipe, so reading goes on until it returns
      // nothing, and only then is the stream marked closed.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0)
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      else
        (i == 0 ? outOpen : errOpen) = false;
    }
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) close(in[1]), in[1] = -1;
    }
  }
  // A stream still open here means the deadline passed. The kill has to come before waitpid, which
  // would otherwise wait for a child that may not end.
  if (outOpen || errOpen) kill(pid, SIGKILL);
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::tie(r.exitCode, r.signal) = Decode(status);
  return r;
}

Child::Child(const std::vector<std::string>& args, const std::string& errorFile) {
  int in[2], out[2];
  // When no pipe can be made the id and both descriptors stay -1, and the other methods treat that
  // as no child.
  if (pipe(in) || pipe(out)) return;
  const int err = errorFile.empty() ? -1 : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  _pid = Spawn(args, {}, in[0], out[1], err);
  close(in[0]);
  close(out[1]);
  if (err >= 0) close(err);
  _in = in[1];
  _out = out[0];
  signal(SIGPIPE, SIG_IGN);
}

Child::~Child() {
  if (_pid > 0) {
    // Wait has no time limit, so the kill comes first. After an earlier Wait the id is -1 and this
    // is skipped, which keeps a reused process id from being hit.
    kill(_pid, SIGKILL);
    Wait();
  }
  if (_in >= 0) close(_in);
  if (_out >= 0) close(_out);
}

void Child::WriteLine(const std::string& line) {
  std::string text = line + "\n";
  if (_in < 0 || write(_in, text.data(), text.size()) < 0) return;
}

void Child::CloseInput() {
  if (_in >= 0) close(_in);
  _in = -1;
}

bool Child::ReadLine(std::string* line, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // One read may bring several lines or part of one. From "a\nb" the caller gets "a", and "b"
    // stays buffered until its newline arrives.
    if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
      *line = _buffer.substr(0, nl);
      _buffer.erase(0, nl + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fd{_out, POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    ssize_t n = read(_out, buf, sizeof buf);
    if (n <= 0) break;
    _buffer.append(buf, static_cast<size_t>(n));
  }
  line->clear();
  return false;
}

void Child::Kill(int sig) {
  if (_pid > 0) kill(_pid, sig);
}

std::pair<int, int> Child::Wait() {
  if (_pid <= 0) return {-1, 0};
  int status = 0;
  waitpid(_pid, &status, 0);
  // Forgetting the id makes a second Wait return {-1, 0} at once and turns later kills into
  // no-ops.
  _pid = -1;
  return Decode(status);
}

}  // namespace sldrive
