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

// Asks the echo service over the right route; the answer's text (decoded), or nullopt when
// sending or reading failed.
using EgressFetch = std::function<std::optional<std::string>()>;

// The echo answer as an address: trimmed, an IPv4 or IPv6 address, not private or local.
std::optional<std::string> egress_address_from_answer(std::string_view answer);

// One per send engine.
class EgressIpCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration k_max_age = std::chrono::seconds(60);

  struct Remembered {
    std::string address;
    Clock::time_point found_at;
    bool through_proxy = false;
  };
  using Slot = core::Guarded<std::optional<Remembered>>;

  EgressIpCache() : EgressIpCache(Clock::now) {}
  // slot: where the address is remembered (a fresh one unless the caller holds it too).
  explicit EgressIpCache(std::function<Clock::time_point()> now,
                         std::shared_ptr<Slot> slot = std::make_shared<Slot>())
      : now_(std::move(now)), slot_(std::move(slot)) {}

  // The remembered address when it was found the same way less than a minute ago; else asks
  // through fetch (never under the lock) and remembers a usable answer. Never fails.
  std::optional<std::string> resolve(bool through_proxy, const EgressFetch& fetch);

  // The two halves of resolve, for a caller that asks the echo service without waiting: the
  // remembered address found the same way less than a minute ago, and the echo answer turned
  // into an address and remembered when usable.
  std::optional<std::string> cached(bool through_proxy);
  std::optional<std::string> remember(bool through_proxy, std::string_view answer);

 private:
  std::function<Clock::time_point()> now_;
  std::shared_ptr<Slot> slot_;
};

}  // namespace quvo::request_log
