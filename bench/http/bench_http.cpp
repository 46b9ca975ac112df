// The engine against a plain libcurl loop: throughput and CPU of sequential GETs with
// connection reuse, many slow sends at once, the time from a large body's last byte to its
// answer, peak memory of the whole answer path, and cancel latency.
#include <curl/curl.h>
#include <glib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.h"
#include "core/worker_pool.h"
#include "http/network_loop.h"
#include "http/send.h"
#include "loopback_server.h"
#include "shell/bridge_message.h"

namespace {

// The engine the direct measurements go through, as the application's set-up makes one.
const quvo::http::SendEngine& engine() {
  static const quvo::http::SendEngine shared;
  return shared;
}

using Clock = std::chrono::steady_clock;
constexpr int k_requests = 1000;
constexpr int k_rounds = 7;
constexpr int k_concurrent = 100;
constexpr std::size_t k_big = 10 * 1024 * 1024;
constexpr std::size_t k_huge = 100 * 1000 * 1000;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// User and system CPU time of the whole process, in milliseconds.
double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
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

struct Timing {
  double wall_ms = 0, cpu_ms = 0;
};

// k_requests sequential GETs on one reused easy handle (one connection).
Timing plain_curl_loop(const std::string& url) {
  std::string body;
  CURL* easy = plain_handle(url, &body);
  const auto t0 = Clock::now();
  const double c0 = cpu_ms();
  for (int i = 0; i < k_requests; ++i) {
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK) std::fprintf(stderr, "plain libcurl GET failed\n");
  }
  Timing t{ms_since(t0), cpu_ms() - c0};
  curl_easy_cleanup(easy);
  return t;
}

