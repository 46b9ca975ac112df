// The engine against a plain libcurl loop: throughput of sequential GETs with connection
// reuse, cancel latency, and peak memory for a large body.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "http/send.h"
#include "loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int k_requests = 1000;
constexpr int k_rounds = 7;
constexpr std::size_t k_big = 10 * 1024 * 1024;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

size_t append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

CURL* plain_handle(const std::string& url, std::string* body) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  return easy;
}

// k_requests sequential GETs on one reused easy handle (one connection), in milliseconds.
double plain_curl_loop(const std::string& url) {
  std::string body;
  CURL* easy = plain_handle(url, &body);
  const auto t0 = Clock::now();
  for (int i = 0; i < k_requests; ++i) {
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK) std::fprintf(stderr, "plain libcurl GET failed\n");
  }
  const double took = ms_since(t0);
  curl_easy_cleanup(easy);
  return took;
}

// The same through the send command, in milliseconds.
double engine_loop(const std::string& url) {
  quvo::http::SendRequestArgs args;
  args.request_id = "bench";
  args.method = "GET";
  args.url = url;
  const auto t0 = Clock::now();
  for (int i = 0; i < k_requests; ++i) {
    if (!quvo::http::send_http_request(args).ok()) std::fprintf(stderr, "engine GET failed\n");
  }
  return ms_since(t0);
}

long status_kib(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  }
  return -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  LoopbackServer server(k_big);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

  // Peak memory for one 10 MB body, first, before other work leaves freed memory behind: resident
  // high-water mark above the level before the send.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS:");
  {
    quvo::http::SendRequestArgs args;
    args.request_id = "big";
    args.method = "GET";
    args.url = base + "/big";
    const auto r = quvo::http::send_http_request(args);
    if (!r.ok() || r.value().size_bytes != k_big) std::fprintf(stderr, "big body failed\n");
  }
  const long peak = status_kib("VmHWM:");
  const double ratio = static_cast<double>(peak - before) * 1024 / static_cast<double>(k_big);
  std::printf("peak memory for a 10 MB body\n");
  std::printf("  %.1f MB above the level before the send: %.2f x the body  (target <= 3)\n",
              static_cast<double>(peak - before) / 1024, ratio);

  // Throughput: warm both up, then alternate rounds so drift of the machine hits both alike.
  plain_curl_loop(base + "/small");
  engine_loop(base + "/small");
  std::vector<double> plain, engine;
  for (int round = 0; round < k_rounds; ++round) {
    plain.push_back(plain_curl_loop(base + "/small"));
    engine.push_back(engine_loop(base + "/small"));
  }
  const double p = median(plain), e = median(engine);
  std::printf("sequential GETs (%d each way, loopback, median of %d rounds)\n", k_requests,
              k_rounds);
  std::printf("  plain libcurl easy loop : %8.1f ms  (%.1f us/request)\n", p,
              p * 1000 / k_requests);
  std::printf("  send_http_request       : %8.1f ms  (%.1f us/request)\n", e,
              e * 1000 / k_requests);
  std::printf("  ratio engine/plain      : %8.3f  (target <= 1.10)\n", e / p);
  std::printf("  connections opened      : %d for %d requests\n", server.connections(),
              2 * (k_rounds + 1) * k_requests);

  // Cancel latency: from cancel_http_request to the send's answer, while headers are awaited.
  std::vector<double> latencies;
  for (int i = 0; i < 100; ++i) {
    quvo::http::SendRequestArgs args;
    args.request_id = "cancel-" + std::to_string(i);
    args.method = "GET";
    args.url = base + "/slow";
    std::promise<Clock::time_point> answered;
    auto done = answered.get_future();
    std::thread sender([&] {
      const auto r = quvo::http::send_http_request(args);
      answered.set_value(Clock::now());
      if (r.ok() || r.error() != "RequestCancelled") std::fprintf(stderr, "not cancelled\n");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto t0 = Clock::now();
    (void)quvo::http::cancel_http_request(args.request_id);
    const auto t1 = done.get();
    sender.join();
    latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::printf("cancel latency (100 sends waiting for headers)\n");
  std::printf("  median %.3f ms, worst %.3f ms  (bound 25 ms)\n", median(latencies),
              *std::max_element(latencies.begin(), latencies.end()));

  return 0;
}
