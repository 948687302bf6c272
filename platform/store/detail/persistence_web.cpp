#include "platform/log/log.h"
#include "platform/store/detail/persistence.h"
#include "platform/store/store.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// The page's side is in web/pre.js: `Module.sodalineStorage` says whether the data folder is on
// IndexedDB ("indexeddb") or only in memory ("memory"), and `Module.sodalineJournal` keeps each
// write in localStorage until a sync of the data folder that started after it has finished.

namespace platform::detail {
namespace {

// The JavaScript in EM_ASM is kept out of clang-format's reach: it would split `===`.
// clang-format off
bool OnIndexedDb() { return EM_ASM_INT({ return Module.sodalineStorage === 'indexeddb' ? 1 : 0; }) == 1; }
// clang-format on

// The journal's entries not yet known to be in IndexedDB, oldest first, as a JSON array.
nlohmann::json PendingWrites() {
  // A 32-bit address in an int: this emscripten has no EM_ASM_PTR.
  // clang-format off
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(EM_ASM_INT({
    return allocateUTF8(Module.sodalineJournal ? Module.sodalineJournal.pending() : '[]');
  })));
  // clang-format on
  nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
  std::free(text);
  return entries.is_array() ? entries : nlohmann::json::array();
}

}  // namespace

void StoreOpened(KeyValueStore& store) {
  if (!OnIndexedDb()) {
    log::Warning(
        "Store: this browser keeps no storage for the page (private browsing?); progress is kept in memory "
        "until the page is closed");
    return;
  }
  if (!store.persistent()) return;
  const nlohmann::json writes = PendingWrites();
  for (const nlohmann::json& w : writes) {
    if (!w.is_object() || !w.contains("key") || !w["key"].is_string()) continue;
    const std::string key = w["key"];
    const nlohmann::json& value = w.contains("value") ? w["value"] : nlohmann::json();
    if (value.is_number_integer())
      store.SetInt(key, value.get<int>());
    else if (value.is_string())
      store.SetString(key, value.get<std::string>());
    else if (value.is_null())
      store.DeleteKey(key);
  }
  if (!writes.empty())
    log::Info("Store: " + std::to_string(writes.size()) +
              " write(s) the page had not yet saved to IndexedDB were brought back");
}

void StoreWritten(const KeyValueStore& store, std::string_view key, const nlohmann::json& value) {
  if (!store.persistent() || !OnIndexedDb()) return;
  const std::string entry = nlohmann::json{{"key", key}, {"value", value}}.dump();
  // clang-format off
  EM_ASM({ Module.sodalineJournal.write(UTF8ToString($0)); }, entry.c_str());
  // clang-format on
}

}  // namespace platform::detail
