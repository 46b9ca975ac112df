#pragma once
#include <chrono>
#include <string>

namespace quvo::core {

// RFC 3339 in UTC with "+00:00": no fraction on a whole second, else the fewest of
// 3, 6 or 9 digits that show the time exactly.
std::string rfc3339_utc(std::chrono::system_clock::time_point t);

// The local calendar date as "%Y-%m-%d".
std::string local_date_key(std::chrono::system_clock::time_point t);

}  // namespace quvo::core
