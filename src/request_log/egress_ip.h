#pragma once
// The egress-IP lookup: the public address a logged request left through, remembered for a
// minute per kind of route (through a proxy or direct) so a burst of sends asks only once.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/guarded.h"

namespace quvo::request_log {

// Asks the echo service over the right route; the answer's text (decoded), or nullopt when
// sending or reading failed.
using EgressFetch = std::function<std::optional<std::string>()>;

// The echo answer as an address: trimmed, an IPv4 or IPv6 address, not private or local.
std::optional<std::string> egress_address_from_answer(std::string_view answer);

class EgressIpCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration k_max_age = std::chrono::seconds(60);

  explicit EgressIpCache(std::function<Clock::time_point()> now = Clock::now)
      : now_(std::move(now)) {}

  // The remembered address when it was found the same way less than a minute ago; else asks
  // through fetch (never under the lock) and remembers a usable answer. Never fails.
  std::optional<std::string> resolve(bool through_proxy, const EgressFetch& fetch);

  // The two halves of resolve, for a caller that asks the echo service without waiting: the
  // remembered address found the same way less than a minute ago, and the echo answer turned
  // into an address and remembered when usable.
  std::optional<std::string> cached(bool through_proxy);
  std::optional<std::string> remember(bool through_proxy, std::string_view answer);

  void poison_for_test() { slot_.poison(); }

 private:
  struct Cached {
    std::string address;
    Clock::time_point found_at;
    bool through_proxy = false;
  };
  std::function<Clock::time_point()> now_;
  core::Guarded<std::optional<Cached>> slot_;
};

// The process-wide cache (EGRESS_IP_CACHE).
EgressIpCache& egress_ip_cache();

inline std::optional<std::string> resolve_egress_ip(bool through_proxy, const EgressFetch& fetch) {
  return egress_ip_cache().resolve(through_proxy, fetch);
}

}  // namespace quvo::request_log
