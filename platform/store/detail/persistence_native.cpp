/*
 * Leaves both store hooks empty, as committed writes need no journal here.
 */
#include "platform/store/detail/persistence.h"

namespace platform::detail {

void StoreOpened(KeyValueStore&) {}
void StoreWritten(const KeyValueStore&, std::string_view, const nlohmann::json&) {}

}  // namespace platform::detail
