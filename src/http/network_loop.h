#pragma once
// The one network thread: it owns the libcurl multi handle, so every transfer of the process
// shares its connection pool and DNS cache, and a cancelled transfer is dropped at once.
#include <curl/curl.h>

#include <atomic>

namespace quvo::http {

class NetworkLoop {
 public:
  // The loop, started on first use.
  static NetworkLoop& instance();
  // Wakes the loop when it runs, so a cancel flag just set is seen without delay.
  static void wake_if_running();

  struct Outcome {
    CURLcode code = CURLE_OK;
    bool cancelled = false;  // dropped by the loop because the flag was set while watched
  };

  // Runs a prepared easy handle on the network thread and blocks until it is done. While
  // *watching is true the loop drops the transfer within 25 ms of *cancel becoming true.
  // *watching is read and written on the network thread only (by the transfer's callbacks).
  Outcome run(CURL* easy, const std::atomic<bool>* cancel, const bool* watching);

  NetworkLoop(const NetworkLoop&) = delete;
  NetworkLoop& operator=(const NetworkLoop&) = delete;
  ~NetworkLoop();

 private:
  NetworkLoop();
  struct Impl;
  Impl* impl_;
};

}  // namespace quvo::http
