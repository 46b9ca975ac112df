#pragma once
// The one network thread: it owns the libcurl multi handle, so every transfer of the process
// shares its connection pool and DNS cache. Transfers are handed to it and end there; nobody
// waits for them.
#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quvo::http {

class NetworkLoop {
 public:
  // The loop, started on first use.
  static NetworkLoop& instance();
  // Wakes the loop when it runs, so a cancel flag just set is seen without delay.
  static void wake_if_running();
  // Ends every transfer at once (done with CURLE_ABORTED_BY_CALLBACK), when the loop runs.
  static void abort_all_if_running();

  // Runs on the network thread when the transfer has ended, has been dropped because its
  // cancel flag became true (`cancelled`), or has been aborted. Keep it short.
  using Done = std::function<void(CURLcode code, bool cancelled)>;

  // Hands a prepared easy handle to the network thread and returns at once. The handle stays
  // the caller's; the loop drops the transfer in any state within 25 ms of *cancel becoming
  // true (at once when woken). Safe from any thread, the network thread included.
  void start(CURL* easy, std::shared_ptr<const std::atomic<bool>> cancel, Done done);

  // Transfers started and not yet ended (tests and benchmarks).
  std::size_t active_count() const;

  NetworkLoop(const NetworkLoop&) = delete;
  NetworkLoop& operator=(const NetworkLoop&) = delete;
  ~NetworkLoop();

 private:
  NetworkLoop();
  struct Impl;
  Impl* impl_;
};

}  // namespace quvo::http
