#pragma once
// A small keep-alive HTTP/1.1 server on 127.0.0.1 for the engine benchmark.
//   /small  "ok"
//   /slow     answers after 2 seconds (cancel latency)
//   /slow200  answers after 200 ms (concurrent sends)
//   /big      a body of big_size bytes ('x')
//   /random   a body of big_size random bytes (mostly not UTF-8)
//   /huge     a body of huge_size bytes; the moment its last byte was sent is kept
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  LoopbackServer(std::size_t big_size, std::size_t huge_size);
  ~LoopbackServer();
  int port() const { return port_; }
  int connections() const { return connections_.load(); }
  std::chrono::steady_clock::time_point last_huge_byte() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(last_huge_byte_.load()));
  }

 private:
  void accept_loop();
  void serve(int fd);
  int listen_fd_ = -1;
  int port_ = 0;
  std::string big_, random_, huge_;
  std::atomic<std::chrono::steady_clock::rep> last_huge_byte_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
};
