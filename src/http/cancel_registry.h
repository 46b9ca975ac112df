#pragma once
// Process-wide map from request id to the cancel flag of the send in flight.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/guarded.h"
#include "core/result.h"

namespace quvo::http {

// Shared by the send, its attempt and the registry; once true it stays true.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class CancelRegistry {
 public:
  // Stores a fresh flag under the id, replacing (and so forgetting) an earlier one.
  core::Result<CancelFlag> register_send(const std::string& request_id);
  // Removes the id's entry, whatever flag it holds.
  core::Status remove(const std::string& request_id);
  // Sets the id's flag when there is one; an unknown id changes nothing.
  core::Status cancel(std::string_view request_id);
  // Sets every registered flag (at exit).
  core::Status cancel_all();

  void poison_for_test() { map_.poison(); }

 private:
  core::Guarded<std::unordered_map<std::string, CancelFlag>> map_;
};

CancelRegistry& cancel_registry();

}  // namespace quvo::http