// The same through the send command.
Timing engine_loop(const std::string& url) {
  quvo::http::SendRequestArgs args;
  args.request_id = "bench";
  args.method = "GET";
  args.url = url;
  const auto t0 = Clock::now();
  const double c0 = cpu_ms();
  for (int i = 0; i < k_requests; ++i) {
    if (!engine().send_and_wait(args).ok()) std::fprintf(stderr, "engine GET failed\n");
  }
  return {ms_since(t0), cpu_ms() - c0};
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

// The send command as the program answers it: the dispatcher, the engine, the record's JSON
// and the page's answer text, built on a worker and delivered on this (the main) thread.
class AnswerPath {
 public:
  AnswerPath()
      : ctx_(g_main_context_new()),
        dispatcher_(quvo::app::make_backend(), quvo::app::Dispatcher::Options{4, ctx_, {}}) {}
  ~AnswerPath() {
    dispatcher_.stop();
    g_main_context_unref(ctx_);
  }

  struct Pending {
    std::atomic<bool> done{false};
    std::size_t text_size = 0;
    std::string error;
    Clock::time_point at;
  };

  std::shared_ptr<Pending> start(const std::string& id, const std::string& url) {
    auto p = std::make_shared<Pending>();
    const quvo::core::Json args = {{"requestId", id},
                                   {"method", "GET"},
                                   {"url", url},
                                   {"headers", quvo::core::Json::object()},
                                   {"useSystemProxy", false},
                                   {"logRequest", false}};
    quvo::shell::CommandReply reply{
        [p](const quvo::core::OrderedJson&) { p->done = true; },
        [p](const std::string& e) {
          p->error = e;
          p->at = Clock::now();
          p->done = true;
        },
        [](const quvo::core::OrderedJson& value) { return quvo::shell::answer_text(value); },
        // Answered on a worker: the main loop is woken so that wait() sees it.
        [p, ctx = ctx_](std::string text) {
          p->at = Clock::now();
          p->text_size = text.size();
          p->done = true;
          g_main_context_wakeup(ctx);
        }};
    dispatcher_.dispatch("send_http_request", args, reply);
    return p;
  }

  void wait(const std::vector<std::shared_ptr<Pending>>& all) {
    for (const auto& p : all)
      while (!p->done) g_main_context_iteration(ctx_, TRUE);
  }

 private:
  GMainContext* ctx_;
  quvo::app::Dispatcher dispatcher_;
};

// Resident high-water mark above the level before one answered send, as a multiple of size.
double answer_peak_ratio(AnswerPath& path, const std::string& url, std::size_t size) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS:");
  auto p = path.start("peak", url);
  path.wait({p});
  if (!p->error.empty()) std::fprintf(stderr, "answer failed: %s\n", p->error.c_str());
  const long peak = status_kib("VmHWM:");
  return static_cast<double>(peak - before) * 1024 / static_cast<double>(size);
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  LoopbackServer server(k_big, k_huge);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  AnswerPath path;
  // QUVO_BENCH_ONLY=gets or =peak runs that part alone (for profiling).
  const char* only = std::getenv("QUVO_BENCH_ONLY");
  const bool all = !only;
  const bool peak_only = only && std::string(only) == "peak";
  const bool huge_only = only && std::string(only) == "huge";

  // Peak memory first, before other work leaves freed memory behind.
  path.wait({path.start("warm", base + "/small")});
  if (all || peak_only) {
    const double text_ratio = answer_peak_ratio(path, base + "/big", k_big);
    const double random_ratio = answer_peak_ratio(path, base + "/random", k_big);
    std::printf("peak memory of the answer path (engine, JSON record, answer text) for 10 MB\n");
    std::printf("  text body        : %.2f x the body  (target <= 3)\n", text_ratio);
    std::printf("  random-byte body : %.2f x the body  (its decoded text alone is ~2.2 x)\n",
                random_ratio);
  }

  if (peak_only) return 0;

  if (!huge_only) {
    // Throughput and CPU: warm both up, then alternate rounds so drift hits both alike.
    plain_curl_loop(base + "/small");
    engine_loop(base + "/small");
    std::vector<double> plain_wall, plain_cpu, engine_wall, engine_cpu;
    for (int round = 0; round < k_rounds; ++round) {
      const Timing p = plain_curl_loop(base + "/small");
      const Timing e = engine_loop(base + "/small");
      plain_wall.push_back(p.wall_ms);
      plain_cpu.push_back(p.cpu_ms);
      engine_wall.push_back(e.wall_ms);
      engine_cpu.push_back(e.cpu_ms);
    }
    const double pw = median(plain_wall), pc = median(plain_cpu);
    const double ew = median(engine_wall), ec = median(engine_cpu);
    std::printf(
        "sequential GETs (%d each way, loopback, median of %d rounds; CPU of the whole\n"
        "process, the loopback server's included)\n",
        k_requests, k_rounds);
    std::printf("  plain libcurl easy loop : %8.1f ms wall, %8.1f ms CPU\n", pw, pc);
    std::printf("  send_http_request       : %8.1f ms wall, %8.1f ms CPU\n", ew, ec);
    std::printf(
        "  ratio engine/plain      : %8.3f wall (target <= 1.3), %.3f CPU (target <= 1.2)\n",
        ew / pw, ec / pc);
    std::printf("  connections opened      : %d\n", server.connections());
    if (!all) return 0;
  }

  // Many slow sends at once, each 200 ms at the origin.
  if (!huge_only) {
    std::vector<std::shared_ptr<AnswerPath::Pending>> all;
    const auto t0 = Clock::now();
    for (int i = 0; i < k_concurrent; ++i)
      all.push_back(path.start("c" + std::to_string(i), base + "/slow200"));
    path.wait(all);
    const double took = ms_since(t0);
    int failed = 0;
    for (const auto& p : all) failed += p->error.empty() ? 0 : 1;
    std::printf("%d concurrent slow sends (200 ms each at the origin)\n", k_concurrent);
    std::printf("  all answered after %.1f ms: %.2f x 200 ms  (target < 1.3), %d failed\n", took,
                took / 200, failed);
  }

  // From the last byte of a 100 MB body to its answer text on the main thread.
  {
    std::vector<double> gaps;
    for (int i = 0; i < 3; ++i) {
      auto p = path.start("huge", base + "/huge");
      path.wait({p});
      gaps.push_back(
          std::chrono::duration<double, std::milli>(p->at - server.last_huge_byte()).count());
    }
    std::printf("100 MB body, last byte sent to answer delivered (median of 3)\n");
    std::printf("  %.1f ms  (target < 500)\n", median(gaps));
  }
  if (huge_only) return 0;

  // Cancel latency: from cancel_http_request to the send's answer, while headers are awaited.
  // The send is registered as it starts; its transfer is on the network thread before the
  // cancel, so the figure is the engine's, not a race of the benchmark.
  quvo::core::WorkerPool pool(2);
  const quvo::core::Executor executor = [&pool](std::function<void()> task) {
    return pool.submit(std::move(task));
  };
  std::vector<double> latencies;
  for (int i = 0; i < 100; ++i) {
    quvo::http::SendRequestArgs args;
    args.request_id = "cancel-" + std::to_string(i);
    args.method = "GET";
    args.url = base + "/slow";
    std::promise<Clock::time_point> answered;
    auto done = answered.get_future();
    engine().start_send(args, executor, [&](quvo::core::Result<quvo::http::NativeResponseInfo> r) {
      if (r.ok() || r.error() != "RequestCancelled") std::fprintf(stderr, "not cancelled\n");
      answered.set_value(Clock::now());
    });
    while (quvo::http::NetworkLoop::instance().active_count() == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto t0 = Clock::now();
    (void)engine().cancel(args.request_id);
    const auto t1 = done.get();
    latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    while (quvo::http::NetworkLoop::instance().active_count() != 0)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::printf("cancel latency (100 sends waiting for headers)\n");
  std::printf("  median %.3f ms, worst %.3f ms  (bound 25 ms)\n", median(latencies),
              *std::max_element(latencies.begin(), latencies.end()));
  return 0;
}
