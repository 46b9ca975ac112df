#pragma once
// The map from request id to the cancel flag of each send in flight (one per send engine).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/guarded.h"
#include "core/result.h"

namespace quvo::http {

// Shared by the send, its attempt and the registry; once true it stays true.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class CancelRegistry {
 public:
  using Flags = core::Guarded<std::unordered_map<std::string, CancelFlag>>;

  CancelRegistry() : CancelRegistry(std::make_shared<Flags>()) {}
  // flags: the map behind the registry, when the caller holds it too.
  explicit CancelRegistry(std::shared_ptr<Flags> flags) : map_(std::move(flags)) {}

  // Stores a fresh flag under the id, replacing (and so forgetting) an earlier one.
  core::Result<CancelFlag> register_send(const std::string& request_id);
  // Removes the id's entry, whatever flag it holds.
  core::Status remove(const std::string& request_id);
  // Sets the id's flag when there is one; an unknown id changes nothing.
  core::Status cancel(std::string_view request_id);
  // Sets every registered flag (at exit).
  core::Status cancel_all();

 private:
  std::shared_ptr<Flags> map_;
};

}  // namespace quvo::http
