#pragma once
// What a host must do beyond SQLite for the store's writes to last. On the desktop nothing:
// SQLite's commit is on disk (persistence_native.cpp). In a page the database lives in the page's
// file system, which reaches IndexedDB only when it is synced, asynchronously; a reload before that
// would lose writes already shown, so each write is also kept in a synchronous journal until a
// sync that holds it has finished, and replayed when the page opens the store again
// (persistence_web.cpp). Platform-internal.

#include <nlohmann/json.hpp>

#include <string_view>

namespace platform {
class KeyValueStore;
}

namespace platform::detail {

// Called once the store at `store.file()` is open and current: the host brings back the writes it
// kept that the file may not hold yet, through the store's own setters.
void StoreOpened(KeyValueStore& store);
// Called after each committed write of `key` (`value` an integer or a string; null when removed).
void StoreWritten(const KeyValueStore& store, std::string_view key, const nlohmann::json& value);

}  // namespace platform::detail
