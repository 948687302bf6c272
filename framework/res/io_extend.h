#pragma once
// File utilities of the data-file store and the spreadsheet converter.
//
// Files are written as UTF-8 with a byte-order mark, atomically: the text goes to a temporary
// file in the same folder, is flushed to the disk, and only then takes the target's name. A
// process that dies mid-write leaves the old file (or none) in place, never a half-written one.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace OrvoFramework {

class IOExtend {
 public:
  // The whole text of a file. A byte-order mark decides the encoding (UTF-8, UTF-16 little or
  // big endian; UTF-8 without one) and is not part of the text. Raises std::system_error when
  // the file cannot be read.
  static std::string Read(const std::filesystem::path& path);

  // Replaces the file at `path` with `content` (UTF-8, with a byte-order mark), creating the
  // folders on the way. Returns true; on failure logs
  // "The file is <color='red'>fail</color> generated==>" + path, writes the reason to stderr
  // and raises std::system_error.
  static bool WriteOrCreat(const std::filesystem::path& path, std::string_view content);

  // Deletes the folder that holds `path`, with everything in it. Only folders inside the
  // persistent data folder are deleted; any other is logged and left alone.
  static void DeleteFile(const std::filesystem::path& path);

 private:
  // `path` below the application data folder, written "Assets/..." with forward slashes.
  static std::string GetRelativeAssetsPath(const std::filesystem::path& path);
};

}  // namespace OrvoFramework
