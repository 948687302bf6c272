/*
 * Renames a file to a time-stamped name beside it, then its companions to match; if the first
 * rename fails, the companions stay put.
 */
#include "platform/store/move_aside.h"

#include <ctime>
#include <string>
#include <system_error>

namespace platform {

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::initializer_list<std::string_view> companions) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  const std::string base = file.string() + ".corrupt-" + stamp;
  std::string target = base;
  // A rename can replace an existing file, so a second move within one second takes "-2", a third
  // "-3".
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  std::filesystem::rename(file, target, ec);
  if (ec) return std::nullopt;
  for (std::string_view suffix : companions) {
    const std::filesystem::path extra = file.string() + std::string(suffix);
    // The suffix ends the new name, where SQLite looks for a database's "-wal".
    if (std::filesystem::exists(extra, ec)) std::filesystem::rename(extra, target + std::string(suffix), ec);
  }
  return target;
}

}  // namespace platform
