#pragma once
// A loopback origin for sends from the window: python's own HTTP server on a port the kernel
// picks, answering every GET with the JSON body {"hello":"page"}. Ends with the object.
#include <chrono>
#include <string>

#include "shell/child_process.h"

namespace quvo::testing {

struct LoopbackOrigin {
  LoopbackOrigin() : server({"/usr/bin/python3", "-u", "-c", k_server}, {}) {
    const auto line = server.read_line(std::chrono::seconds(10));
    port = line ? *line : "";
  }
  static constexpr const char* k_server = R"py(
import http.server
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'{"hello":"page"}'
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)py";
  ChildProcess server;
  std::string port;
};

}  // namespace quvo::testing
