/*
 * Keeps one shared atomic flag per request id, all access going through the guarded map.
 * Registering returns the same flag object the map stores, so a later cancel by id reaches whoever
 * holds it. Each method reports an error when the guard refuses to run its callback.
 */
#include "http/cancel_registry.h"

namespace quvo::http {
namespace {
const char* const k_poisoned = "Cancel registry lock poisoned";
}

core::Result<CancelFlag> CancelRegistry::register_send(const std::string& request_id) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  if (!map_->with([&](auto& map) { map[request_id] = flag; })) return core::Error{k_poisoned};
  return flag;
}

core::Status CancelRegistry::remove(const std::string& request_id) {
  if (!map_->with([&](auto& map) { map.erase(request_id); })) return core::Error{k_poisoned};
  return core::ok_status();
}

core::Status CancelRegistry::cancel(std::string_view request_id) {
  // An unknown id still counts as success; only a failed lock is an error.
  const bool ran = map_->with([&](auto& map) {
    const auto it = map.find(std::string(request_id));
    if (it != map.end()) it->second->store(true);
  });
  if (!ran) return core::Error{k_poisoned};
  return core::ok_status();
}

core::Status CancelRegistry::cancel_all() {
  if (!map_->with([](auto& map) {
        for (auto& [id, flag] : map) flag->store(true);
      }))
    return core::Error{k_poisoned};
  return core::ok_status();
}

}  // namespace quvo::http
