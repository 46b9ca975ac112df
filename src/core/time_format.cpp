/*
 * Renders clock times as text through the C calendar functions, either in UTC with an exact
 * fraction or as a local day.
 */
#include "core/time_format.h"

#include <cstdio>
#include <ctime>

namespace quvo::core {

std::string rfc3339_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ns_total = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  long long secs = ns_total / 1'000'000'000;
  long long ns = ns_total % 1'000'000'000;
  // Division truncates toward zero, so a time before 1970 can leave a negative remainder.
  // Borrowing one second makes it positive: -1.5 s splits into -1 and -500000000, then becomes -2
  // and 500000000, printed as 23:59:58.500 on 1969-12-31.
  if (ns < 0) {
    ns += 1'000'000'000;
    --secs;
  }
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string out = buf;
  if (ns != 0) {
    char frac[16];
    if (ns % 1'000'000 == 0) {
      std::snprintf(frac, sizeof frac, ".%03lld", ns / 1'000'000);
    } else if (ns % 1'000 == 0) {
      std::snprintf(frac, sizeof frac, ".%06lld", ns / 1'000);
    } else {
      std::snprintf(frac, sizeof frac, ".%09lld", ns);
    }
    out += frac;
  }
  out += "+00:00";
  return out;
}

std::string local_date_key(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace quvo::core
