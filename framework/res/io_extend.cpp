/*
 * Reads whole text files into UTF-8, replaces files so that a reader sees either the old content
 * or the new, and deletes folders behind a location check. Reading looks at the leading bytes to
 * pick a decoder. Writing runs from WriteOrCreat into WriteAtomically, whose steps depend on their
 * order: create beside the target, write, flush, close, rename. Failed system calls become
 * std::system_error built from errno, so RaiseErrno has to run before another call can change it.
 */
#include "framework/res/io_extend.h"

#include "framework/res/data_paths.h"
#include "framework/res/detail/utf8.h"
#include "platform/log/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace OrvoFramework {

namespace fs = std::filesystem;

namespace {

// WriteAtomically puts this ahead of the content and Read strips it once, so text that is written
// and read back comes out the same.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// UTF-16 code units after the mark -> UTF-8; broken surrogates become U+FFFD.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  // Reads bytes i and i + 1, so the caller must know that both exist.
  auto unit = [&](size_t i) -> uint32_t {
    auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (uint32_t(b0) << 8 | b1) : (uint32_t(b1) << 8 | b0);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    // The partner of a high surrogate ends at byte i + 3, hence the bound. For D83D DE00 the sum
    // is 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra step of 2 keeps the partner from being
    // decoded again.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        detail::AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        i += 2;
        continue;
      }
    }
    // A high surrogate without a partner costs only itself: the unit after it is decoded normally
    // on the next turn.
    detail::AppendUtf8(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u, out);
  }
  if (bytes.size() % 2 != 0) detail::AppendUtf8(0xFFFD, out);  // a lone trailing byte
  return out;
}

[[noreturn]] void RaiseErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Writes all of `data` to `fd`, retrying short writes.
void WriteAll(int fd, std::string_view data, const std::string& what) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // The call was interrupted before it wrote anything, so the same bytes are offered again.
      if (errno == EINTR) continue;
      RaiseErrno(what);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// A temporary name beside `target` that no other writer (thread or process) picks.
fs::path TemporaryBeside(const fs::path& target) {
  // The process id separates processes and the counter separates calls within one. Staying in the
  // target's folder keeps the later rename on one file system.
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter.fetch_add(1)));
}

void WriteAtomically(const fs::path& path, std::string_view content) {
  const fs::path folder = path.parent_path();
  if (!folder.empty()) fs::create_directories(folder);  // raises fs::filesystem_error

  const fs::path temp = TemporaryBeside(path);
  // O_EXCL makes an existing file of that name an error instead of something to write into.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) RaiseErrno("cannot create " + temp.string());
  try {
    WriteAll(fd, kUtf8Bom, "cannot write " + temp.string());
    WriteAll(fd, content, "cannot write " + temp.string());
    // Without this flush the new name could reach the disk before the content does, and a power
    // loss could leave an empty or partial file under it.
    if (::fsync(fd) != 0) RaiseErrno("cannot flush " + temp.string());
    if (::close(fd) != 0) {
      // The descriptor is not to be used after a failed close; -1 stops the handler below from
      // closing it twice.
      fd = -1;
      RaiseErrno("cannot close " + temp.string());
    }
    fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) RaiseErrno("cannot replace " + path.string());
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  // Make the new name itself durable; the content already is, so a failure here is no loss.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// True when `inner` lies strictly inside `outer` (both made absolute and normal first).
bool IsStrictlyInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  // A path that cannot be resolved counts as outside, so DeleteFile refuses it.
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(outer, ec);
  if (ec || b.empty()) return false;
  // Whole path elements are compared, not characters. With /data/app as outer, /data/app/save is
  // inside, while /data/app2 is not, and /data/app itself fails because it has no element left
  // over.
  auto [ib, ia] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return ib == b.end() && ia != a.end();
}

}  // namespace

std::string IOExtend::Read(const fs::path& path) {
  platform::log::Info(path.string());
  std::error_code ec;
  // A stream may open a directory and fail only when reading it, so directories are turned away
  // first.
  if (fs::is_directory(path, ec))
    throw std::system_error(EISDIR, std::generic_category(), "cannot read " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseErrno("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) RaiseErrno("cannot read " + path.string());

  std::string_view view(bytes);
  if (view.substr(0, 3) == kUtf8Bom) return bytes.substr(3);
  if (view.substr(0, 2) == "\xFF\xFE") return FromUtf16(view.substr(2), false);
  if (view.substr(0, 2) == "\xFE\xFF") return FromUtf16(view.substr(2), true);
  return bytes;
}

bool IOExtend::WriteOrCreat(const fs::path& path, std::string_view content) {
  auto report = [&](const char* why) {
    platform::log::Error("The file is <color='red'>fail</color> generated==>" + path.string());
    // stderr, not stdout: stdout carries the automation protocol's answers.
    std::fprintf(stderr, "%s\n", why);
  };
  try {
    WriteAtomically(path, content);
    return true;
  } catch (const std::system_error& e) {  // file-system errors included
    report(e.what());
    throw;
  } catch (const std::exception& e) {
    // Other exceptions are turned into std::system_error, so callers have one type to catch.
    report(e.what());
    throw std::system_error(std::make_error_code(std::errc::io_error), e.what());
  }
}

void IOExtend::DeleteFile(const fs::path& path) {
  const fs::path folder = path.parent_path();
  std::error_code ec;
  // A bare file name has no parent path, so nothing is deleted for it.
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  const fs::path data = DataPaths::persistentDataPath();
  if (data.empty() || !IsStrictlyInside(folder, data)) {
    platform::log::Error("DeleteFile: refused to delete '" + folder.string() +
                         "', which is not inside the persistent data folder");
    return;
  }
  fs::remove_all(folder, ec);
  if (ec) platform::log::Error("DeleteFile: cannot delete '" + folder.string() + "': " + ec.message());
}

std::string IOExtend::GetRelativeAssetsPath(const fs::path& path) {
  std::string full = fs::absolute(path).lexically_normal().string();
  const std::string root = fs::absolute(DataPaths::dataPath()).lexically_normal().string();
  if (full.compare(0, root.size(), root) == 0) full.erase(0, root.size());
  std::replace(full.begin(), full.end(), '\\', '/');
  return "Assets" + full;
}

}  // namespace OrvoFramework
