#include "platform/store/store.h"

#include "platform/core/assert.h"
#include "platform/log/event_log.h"
#include "platform/log/log.h"
#include "platform/store/move_aside.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

namespace platform {
namespace {

KeyValueStore* g_current = nullptr;

// Integers and strings share one table; SQLite keeps each value's type (INTEGER or TEXT).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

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

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** s : {&get, &put, &remove, &keys, &removeAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Opens `name` and makes sure it is a usable database. On failure `error` says why and
  // `busy` tells a file locked by another process (not to be moved aside) from a bad one.
  bool Open(const std::string& name, bool inMemory, std::string* error, bool* busy) {
    *busy = false;
    int rc = sqlite3_open_v2(name.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
      *error = Error();
      *busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
      Close();
      return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db, 2000);
    if (!inMemory) {
      // WAL: a commit is in the log file before the call returns; NORMAL sync keeps it across a
      // killed process (only a power cut can take the last commits back, never corrupting).
      rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc);
      sqlite3_stmt* check = nullptr;
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
      if (rc != SQLITE_OK) return fail(rc);
      rc = sqlite3_step(check);
      std::string verdict =
          rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
      sqlite3_finalize(check);
      if (rc != SQLITE_ROW) return fail(rc);
      if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 200) verdict.resize(200);
        *error = "integrity check failed: " + verdict;
        Close();
        return false;
      }
    }
    if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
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
        return fail(rc);
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
      log::Error("Store: " + name + " is read-only; changes will not be saved");
    return true;
  }

  void OpenFile(const std::filesystem::path& path) {
    file = path;
    std::string error;
    bool busy = false;
    if (Open(path.string(), false, &error, &busy)) {
      persistent = true;
      return;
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
}

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {
  _impl->OpenMemory();
  _previous = g_current;
  g_current = this;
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
  int result = defaultValue;
  _impl->Lookup(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
  });
  return result;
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
  if (_impl->Put(key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); }))
    EmitEvent("store", {{"key", key}, {"value", value}});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto bind = [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  };
  if (_impl->Put(key, bind)) EmitEvent("store", {{"key", key}, {"value", value}});
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (!_impl->remove || !HasKey(key)) return;
  _impl->BindKey(_impl->remove, key);
  if (_impl->Run(_impl->remove, "delete", key)) EmitEvent("store", {{"key", key}, {"value", nullptr}});
}

void KeyValueStore::DeleteAll() {
  Impl& d = *_impl;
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
  for (const std::string& key : removed) EmitEvent("store", {{"key", key}, {"value", nullptr}});
}

}  // namespace platform
