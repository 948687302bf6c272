#include "platform/store/store.h"

#include "platform/core/assert.h"
#include "platform/log/event_log.h"
#include "platform/log/log.h"
#include "platform/store/detail/persistence.h"
#include "platform/store/move_aside.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

KeyValueStore* g_current = nullptr;

// Integers and strings share one table; SQLite keeps each value's type (INTEGER or TEXT).
constexpr std::string_view kTable = "prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The index of its key: with the table, all that a file of the store holds.
constexpr std::string_view kKeyIndex = "sqlite_autoindex_prefs_1";

// SQLite's full integrity check (the quick one does not compare the key index with the table, and
// a file where they disagree reads keys that are not there and keeps rows that were deleted):
// SQLITE_OK when it passed; else the code it failed with, or SQLITE_CORRUPT with `problem`
// holding the check's verdict.
int IntegrityCheck(sqlite3* db, std::string* problem) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return rc;
  if (verdict == "ok") return SQLITE_OK;
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  if (verdict.size() > 200) verdict.resize(200);
  *problem = verdict;
  return SQLITE_CORRUPT;
}

// The text of a column of the current row, with any bytes it holds ("" for NULL).
std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// False when the database file exists but this process may not write it, or the folder beside
// it where SQLite keeps its "-wal" and "-shm" files (checked with the effective user).
bool MayWrite(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;  // a new store: opening it tells
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 &&
         faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// `file` as an SQLite URI ("file:" and the path, percent-encoded where URIs need it).
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

// After each committed write: the event, and whatever the host needs for the write to last.
void Committed(const KeyValueStore& store, std::string_view key, const nlohmann::json& value) {
  EmitEvent("store", {{"key", key}, {"value", value}});
  detail::StoreWritten(store, key, value);
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  std::filesystem::path file;
  bool persistent = false;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* keys = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  // Integers read lately, so that a setting asked for every frame is not a query (SQLite
  // allocates in each one). Any write to a key, and a close, forgets what was read.
  struct CachedInt {
    std::string key;
    std::optional<sqlite3_int64> value;  // none: missing, or not an integer
  };
  static constexpr size_t kCachedInts = 32;
  std::vector<CachedInt> ints;

  ~Impl() { Close(); }

  void Forget(std::string_view key) {
    std::erase_if(ints, [&](const CachedInt& c) { return c.key == key; });
  }

  void Close() {
    ints.clear();
    for (sqlite3_stmt** s : {&get, &put, &remove, &keys, &removeAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Failure of a step of opening: `error` says why and `busy` tells a file locked by another
  // process (not to be moved aside) from a bad one.
  bool Fail(int code, std::string* error, bool* busy) {
    *error = Error();
    *busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    Close();
    return false;
  }

  // True when the file holds nothing but the store's table (or nothing yet). Anything else, a
  // trigger that undoes writes, a view or a table of another shape in its place, makes it
  // another program's file: `error` names the first such entry, `rc` an SQLite failure.
  bool SchemaIsOurs(std::string* error, int* rc) {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr);
    if (*rc != SQLITE_OK) return false;
    auto text = [&](int column) { return ColumnText(s, column); };
    bool ours = true;
    while (ours && (*rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::string type = text(0), name = text(1), sql = text(2);
      ours = (type == "table" && name == "prefs" && sql == "CREATE TABLE " + std::string(kTable)) ||
             (type == "index" && name == kKeyIndex);
      if (!ours) *error = "not a store file: it holds " + type + " '" + name + "'";
    }
    sqlite3_finalize(s);
    if (ours && *rc != SQLITE_DONE) return false;
    *rc = SQLITE_OK;
    return ours;
  }

  // Opens `name` and makes sure it is a usable database (see Fail for `error` and `busy`).
  bool Open(const std::string& name, bool inMemory, std::string* error, bool* busy) {
    *busy = false;
    int rc = sqlite3_open_v2(name.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, error, busy);
    sqlite3_busy_timeout(db, 2000);
    if (!inMemory) {
      // WAL: a commit is in the log file before the call returns; NORMAL sync keeps it across a
      // killed process (only a power cut can take the last commits back, never corrupting).
      rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return Fail(rc, error, busy);
      std::string problem;
      if ((rc = IntegrityCheck(db, &problem)) != SQLITE_OK) {
        if (problem.empty()) return Fail(rc, error, busy);
        *error = "integrity check failed: " + problem;
        Close();
        return false;
      }
    }
    if (!inMemory && !SchemaIsOurs(error, &rc)) {
      if (rc != SQLITE_OK) return Fail(rc, error, busy);
      Close();
      return false;
    }
    return Prepare(error, busy);
  }

  // The table and the statements on the open database.
  bool Prepare(std::string* error, bool* busy) {
    const std::string create = "CREATE TABLE IF NOT EXISTS " + std::string(kTable);
    int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, error, busy);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&put,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&keys, "SELECT key FROM prefs ORDER BY key"},
        {&removeAll, "DELETE FROM prefs"},
    };
    for (auto [stmt, sql] : statements)
      if ((rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
        return Fail(rc, error, busy);
    return true;
  }

  // Copies the database at `path` into memory without writing anything there. "mode=ro" also
  // reads a log left by a killed process, but needs the shared-memory file beside the database,
  // which a read-only folder may lack: then the file alone is read ("immutable").
  bool OpenReadOnlyCopy(const std::filesystem::path& path, std::string* error) {
    sqlite3* source = nullptr;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
      std::string problem;
      int rc = sqlite3_open_v2((FileUri(path) + query).c_str(), &source,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) rc = IntegrityCheck(source, &problem);
      if (rc == SQLITE_OK) break;
      *error = !problem.empty() ? "integrity check failed: " + problem
               : source         ? sqlite3_errmsg(source)
                                : "out of memory";
      sqlite3_close(source);
      source = nullptr;
    }
    if (!source) return false;
    bool copied =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (copied) {
      sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
      copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    if (!copied) *error = Error();
    int rc = SQLITE_OK;
    if (copied && !SchemaIsOurs(error, &rc)) {
      if (rc != SQLITE_OK) *error = Error();
      copied = false;
    }
    // Whether the copy takes writes: one rolled back.
    const bool writable = copied && Exec("BEGIN") && Exec("PRAGMA user_version = 0");
    if (copied) Exec("ROLLBACK");
    if (copied && !writable) {
      copied = CopyRowsToFresh();
      if (!copied) *error = Error();
    }
    sqlite3_close(source);
    bool busy = false;
    if (copied) return Prepare(error, &busy);
    Close();
    return false;
  }

  // The copy keeps the file's header, whose format version for writing may be one this SQLite
  // does not write (it then reads the file and fails every write): the rows go over into a
  // fresh database in memory, which takes the changes. False (`db` holding the fresh one) when
  // that fails.
  bool CopyRowsToFresh() {
    sqlite3* copy = db;
    db = nullptr;
    bool ok =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        Exec(("CREATE TABLE " + std::string(kTable)).c_str());
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    ok = ok && sqlite3_prepare_v2(copy, "SELECT key, value FROM prefs", -1, &read, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2)", -1, &write, nullptr) ==
             SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
      sqlite3_bind_value(write, 1, sqlite3_column_value(read, 0));
      sqlite3_bind_value(write, 2, sqlite3_column_value(read, 1));
      ok = sqlite3_step(write) == SQLITE_DONE && sqlite3_reset(write) == SQLITE_OK;
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(copy);
    return ok;
  }

  // A store this run may not write: the saved progress is read, changes live in memory.
  void OpenReadOnly(const std::filesystem::path& path) {
    std::string error;
    if (OpenReadOnlyCopy(path, &error)) {
      log::Error("Store: " + path.string() +
                 " is read-only; the saved progress is read, and changes are kept in memory and will not "
                 "be saved");
      return;
    }
    log::Error("Store: cannot read the read-only " + path.string() + " (" + error +
               "); progress is kept in memory for this run");
    OpenMemory();
  }

  void OpenFile(const std::filesystem::path& path) {
    file = path;
    std::string error;
    bool busy = false;
    if (!MayWrite(path)) return OpenReadOnly(path);
    if (Open(path.string(), false, &error, &busy)) {
      if (sqlite3_db_readonly(db, "main") != 1) {
        persistent = true;
        return;
      }
      Close();  // SQLite may not write it either
      return OpenReadOnly(path);
    }
    if (busy) {
      log::Error("Store: " + path.string() + " is locked by another process (" + error +
                 "); progress is kept in memory for this run");
    } else {
      if (std::optional<std::filesystem::path> movedTo = MoveAside(path, {"-wal", "-shm"})) {
        log::Error("Store: " + path.string() + " is corrupt or unreadable (" + error + "); moved it to " +
                   movedTo->string() + " and started a fresh store");
        if (Open(path.string(), false, &error, &busy)) {
          persistent = true;
          return;
        }
      }
      log::Error("Store: cannot open " + path.string() + " (" + error +
                 "); progress is kept in memory for this run");
    }
    OpenMemory();
  }

  void OpenMemory() {
    std::string error;
    bool busy = false;
    persistent = false;
    if (!Open(":memory:", true, &error, &busy)) log::Error("Store: cannot open an in-memory store: " + error);
  }

  void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  // Runs a statement to its end and resets it; false (logged) on failure.
  bool Run(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    log::Error("Store: could not " + std::string(what) + " '" + std::string(key) + "': " + Error());
    return false;
  }

  // Reads the value at `key` into a caller's visitor while the row is current.
  template <class Read>
  void Lookup(std::string_view key, Read read) {
    if (!get) return;
    BindKey(get, key);
    if (sqlite3_step(get) == SQLITE_ROW) read(get);
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
  }

  template <class Bind>
  bool Put(std::string_view key, Bind bind) {
    if (!put) return false;
    BindKey(put, key);
    bind(put);
    return Run(put, "write", key);
  }
};

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : _impl(std::make_unique<Impl>()) {
  _impl->OpenFile(file);
  _previous = g_current;
  g_current = this;
  detail::StoreOpened(*this);
}

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {
  _impl->OpenMemory();
  _previous = g_current;
  g_current = this;
}

KeyValueStore::KeyValueStore(std::span<const StoreEntry> entries) : KeyValueStore() {
  for (const StoreEntry& e : entries) {
    _impl->Put(e.key, [&](sqlite3_stmt* s) {
      switch (e.type) {
        case StoreEntry::Type::kInt:
          sqlite3_bind_int64(s, 2, e.number);
          break;
        case StoreEntry::Type::kString:
          sqlite3_bind_text(s, 2, e.text.data(), static_cast<int>(e.text.size()), SQLITE_STATIC);
          break;
        case StoreEntry::Type::kOther:
          sqlite3_bind_zeroblob(s, 2, 0);
          break;
      }
    });
  }
}

KeyValueStore::~KeyValueStore() {
  if (g_current == this) g_current = _previous;
}

KeyValueStore& KeyValueStore::Current() {
  SL_ASSERT(g_current, "no key-value store is open (the app opens one per run; tests make a KeyValueStore)");
  return *g_current;
}

bool KeyValueStore::HasCurrent() { return g_current != nullptr; }

const std::filesystem::path& KeyValueStore::file() const { return _impl->file; }
bool KeyValueStore::persistent() const { return _impl->persistent; }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  auto cached = std::find_if(_impl->ints.begin(), _impl->ints.end(),
                             [&](const Impl::CachedInt& c) { return c.key == key; });
  if (cached == _impl->ints.end()) {
    std::optional<sqlite3_int64> value;
    _impl->Lookup(key, [&](sqlite3_stmt* s) {
      if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) value = sqlite3_column_int64(s, 0);
    });
    if (_impl->ints.size() >= Impl::kCachedInts)
      return value && *value >= INT_MIN && *value <= INT_MAX ? static_cast<int>(*value) : defaultValue;
    cached = _impl->ints.insert(_impl->ints.end(), {std::string(key), value});
  }
  const std::optional<sqlite3_int64>& v = cached->value;
  return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string result(defaultValue);
  _impl->Lookup(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    result.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  });
  return result;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  bool found = false;
  _impl->Lookup(key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  _impl->Forget(key);
  if (_impl->Put(key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); }))
    Committed(*this, key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto bind = [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  };
  _impl->Forget(key);
  if (_impl->Put(key, bind)) Committed(*this, key, value);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  _impl->Forget(key);
  if (!_impl->remove || !HasKey(key)) return;
  _impl->BindKey(_impl->remove, key);
  if (_impl->Run(_impl->remove, "delete", key)) Committed(*this, key, nullptr);
}

