#pragma once
// A small keep-alive HTTP/1.1 server on 127.0.0.1 for the engine benchmark.
//   /small  "ok"
//   /slow   answers after 2 seconds (cancel latency)
//   /big    a body of big_size bytes
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  explicit LoopbackServer(std::size_t big_size);
  ~LoopbackServer();
  int port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  void accept_loop();
  void serve(int fd);
  int listen_fd_ = -1;
  int port_ = 0;
  std::string big_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
};
