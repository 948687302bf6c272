/*
 * Exercises the key-value store in memory and on SQLite files, from plain round trips to killed
 * processes, damaged files and read-only folders. A KeyValueStore becomes the current one when it
 * is constructed, and the static Store calls go to it until it is destroyed and the one before it
 * takes over again. Tests of saved data close a store in an inner scope and open another on the
 * same file, so that what they read came from disk. Captured logs and events show how trouble was
 * reported and which writes were announced.
 */
#include "platform/store/store.h"

#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// The same folder gives the same file, which is how a second store finds what the first one left.
std::filesystem::path DbFile(const sltest::TempAssets& dir) {
  return dir.dir() / std::string(KeyValueStore::kFileName);
}

TEST(StoreTest, ValuesRoundTripByKeyWithTheirType) {
  sltest::LogCapture capture;
  KeyValueStore store;  // in memory, current
  // Reading with a default does not store it, as the HasKey check after it shows.
  EXPECT_EQ(Store::GetInt("Level", 1), 1);
  EXPECT_FALSE(Store::HasKey("Level"));

  Store::SetInt("Level", 2);
  Store::SetString("Name", "Sodaline");
  Store::SetInt("Negative", -7);
  // Keys are bound, never spliced into SQL: quotes and statements are just characters.
  const std::string nasty = "x'); DROP TABLE prefs; --\"";
  Store::SetString(nasty, "still here");
  EXPECT_EQ(Store::GetInt("Level", 1), 2);
  EXPECT_EQ(Store::GetInt("Negative"), -7);
  EXPECT_EQ(Store::GetString("Name"), "Sodaline");
  EXPECT_EQ(Store::GetString(nasty), "still here");
  EXPECT_TRUE(Store::HasKey("Level"));

  // A key holds one value; reading it as the other type gives the default.
  EXPECT_EQ(Store::GetString("Level", "none"), "none");
  EXPECT_EQ(Store::GetInt("Name", 5), 5);
  // Writing the other type replaces the entry, type included, so the earlier number 2 cannot be
  // read any more.
  Store::SetString("Level", "three");
  EXPECT_EQ(Store::GetInt("Level", 1), 1);
  EXPECT_EQ(Store::GetString("Level"), "three");

  Store::DeleteKey("Level");
  EXPECT_FALSE(Store::HasKey("Level"));
  EXPECT_TRUE(Store::HasKey("Name"));
  Store::DeleteAll();
  EXPECT_FALSE(Store::HasKey("Name"));
  EXPECT_FALSE(Store::HasKey(nasty));
  // Missing keys and reads as the wrong type are ordinary cases, answered with the default and not
  // logged.
  EXPECT_EQ(capture.Count(LogLevel::kError), 0u);
}

TEST(StoreTest, EveryWriteEmitsAStoreEventAndTheInnerStoreIsCurrentUntilItCloses) {
  KeyValueStore outer;
  // Written before the capture starts, so it is not among the events compared below.
  outer.SetInt("Outer", 1);
  sltest::EventCapture capture;
  {
    // Takes over as the current store; the static calls that follow reach it and leave the outer
    // one alone.
    KeyValueStore inner;
    Store::SetInt("MoneyNumber", 400);
    Store::SetString("Name", "a");
    Store::DeleteKey("Absent");  // not a write: nothing was there
    // Announces the removal of each key that was there, as an event with a null value.
    Store::DeleteAll();
    EXPECT_FALSE(outer.HasKey("MoneyNumber"));
  }
  EXPECT_EQ(Store::GetInt("Outer"), 1);

  std::vector<nlohmann::json> seen;
  for (const auto& e : capture.events) {
    EXPECT_EQ(e.type, "store");
    seen.push_back(e.fields);
  }
  // Four events for four calls: two writes, none for the absent key, and two from DeleteAll.
  const std::vector<nlohmann::json> expected = {
      {{"key", "MoneyNumber"}, {"value", 400}},
      {{"key", "Name"}, {"value", "a"}},
      {{"key", "MoneyNumber"}, {"value", nullptr}},
      {{"key", "Name"}, {"value", nullptr}},
  };
  EXPECT_EQ(seen, expected);
}

