/*
 * Exercises the file helpers on real temporary folders: writing, reading and deleting. The write
 * tests look at what is on disk afterwards, both after success and after a failure or a killed
 * process, because the old content must survive and no temporary file may stay behind. The
 * deletion test needs a running engine, which supplies the persistent data folder.
 */
#include "framework/res/io_extend.h"

#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <system_error>

using namespace OrvoFramework;
using platform::LogLevel;
namespace fs = std::filesystem;

namespace {

// Counts the direct entries of the folder, subfolders included, without descending into them.
size_t FilesIn(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(IOExtendTest, WritesUtf8WithAByteOrderMarkIntoNewFoldersAndAShorterTextLeavesNoTrace) {
  sltest::TempAssets tmp;
  // Neither "a" nor "b" exists yet, so the write has to create both.
  const fs::path file = tmp.dir() / "a" / "b" / "record.json";
  EXPECT_TRUE(IOExtend::WriteOrCreat(file, R"({"long":"a much longer first text"})"));
  EXPECT_TRUE(IOExtend::WriteOrCreat(file, "{}"));
  EXPECT_EQ(sltest::FileBytes(file), "\xEF\xBB\xBF{}");
  EXPECT_EQ(IOExtend::Read(file), "{}");
  EXPECT_EQ(FilesIn(file.parent_path()), 1u);  // no temporary file left beside it
}

TEST(IOExtendTest, ReadTakesTheEncodingFromTheByteOrderMark) {
  sltest::TempAssets tmp;
  sltest::LogCapture log;
  // The UTF-16 strings carry explicit lengths because they contain zero bytes that would end a C
  // string. In the little-endian case the units D83D and DE00 form one character of four UTF-8
  // bytes. In the broken case a lone surrogate and a single left-over byte each become the
  // replacement character EF BF BD.
  struct Case {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"no mark", "plain \xC3\xA9", "plain \xC3\xA9"},
      {"UTF-8 mark", "\xEF\xBB\xBFok", "ok"},
      {"UTF-16 little endian",
       std::string("\xFF\xFE"
                   "a\0\xE9\0\x3D\xD8\x00\xDE",
                   10),
       "a\xC3\xA9\xF0\x9F\x98\x80"},
      {"UTF-16 big endian", std::string("\xFE\xFF\0a\0\xE9", 6), "a\xC3\xA9"},
      {"broken UTF-16", std::string("\xFF\xFE\x00\xD8!", 5), "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the read.
    std::ofstream(tmp.dir() / "t.txt", std::ios::binary) << c.bytes;
    EXPECT_EQ(IOExtend::Read(tmp.dir() / "t.txt"), c.text);
  }
  EXPECT_THROW(IOExtend::Read(tmp.dir() / "missing.txt"), std::system_error);
}

TEST(IOExtendTest, AFailedWriteIsLoggedAndRaisedAndLeavesNoTemporaryFile) {
  sltest::TempAssets tmp;
  sltest::LogCapture log;
  const fs::path dir = tmp.dir() / "w";
  fs::create_directories(dir / "taken" / "inside");
  std::ofstream(dir / "file") << "x";
  // The first target has a regular file as its parent; the second is a folder with content, which
  // a file cannot replace.
  const fs::path targets[] = {dir / "file" / "record.json", dir / "taken"};
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    EXPECT_THROW(IOExtend::WriteOrCreat(target, "{}"), std::system_error);
    EXPECT_EQ(
        log.Count(LogLevel::kError, {"The file is <color='red'>fail</color> generated==>" + target.string()}),
        1u)
        << log.Dump();
  }
  EXPECT_EQ(FilesIn(dir), 2u);  // "file" and "taken": the temporary file beside "taken" is gone
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
}

// Call this only in the child of a death test: the size limit applies to the whole process and the
// function does not return. The exit with 0 is reached when no signal stopped the write, and then
// the expectation of SIGXFSZ fails.
void WriteWithSizeLimit(const fs::path& file, rlim_t bytes, const std::string& content) {
  rlimit limit{bytes, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &limit);
  IOExtend::WriteOrCreat(file, content);
  std::_Exit(0);
}

TEST(IOExtendDeathTest, AProcessThatDiesMidWriteLeavesTheOldFileWhole) {
  sltest::TempAssets tmp;
  const fs::path file = tmp.dir() / "save.json";
  IOExtend::WriteOrCreat(file, R"({"coins":400})");
  // The child may write 64 KiB at most: the kernel stops it with SIGXFSZ in the middle of the
  // megabyte.
  EXPECT_EXIT(WriteWithSizeLimit(file, 64 * 1024, std::string(1 << 20, ' ')),
              testing::KilledBySignal(SIGXFSZ), "");
  // Old content can survive only if the new text does not go straight into save.json.
  EXPECT_EQ(IOExtend::Read(file), R"({"coins":400})");
}

TEST(IOExtendTest, DeleteFileRemovesOnlyFoldersInsideThePersistentDataFolder) {
  sltest::TempAssets data, elsewhere;
  platform::Engine engine{{.assetsDir = elsewhere.dir(), .dataDir = data.dir()}};
  sltest::LogCapture log;
  data.Write("Saves/Slot/a.json", "{}");
  elsewhere.Write("Keep/b.json", "{}");

  // The argument names a file, but the folder that holds it is removed; the parent folder Saves
  // stays.
  IOExtend::DeleteFile(data.dir() / "Saves" / "Slot" / "a.json");
  EXPECT_FALSE(fs::exists(data.dir() / "Saves" / "Slot"));
  EXPECT_TRUE(fs::exists(data.dir() / "Saves"));

  // The folder of top.json is the data folder itself, so accepting it would delete every save. The
  // file need not exist, since the refusal depends on the path.
  for (const fs::path& outside : {elsewhere.dir() / "Keep" / "b.json", data.dir() / "top.json"}) {
    IOExtend::DeleteFile(outside);
    EXPECT_EQ(log.Count(LogLevel::kError, {"refused to delete", outside.parent_path().string()}), 1u)
        << log.Dump();
  }
  EXPECT_TRUE(fs::exists(elsewhere.dir() / "Keep" / "b.json"));
  EXPECT_TRUE(fs::exists(data.dir() / "Saves"));
}

}  // namespace
