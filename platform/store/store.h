#pragma once
// Persistent key-value store of integers and strings (the player's preferences: level, coins,
// first-launch flags). One SQLite database per run, `<data dir>/prefs.sqlite`, in WAL mode.
//
// Every write is its own committed transaction before the call returns, so a process killed
// right after a write loses nothing. Keys are always bound as statement parameters. Each key
// holds one value, an integer or a string; reading it as the other type gives the default.
//
// Every write emits the event-log event "store" with "key" and "value" (null for a deletion;
// DeleteAll emits one per key it removes).
//
// A corrupt or unreadable database file, or one that holds more than the store's table (a
// trigger, a view, a table of another shape), is logged, moved aside ("prefs.sqlite.corrupt-<time>")
// and replaced by a fresh one; when no file can be had at all, values live in memory for the
// rest of the run (logged). A file this process may not write (it, or its folder, is read-only)
// is read into memory: the saved progress shows, and changes live in memory for the run (the log
// says they will not be saved). None of these crashes the game.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One key and its value as the store holds it (see KeyValueStore::Entries).
struct StoreEntry {
  enum class Type { kInt, kString, kOther };  // kOther: a value of another SQL type (read as the defaults)
  std::string key;
  Type type = Type::kInt;
  int64_t number = 0;  // kInt
  std::string text;    // kString
  friend bool operator==(const StoreEntry&, const StoreEntry&) = default;
};

class KeyValueStore {
 public:
  // Name of the database file inside the data folder.
  static constexpr std::string_view kFileName = "prefs.sqlite";

  // Opens (or creates) the database at `file` and makes it the current store.
  explicit KeyValueStore(const std::filesystem::path& file);
  // A store kept in memory only (tests), made the current store.
  KeyValueStore();
  // A store in memory holding exactly `entries` (a replay's saved state), made the current store.
  // Nothing is emitted for them: they were there before the run.
  explicit KeyValueStore(std::span<const StoreEntry> entries);
  // Closes the database; the store that was current before this one is current again.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The integer at `key`, or `defaultValue` when there is none (or it holds a string).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Stores an integer at `key`, committed before returning.
  void SetInt(std::string_view key, int value);
  // The string at `key`, or `defaultValue` when there is none (or it holds an integer).
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  // Stores a string at `key`, committed before returning.
  void SetString(std::string_view key, std::string_view value);
  // True when `key` holds a value of either type.
  bool HasKey(std::string_view key) const;
  // Removes `key` and its value (nothing happens, and nothing is emitted, when it is absent).
  void DeleteKey(std::string_view key);
  // Removes every key.
  void DeleteAll();
  // Every key with its value, in key order.
  std::vector<StoreEntry> Entries() const;

  // The database file ("" for a store in memory).
  const std::filesystem::path& file() const;
  // False when values live in memory only (asked for, a read-only file, or no file could be opened).
  bool persistent() const;

  // The current store (asserts when none is open); whether one is.
  static KeyValueStore& Current();
  static bool HasCurrent();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  KeyValueStore* _previous = nullptr;
};

// The current run's store, in the words the game uses: `Store::SetInt("Level", 2)`.
struct Store {
  static int GetInt(std::string_view key, int defaultValue = 0) {
    return KeyValueStore::Current().GetInt(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { KeyValueStore::Current().SetInt(key, value); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return KeyValueStore::Current().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) {
    KeyValueStore::Current().SetString(key, value);
  }
  static bool HasKey(std::string_view key) { return KeyValueStore::Current().HasKey(key); }
  static void DeleteKey(std::string_view key) { KeyValueStore::Current().DeleteKey(key); }
  static void DeleteAll() { KeyValueStore::Current().DeleteAll(); }
};

}  // namespace platform
