// Fuzzes the persistent store opening a hostile database file: the input is the file's bytes,
// optionally followed by kPartSeparator and the bytes of its write-ahead log ("-wal"). The files
// live in /dev/shm, so that an execution costs no disk.
//
// Besides "no crash": the store reads what the file holds without failing, and a value written
// to a store that says it is persistent is there when the file is opened again. A file the store
// moved aside (most mutations break the header or the pages) leaves a fresh store of the store's
// own making, the same for every such input: it is not opened again (its third open).

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_parts.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path g_dir;

void Write(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::SetStderrEnabled(false);
  g_dir = fs::path("/dev/shm") / ("sodaline-store-fuzz-" + std::to_string(getpid()));
  fs::create_directories(g_dir);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const fs::directory_entry& e : fs::directory_iterator(g_dir)) fs::remove(e.path());
  const fs::path file = g_dir / std::string(KeyValueStore::kFileName);
  const size_t split = input.find(sodaline_fuzz::kPartSeparator);
  Write(file, input.substr(0, split));
  if (split != std::string_view::npos)
    Write(fs::path(file.string() + "-wal"), input.substr(split + sodaline_fuzz::kPartSeparator.size()));

  bool persistent;
  {
    KeyValueStore store(file);
    persistent = store.persistent();
    // Whatever the file holds reads as a value or as the default.
    (void)store.GetInt("Level", -1);
    (void)store.GetString("Name", "none");
    (void)store.HasKey("Coins");
    store.SetInt("Level", 7);
    store.SetString("Name", "Fizz");
    FUZZ_EXPECT(store.GetInt("Level") == 7 && store.GetString("Name") == "Fizz");
    store.DeleteKey("Coins");
  }
  // Moved aside: the file's name with ".corrupt-" and a time stamp.
  const std::string aside = std::string(KeyValueStore::kFileName) + ".corrupt-";
  bool movedAside = false;
  for (const fs::directory_entry& e : fs::directory_iterator(g_dir))
    movedAside = movedAside || e.path().filename().string().starts_with(aside);
  if (persistent && !movedAside) {
    KeyValueStore again(file);
    FUZZ_EXPECT(again.GetInt("Level") == 7 && again.GetString("Name") == "Fizz");
    again.DeleteAll();
    FUZZ_EXPECT(!again.HasKey("Level"));
  }
  return 0;
}
