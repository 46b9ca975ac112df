/*
 * Answers HTTP GETs from bodies held in memory, over connections that stay open between requests.
 * The constructor fills the bodies, binds the socket and then starts the accepting thread, which
 * hands each connection to a detached thread running serve(). The bodies do not change after that,
 * so those threads read them without a lock; the members that do change later and are shared are
 * atomic.
 */
#include "loopback_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

namespace {

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
    // gone into an error return instead of a SIGPIPE, which would by default end the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackServer::LoopbackServer(std::size_t big_size, std::size_t huge_size)
    : big_(big_size, 'x'), random_(big_size, '\0'), huge_(huge_size, 'h') {
  // The fixed seed gives the same bytes on every run.
  std::mt19937_64 random(42);
  for (char& c : random_) c = static_cast<char>(random() & 0xFF);
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 128);
  // The port was left at 0, so the kernel picked a free one; it has to be read back.
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  // Set before the shutdown, so that the accept it wakes finds the loop's condition false and
  // join() can return.
  stop_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  ::close(listen_fd_);
  acceptor_.join();
}

void LoopbackServer::accept_loop() {
  while (!stop_) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++connections_;
    std::thread([this, fd] { serve(fd); }).detach();
  }
}

void LoopbackServer::serve(int fd) {
  std::string in;
  char buffer[4096];
  for (;;) {
    std::size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        ::close(fd);
        return;
      }
      in.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = in.substr(0, end);
    // Bytes past the blank line stay in the buffer as the start of the next request.
    in.erase(0, end + 4);
    const auto sp = head.find(' ');
    // "GET /big HTTP/1.1" has spaces at 3 and 8, so 4 characters are taken from index 4: "/big".
    const std::string path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
    const std::string* body = nullptr;
    static const std::string k_ok = "ok";
    if (path == "/big") {
      body = &big_;
    } else if (path == "/random") {
      body = &random_;
    } else if (path == "/huge") {
      body = &huge_;
    } else {
      // Waiting in 10 ms steps lets stop_ cut a pause short. Unknown paths get "ok" at once.
      const int pauses = path == "/slow" ? 200 : path == "/slow200" ? 20 : 0;
      for (int i = 0; i < pauses && !stop_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      body = &k_ok;
    }
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                               std::to_string(body->size()) + "\r\n\r\n";
    if (!send_all(fd, header.data(), header.size()) || !send_all(fd, body->data(), body->size())) {
      ::close(fd);
      return;
    }
    if (body == &huge_)
      last_huge_byte_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}
