#pragma once
// Moving a broken data file out of the way, so that a fresh one can be made and the old one can
// still be looked at: "<file>" becomes "<file>.corrupt-<local time>" (numbered when that name is
// taken). Nothing is deleted.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace platform {

// Renames `file`, and each "<file><suffix>" of `companions` that exists along with it (a
// database's "-wal" and "-shm"). The new name of `file`, or nullopt when it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::initializer_list<std::string_view> companions = {});

}  // namespace platform
