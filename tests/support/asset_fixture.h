#pragma once
// Test helpers: a throw-away assets folder written by the test, and a capture of log lines.

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sltest {

// A fresh folder under the system temp dir, removed with the object. `dir()` is meant for
// EngineConfig::assetsDir; `Write("Resources/Liquid/WaterBall.json", text)` fills it.
class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sodaline-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp dir";
    _dir = pattern;
    std::filesystem::create_directories(_dir / "Resources");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return _dir; }
  std::filesystem::path Write(const std::string& relative, std::string_view text) const {
    std::filesystem::path file = _dir / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path _dir;
};

// Records every log line while it exists (and keeps them off stderr).
class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  LogCapture()
      : _callback([this](platform::LogLevel level, std::string_view text) {
          lines.push_back({level, std::string(text)});
        }) {
    platform::log::Sinks().Add(_callback);
    platform::log::SetStderrEnabled(false);
  }
  ~LogCapture() {
    platform::log::Sinks().Remove(_callback);
    platform::log::SetStderrEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines at `level` that contain every one of `parts`.
  size_t Count(platform::LogLevel level, std::initializer_list<std::string_view> parts = {}) const {
    size_t n = 0;
    for (const Line& l : lines) {
      if (l.level != level) continue;
      bool all = true;
      for (std::string_view p : parts) all = all && l.text.find(p) != std::string::npos;
      n += all ? 1 : 0;
    }
    return n;
  }
  std::string Dump() const {
    std::string out;
    for (const Line& l : lines)
      out.append(platform::LogLevelName(l.level)).append(": ").append(l.text).append("\n");
    return out;
  }

  std::vector<Line> lines;

 private:
  platform::Callback<void(platform::LogLevel, std::string_view)> _callback;
};

}  // namespace sltest
