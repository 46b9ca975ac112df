#include "request_log/egress_ip.h"

#include <gtest/gtest.h>

#include "broken_lock.h"

namespace quvo::request_log {
namespace {

using namespace std::chrono_literals;

TEST(EgressAnswer, OnlyPublicAddressesCount) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  \n203.0.113.9\n", "203.0.113.9"},
      {"\u00A02001:db8::1\t", "2001:db8::1"},
      {"192.168.0.7", std::nullopt},
      {"::1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"<html>503 Service Unavailable</html>", std::nullopt},
      {"203.0.113.9 extra", std::nullopt},
      {"fe80::1%eth0", std::nullopt},
  };
  for (const auto& [answer, address] : cases)
    EXPECT_EQ(egress_address_from_answer(answer), address) << answer;
}

struct FakeService {
  int calls = 0;
  std::optional<std::string> answer = "203.0.113.1";
  EgressFetch fetch() {
    return [this](const EgressAnswer& then) {
      ++calls;
      then(answer);
    };
  }
};

std::optional<std::string> resolve(const EgressIpCache& cache, bool through_proxy,
                                   const EgressFetch& fetch) {
  std::optional<std::string> address = "not answered";
  cache.resolve_egress_ip(through_proxy, fetch,
                          [&](std::optional<std::string> found) { address = std::move(found); });
  return address;
}

TEST(EgressIpCache, OneEntryPerRouteKindForAMinute) {
  auto now = EgressIpCache::Clock::time_point{} + 1000s;
  EgressIpCache cache([&] { return now; });
  FakeService service;

  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  now += 30s;
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  EXPECT_EQ(service.calls, 1);

  now += 29999ms;  // 59.999 s after the lookup: still fresh
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  EXPECT_EQ(service.calls, 1);
  now += 1ms;  // 60 s: stale
  service.answer = "203.0.113.2";
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.2");
  EXPECT_EQ(service.calls, 2);

  // The other route kind asks again and takes the slot.
  service.answer = "198.51.100.7";
  EXPECT_EQ(resolve(cache, true, service.fetch()), "198.51.100.7");
  EXPECT_EQ(service.calls, 3);
  EXPECT_EQ(resolve(cache, false, service.fetch()), "198.51.100.7");
  EXPECT_EQ(service.calls, 4);
}

TEST(EgressIpCache, FailedLookupsKeepTheSlot) {
  auto now = EgressIpCache::Clock::time_point{} + 1000s;
  EgressIpCache cache([&] { return now; });
  FakeService service;
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  now += 10s;
  for (std::optional<std::string> bad :
       {std::optional<std::string>(), std::optional<std::string>("10.0.0.1"),
        std::optional<std::string>("error page")}) {
    service.answer = bad;
    EXPECT_EQ(resolve(cache, true, service.fetch()), std::nullopt);
  }
  now += 10s;
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  EXPECT_EQ(service.calls, 4);
}

TEST(EgressIpCache, BrokenLockAsksEveryTimeAndStoresNothing) {
  auto slot = std::make_shared<EgressIpCache::Slot>();
  break_lock(*slot);
  EgressIpCache cache(EgressIpCache::Clock::now, slot);
  FakeService service;
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  EXPECT_EQ(resolve(cache, false, service.fetch()), "203.0.113.1");
  EXPECT_EQ(service.calls, 2);
}

TEST(EgressIpCache, AnAnswerAfterTheEngineHasGoneIsStillRemembered) {
  auto slot = std::make_shared<EgressIpCache::Slot>();
  EgressAnswer pending;
  std::optional<std::string> address;
  {
    const EgressIpCache cache(EgressIpCache::Clock::now, slot);
    cache.resolve_egress_ip(
        false, [&](EgressAnswer then) { pending = std::move(then); },
        [&](std::optional<std::string> found) { address = std::move(found); });
  }
  pending("203.0.113.5");
  EXPECT_EQ(address, "203.0.113.5");
  const EgressIpCache later(EgressIpCache::Clock::now, slot);
  FakeService service;
  EXPECT_EQ(resolve(later, false, service.fetch()), "203.0.113.5");
  EXPECT_EQ(service.calls, 0);
}

}  // namespace
}  // namespace quvo::request_log
