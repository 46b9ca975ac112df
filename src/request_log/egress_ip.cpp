/*
 * Finds the public address a send left through, first from one shared slot and otherwise by a
 * fetch. Fetched text has to parse as an IP and pass the private-host rule before it enters the
 * slot, so a cached answer needs no second check.
 */
#include "request_log/egress_ip.h"

#include <arpa/inet.h>

#include "core/unicode_space.h"
#include "request_log/private_host.h"

namespace quvo::request_log {

std::optional<std::string> egress_address_from_answer(std::string_view answer) {
  const std::string text(core::trim_unicode_whitespace(answer));
  if (text.empty()) return std::nullopt;
  // An error page must never become an address: only a parsable IP counts.
  unsigned char buffer[16];
  // Sixteen bytes fit the larger IPv6 form; the parsed bytes are not used, only whether parsing
  // succeeded.
  if (inet_pton(AF_INET, text.c_str(), buffer) != 1 &&
      inet_pton(AF_INET6, text.c_str(), buffer) != 1) {
    return std::nullopt;
  }
  if (is_private_or_local_host(text)) return std::nullopt;
  return text;
}

std::optional<std::string> EgressIpCache::cached(bool through_proxy) const {
  const auto now = now_();
  auto hit = slot_->with([&](std::optional<CachedEgressIp>& slot) -> std::optional<std::string> {
    // The age test is strict: after 59 seconds the address still answers, at exactly 60 it does
    // not.
    if (slot && slot->through_proxy == through_proxy && now - slot->found_at < k_max_age) {
      return slot->address;
    }
    return std::nullopt;
  });
  // The outer optional comes from with, the inner one from the lambda; both must hold a value.
  if (hit && *hit) return **hit;
  return std::nullopt;
}

std::optional<std::string> EgressIpCache::remember(bool through_proxy,
                                                   std::string_view answer) const {
  auto address = egress_address_from_answer(answer);
  if (!address) return std::nullopt;
  const auto found_at = now_();
  slot_->with([&](std::optional<CachedEgressIp>& slot) {
    // There is one slot for both routes, so a proxied answer replaces a direct one.
    slot = CachedEgressIp{*address, found_at, through_proxy};
  });
  return address;
}

void EgressIpCache::resolve_egress_ip(bool through_proxy, const EgressFetch& fetch,
                                      EgressAnswer then) const {
  if (auto hit = cached(through_proxy)) return then(std::move(hit));
  // The answer may come after the engine that asked has gone: the copy shares the slot.
  fetch([self = *this, through_proxy, then = std::move(then)](std::optional<std::string> answer) {
    if (!answer) return then(std::nullopt);
    then(self.remember(through_proxy, *answer));
  });
}

}  // namespace quvo::request_log