void KeyValueStore::DeleteAll() {
  Impl& d = *_impl;
  d.ints.clear();
  if (!d.keys) return;
  std::vector<std::string> removed;
  if (!d.Exec("BEGIN IMMEDIATE")) {
    log::Error("Store: could not delete all keys: " + d.Error());
    return;
  }
  while (sqlite3_step(d.keys) == SQLITE_ROW)
    removed.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(d.keys, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(d.keys, 0)));
  sqlite3_reset(d.keys);
  if (!d.Run(d.removeAll, "delete", "*") || !d.Exec("COMMIT")) {
    d.Exec("ROLLBACK");
    return;
  }
  for (const std::string& key : removed) Committed(*this, key, nullptr);
}

std::vector<StoreEntry> KeyValueStore::Entries() const {
  std::vector<StoreEntry> entries;
  sqlite3* db = _impl->db;
  sqlite3_stmt* s = nullptr;
  if (!db ||
      sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr) != SQLITE_OK) {
    log::Error("Store: cannot read its entries: " + _impl->Error());
    return entries;
  }
  auto text = [&](int column) { return ColumnText(s, column); };
  while (sqlite3_step(s) == SQLITE_ROW) {
    StoreEntry e;
    e.key = text(0);
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER:
        e.number = sqlite3_column_int64(s, 1);
        break;
      case SQLITE_TEXT:
        e.type = StoreEntry::Type::kString;
        e.text = text(1);
        break;
      default:
        e.type = StoreEntry::Type::kOther;
        break;
    }
    entries.push_back(std::move(e));
  }
  sqlite3_finalize(s);
  return entries;
}

}  // namespace platform