// What a replay starts from: the entries of the saved progress, and a store in memory made of them.
TEST(StoreTest, EntriesListEveryValueAndAStoreMadeOfThemHoldsTheSameWithoutEmitting) {
  sltest::TempAssets dir;
  std::vector<StoreEntry> entries;
  {
    KeyValueStore saved(DbFile(dir));
    // Written in the order Name, Level, Empty, so the sorted result below cannot be mere insertion
    // order.
    saved.SetString("Name", "Ann");
    saved.SetInt("Level", 3);
    saved.SetString("Empty", "");
    entries = saved.Entries();
  }
  using Type = StoreEntry::Type;
  const std::vector<StoreEntry> expected = {
      {"Empty", Type::kString, 0, ""}, {"Level", Type::kInt, 3, ""}, {"Name", Type::kString, 0, "Ann"}};
  EXPECT_EQ(entries, expected) << "in key order, with their types";

  // 2^40 is 1099511627776, too large for a 32-bit int. "Big" goes to the front and "Odd" to the
  // back to keep the list in key order, since Entries() is compared with it as it stands.
  entries.insert(entries.begin(), {"Big", Type::kInt, int64_t{1} << 40, ""});
  entries.push_back({"Odd", Type::kOther, 0, ""});
  // Must exist before the copy is built, or events sent by its constructor would be missed.
  sltest::EventCapture capture;
  KeyValueStore copy(entries);
  EXPECT_EQ(copy.Entries(), entries);
  EXPECT_TRUE(capture.events.empty()) << "the entries were there before the run";
  EXPECT_FALSE(copy.persistent());
  EXPECT_EQ(Store::GetInt("Level"), 3) << "the copy is the current store";
  // Cutting 2^40 down to 32 bits would give 0; the default 7 shows that the value is refused
  // instead.
  EXPECT_EQ(Store::GetInt("Big", 7), 7) << "beyond an int, as in the file";
  EXPECT_TRUE(Store::HasKey("Odd"));
  // An entry of type kOther keeps its key, yet it reads as neither an int nor a string, so both
  // getters give their default.
  EXPECT_EQ(Store::GetInt("Odd", 5), 5);
  EXPECT_EQ(Store::GetString("Odd", "d"), "d");
}

TEST(StoreTest, ValuesPersistAcrossReopen) {
  sltest::TempAssets dir;
  {
    KeyValueStore store(DbFile(dir));
    EXPECT_TRUE(store.persistent());
    store.SetInt("Level", 4);
    store.SetString("Name", "kept");
    store.SetInt("Gone", 1);
    store.DeleteKey("Gone");
  }
  KeyValueStore store(DbFile(dir));
  EXPECT_EQ(store.GetInt("Level"), 4);
  EXPECT_EQ(store.GetString("Name"), "kept");
  EXPECT_FALSE(store.HasKey("Gone"));
}

// A child process writes, reports through a pipe and is then killed. No destructor runs in it, so
// the values can be found afterwards only if each write was already handed to the system when the
// call returned.
TEST(StoreTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  sltest::TempAssets dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    log::SetStderrEnabled(false);
    // Opened after the fork, so that no SQLite connection is shared between the two processes.
    KeyValueStore store(DbFile(dir));
    store.SetInt("MoneyNumber", 1234);
    store.SetString("Name", "durable");
    char done = 1;
    // _exit ends the child without running the exit handlers and stream flushes it inherited from
    // the test program.
    if (write(ready[1], &done, 1) != 1) _exit(3);
    // pause returns after a handled signal, hence the loop.
    for (;;) pause();  // killed here, with the database still open
  }
  // The parent must give up its own writing end: if the child died early, the read below would
  // otherwise wait for ever instead of seeing the end of the pipe.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Confirms that the signal ended the child. A normal exit would prove nothing about a sudden
  // end.
  ASSERT_TRUE(WIFSIGNALED(status));

  KeyValueStore store(DbFile(dir));
  EXPECT_EQ(store.GetInt("MoneyNumber"), 1234);
  EXPECT_EQ(store.GetString("Name"), "durable");
}

