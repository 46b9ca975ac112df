#pragma once
// The egress-IP lookup: the public address a logged request left through, remembered for a
// minute per kind of route (through a proxy or direct) so a burst of sends asks only once.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/guarded.h"

namespace quvo::request_log {

using EgressAnswer = std::function<void(std::optional<std::string>)>;
// Asks the echo service over the route the send used and hands on the answer's text
// (decoded), or nullopt when sending or reading failed. May answer on any thread.
using EgressFetch = std::function<void(EgressAnswer)>;

// The echo answer as an address: trimmed, an IPv4 or IPv6 address, not private or local.
std::optional<std::string> egress_address_from_answer(std::string_view answer);

// The one remembered lookup result.
struct CachedEgressIp {
  std::string address;
  std::chrono::steady_clock::time_point found_at;
  bool through_proxy = false;
};

// One per send engine.
class EgressIpCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration k_max_age = std::chrono::seconds(60);
  using Slot = core::Guarded<std::optional<CachedEgressIp>>;

  EgressIpCache() : EgressIpCache(Clock::now) {}
  // slot: where the address is remembered (a fresh one unless the caller holds it too).
  explicit EgressIpCache(std::function<Clock::time_point()> now,
                         std::shared_ptr<Slot> slot = std::make_shared<Slot>())
      : now_(std::move(now)), slot_(std::move(slot)) {}

  // The remembered address when it was found the same way less than a minute ago, answered at
  // once; else asks through fetch (never under the lock), remembers a usable answer and
  // answers it. Never fails: every failure answers nullopt and keeps the slot as it was.
  void resolve_egress_ip(bool through_proxy, const EgressFetch& fetch, EgressAnswer then) const;

 private:
  std::optional<std::string> cached(bool through_proxy) const;
  std::optional<std::string> remember(bool through_proxy, std::string_view answer) const;

  std::function<Clock::time_point()> now_;
  // EGRESS_IP_CACHE: no entry or one; a broken lock counts as an empty slot.
  std::shared_ptr<Slot> slot_;
};

}  // namespace quvo::request_log