TEST(StoreTest, ACorruptOrUnreadableFileIsMovedAsideAndAFreshStoreIsMade) {
  // make puts something unusable where the store expects its file. It gets the full path and
  // starts with an empty folder each time.
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& file);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::filesystem::path& file) {
         std::ofstream(file) << "this is not a database, just some text that is long enough to fill a header";
       }},
      {"a folder in its place",
       [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
      {"damaged pages",
       [](const std::filesystem::path& file) {
         {
           log::SetStderrEnabled(false);
           KeyValueStore good(file);
           // 400 values of 40 characters are some 16000 bytes, enough to spread over several
           // pages, so that there are pages to damage beyond the first.
           for (int i = 0; i < 400; ++i) good.SetString("key" + std::to_string(i), std::string(40, 'v'));
         }  // closing checkpoints the log into the file
         // Opening for both reading and writing keeps the contents; an output stream alone would
         // empty the file.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         // With pages of 4096 bytes this is 8 bytes into the second page. The 2000 bytes of junk
         // end before the third, and the first page with the file header stays whole, so the file
         // still looks like a database when opened.
         f.seekp(4096 + 8);
         const std::string junk(2000, '\xA5');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"a key index that disagrees with its table",
       [](const std::filesystem::path& file) {
         std::filesystem::copy_file(
             std::filesystem::path(SODALINE_TEST_DATA) / "store" / "index_mismatch.sqlite", file);
       }},
      // Sound databases of another program: what they hold would undo or refuse the writes.
      {"a trigger that deletes every row written",
       [](const std::filesystem::path& file) {
         std::filesystem::copy_file(std::filesystem::path(SODALINE_TEST_DATA) / "store" / "trigger.sqlite",
                                    file);
       }},
      {"a table that refuses the values",
       [](const std::filesystem::path& file) {
         std::filesystem::copy_file(std::filesystem::path(SODALINE_TEST_DATA) / "store" / "check.sqlite",
                                    file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sltest::TempAssets dir;
    // Runs before the capture is made, so that messages from preparing the file are not counted.
    c.make(DbFile(dir));
    sltest::LogCapture capture;
    {
      KeyValueStore store(DbFile(dir));
      EXPECT_TRUE(store.persistent());
      EXPECT_EQ(store.GetInt("Level", 1), 1);
      // The replacement has to be a working store on disk, not just an empty one; the value is
      // looked for again after reopening.
      store.SetInt("Level", 3);
    }
    // An ASSERT, because the next line reads the first captured message and needs it to exist.
    ASSERT_EQ(capture.Count(LogLevel::kError), 1u);
    EXPECT_NE(capture.lines[0].text.find("moved it to"), std::string::npos) << capture.lines[0].text;

    // Counts by prefix, as the rest of the name is chosen by the store. The folder case is covered
    // too, since directories are listed as well.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir()))
      aside += entry.path().filename().string().starts_with("prefs.sqlite.corrupt-") ? 1 : 0;
    EXPECT_EQ(aside, 1);
    KeyValueStore reopened(DbFile(dir));
    EXPECT_EQ(reopened.GetInt("Level"), 3);
    // Still the one error from the first opening: the fresh file is accepted without complaint.
    EXPECT_EQ(capture.Count(LogLevel::kError), 1u);
  }
}

TEST(StoreTest, WithNoUsableFileValuesLiveInMemoryForTheRun) {
  sltest::TempAssets dir;
  sltest::LogCapture capture;
  // The data folder is a file, so nothing can be created below it.
  std::ofstream(dir.dir() / "data") << "x";
  KeyValueStore store(dir.dir() / "data" / std::string(KeyValueStore::kFileName));
  EXPECT_FALSE(store.persistent());
  store.SetInt("Level", 2);
  EXPECT_EQ(store.GetInt("Level"), 2);
  // At least one, as the number of messages on the way to the fallback is left open.
  EXPECT_GE(capture.Count(LogLevel::kError), 1u);
}

// Deleting every key is a committed transaction like any other write: it leaves none open that
// would swallow the writes after it.
TEST(StoreTest, DeleteAllCommitsAndTheWritesAfterItPersist) {
  sltest::TempAssets dir;
  sltest::LogCapture capture;
  {
    KeyValueStore store(DbFile(dir));
    store.SetInt("Level", 4);
    store.SetString("Name", "old");
    store.DeleteAll();
    // Were the transaction still open, these writes would read back from this store but be rolled
    // back when it closes. Hence the checks on a second store.
    store.SetInt("MoneyNumber", 1200);
    store.SetString("Name", "new");
  }
  KeyValueStore store(DbFile(dir));
  EXPECT_FALSE(store.HasKey("Level"));
  EXPECT_EQ(store.GetInt("MoneyNumber"), 1200);
  EXPECT_EQ(store.GetString("Name"), "new");
  EXPECT_EQ(capture.Count(LogLevel::kError), 0u);
}

// Makes this process's effective user an unprivileged one while it lives, so that file modes
// hold for a test run as root too (the real user stays root and takes the effective one back).
class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;
  Unprivileged() {
    // Without root the file modes hold already, so there is nothing to drop and nothing to take
    // back.
    if (geteuid() != 0) {
      _ok = true;
      return;
    }
    // The group goes first: once the user is no longer root, the process may not change its group.
    _dropped = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    _ok = _dropped;
  }
  ~Unprivileged() {
    // The reverse order, as setting the group back needs root again. A failure is reported as a
    // test failure, because later tests would run as the wrong user.
    if (_dropped && (seteuid(0) != 0 || setegid(0) != 0)) ADD_FAILURE() << "cannot take root back";
  }
  // A copy would take root back a second time, and too early for the one still in use.
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;
  bool ok() const { return _ok; }

 private:
  // _ok says whether file modes hold for this process; _dropped says whether the destructor has
  // something to restore.
  bool _ok = false, _dropped = false;
};

std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so two listings can be compared only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// A store whose file and folder are read-only shows the saved progress (also what only a log
// left by a killed process holds) and keeps changes in memory; nothing there is written.
TEST(StoreTest, AReadOnlyStoreShowsTheSavedProgressAndKeepsChangesInMemory) {
  sltest::TempAssets temp;
  // Lets other users pass through the temporary folder, without listing it, so that the
  // unprivileged user can reach the two folders inside.
  std::filesystem::permissions(temp.dir(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_exec |
                                               std::filesystem::perms::group_exec);
  const std::filesystem::path clean = temp.dir() / "clean", killed = temp.dir() / "killed";
  std::filesystem::create_directories(clean);
  std::filesystem::create_directories(killed);
  {
    // Closed in the ordinary way, so its data is in the main file and no log is needed to read it.
    KeyValueStore store(clean / "prefs.sqlite");
    store.SetInt("MoneyNumber", 4321);
    store.SetInt("Level", 7);
  }
  {
    KeyValueStore store(temp.dir() / "live.sqlite");
    store.SetInt("MoneyNumber", 4321);
    store.SetInt("Level", 7);  // in the log only, until the store closes
    // Copies the database, its log and the shared-memory file while the store is open. That is
    // what a killed process leaves behind; closing first would move the log into the main file.
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::copy_file(temp.dir() / ("live.sqlite" + std::string(suffix)),
                                 killed / ("prefs.sqlite" + std::string(suffix)));
  }
  for (const std::filesystem::path& folder : {clean, killed}) {
    SCOPED_TRACE(folder.filename().string());
    const std::filesystem::path file = folder / "prefs.sqlite";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
    // Everyone may read and enter the folder but not write, so SQLite cannot create side files
    // there.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // The names and bytes are recorded before the store opens the file, to compare with later.
    const std::vector<std::string> before = Listing(folder);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    sltest::LogCapture capture;
    {
      // Declared before the store, so the store closes first, still without privileges, and root
      // is back for the checks and the clean-up after this scope.
      Unprivileged user;
      if (!user.ok()) GTEST_SKIP() << "cannot become an unprivileged user to make the modes hold";
      KeyValueStore store(file);
      EXPECT_FALSE(store.persistent());
      EXPECT_EQ(store.GetInt("MoneyNumber"), 4321);
      EXPECT_EQ(store.GetInt("Level", 1), 7);
      store.SetInt("Level", 8);
      EXPECT_EQ(store.GetInt("Level"), 8);
      // Checked while the store is open, when a log or lock file beside the database would be
      // visible.
      EXPECT_EQ(Listing(folder), before);
    }
    EXPECT_EQ(capture.Count(LogLevel::kError, {file.string(), "read-only", "will not be saved"}), 1u)
        << capture.Dump();
    EXPECT_EQ(capture.Count(LogLevel::kError), 1u) << capture.Dump();
    std::ifstream after(file, std::ios::binary);
    // The bytes must match as well: the change of Level from 7 to 8 stayed in memory.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), bytes);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);  // for the clean-up
  }
}

// SQLite reads a file whose header names a format version for writing it does not write, and
// fails every write to it, also to a page-for-page copy in memory.
TEST(StoreTest, AFileSQLiteWillNotWriteShowsTheSavedProgressAndKeepsChangesInMemory) {
  sltest::TempAssets dir;
  {
    log::SetStderrEnabled(false);
    KeyValueStore good(DbFile(dir));
    good.SetInt("Coins", 5);
    good.SetString("Name", "Fizz");
  }
  {
    std::fstream f(DbFile(dir), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(18);  // the header's format version for writing
    // Puts 10 where SQLite itself writes 1 or 2. The version for reading, in the next byte, is
    // left alone, so the file still opens, but for reading only.
    f.put('\x0a');
  }
  sltest::LogCapture capture;
  {
    KeyValueStore store(DbFile(dir));
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.GetInt("Coins"), 5);
    EXPECT_EQ(store.GetString("Name"), "Fizz");
    // Changes one saved key and adds a new one: both must work on the copy in memory.
    store.SetInt("Coins", 6);
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Coins"), 6);
    EXPECT_EQ(store.GetInt("Level"), 2);
  }
  EXPECT_EQ(capture.Count(LogLevel::kError, {"read-only", "will not be saved"}), 1u) << capture.Dump();
  // One error for the whole life of the store: the two writes above add none of their own.
  EXPECT_EQ(capture.Count(LogLevel::kError), 1u) << capture.Dump();
  // A second opening takes the same path and finds 5, not the 6 that was set in memory.
  KeyValueStore again(DbFile(dir));
  EXPECT_EQ(again.GetInt("Coins"), 5) << "the file is as it was";
}

}  // namespace
