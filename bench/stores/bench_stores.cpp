// The stores at their limits: reading a full 5 MiB request log, and changing a full display
// store (50 keys with bodies at the 48,000-byte cut), directly and as the page asks for it.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dispatcher.h"
#include "request_log/request_log.h"
#include "response_display/response_display.h"

namespace {
namespace fs = std::filesystem;
namespace log = quvo::request_log;
namespace display = quvo::response_display;

fs::path g_dir;
// The benchmark's stores, as the application's set-up makes them.
const quvo::app::Backend g_backend = quvo::app::make_backend();

// A log just under the deletion size, of typical entries.
void fill_log() {
  const fs::path file = g_dir / "request_logs.jsonl";
  g_backend.log->set_path(file);
  g_backend.log->set_user("12345", "ada@example.com");
  std::string bytes;
  for (int i = 0;; ++i) {
    const auto e = g_backend.log->build_entry(
        "post", "https://api.example.com/v1/projects/" + std::to_string(i) + "/items?page=2", 200,
        123.456, "OK", 4096, i % 3 == 0, "203.0.113.7", std::nullopt);
    const std::string line = log::entry_to_json_line(e);
    if (bytes.size() + line.size() > log::k_max_log_bytes) break;
    bytes += line;
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

// A pretty-printed JSON body, so that the store holds escapes as real bodies do.
std::string json_body(std::size_t size, int seed) {
  std::string body = "{\n";
  for (int i = 0; body.size() < size; ++i) {
    body += "  \"field" + std::to_string(i) + "\": \"value " + std::to_string(seed) + "\",\n";
  }
  return body;
}

display::ResponseDisplayEntry big_entry(int seed) {
  display::ResponseDisplayEntry e;
  e.response = display::StoredResponseInfo{200,
                                           "OK",
                                           true,
                                           87.5,
                                           48'000,
                                           {{"content-type", "application/json"}, {"server", "x"}},
                                           json_body(display::k_max_body_bytes, seed),
                                           "application/json"};
  return e;
}

void fill_store() {
  g_backend.display->set_path(g_dir / "response_display.json");
  for (int i = 0; i < static_cast<int>(display::k_max_keys); ++i) {
    (void)g_backend.display->set("tab:" + std::to_string(i), big_entry(i));
  }
}

void BM_GetRequestLogs(benchmark::State& state) {
  const auto limit = static_cast<std::uint64_t>(state.range(0));
  std::size_t answered = 0;
  for (auto _ : state) {
    auto entries = g_backend.log->get_request_logs(limit);
    answered = entries.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(answered);
  state.counters["log_MiB"] =
      static_cast<double>(fs::file_size(g_dir / "request_logs.jsonl")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_GetRequestLogs)->Arg(2000)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_SetFullStore(benchmark::State& state) {
  int i = 0;
  const auto entry = big_entry(7);
  for (auto _ : state) {
    // Replaces a stored key with a fresh large body: read, cut, rewrite.
    (void)g_backend.display->set("tab:" + std::to_string(i++ % 50), entry);
  }
  state.counters["store_MiB"] =
      static_cast<double>(fs::file_size(g_dir / "response_display.json")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SetFullStore)->Unit(benchmark::kMillisecond);

// The same set as the page sends it, through the dispatcher: the main thread only reads the
// arguments and later runs the answer; the disk work runs on the store's lane. main_thread_ms
// is the main thread's share of each set, beside the whole set's time (the benchmark's own).
void BM_SetFullStoreFromTheMainThread(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  GMainContext* context = g_main_context_new();
  {
    quvo::app::Dispatcher dispatcher(g_backend, quvo::app::Dispatcher::Options{1, context, {}});
    const auto json_entry =
        quvo::core::Json::parse(quvo::core::dump_compact(to_json(big_entry(7))));
    Clock::duration on_main{};
    int i = 0;
    for (auto _ : state) {
      const quvo::core::Json args = {{"key", "tab:" + std::to_string(i++ % 50)},
                                     {"entry", json_entry}};
      bool answered = false;
      const auto answer = [&] {
        const auto start = Clock::now();
        answered = true;
        on_main += Clock::now() - start;
      };
      const auto start = Clock::now();
      dispatcher.dispatch(
          "set_response_display_cmd", args,
          quvo::shell::CommandReply{[&](const quvo::core::OrderedJson&) { answer(); },
                                    [&](const std::string&) { answer(); }});
      on_main += Clock::now() - start;
      while (!answered) g_main_context_iteration(context, TRUE);
    }
    state.counters["main_thread_ms"] = std::chrono::duration<double, std::milli>(on_main).count() /
                                       static_cast<double>(state.iterations());
  }
  g_main_context_unref(context);
}
BENCHMARK(BM_SetFullStoreFromTheMainThread)->Unit(benchmark::kMillisecond);

void BM_TouchFullStore(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    (void)g_backend.display->touch("tab:" + std::to_string(i++ % 50));
  }
}
BENCHMARK(BM_TouchFullStore)->Unit(benchmark::kMillisecond);

void BM_LoadFullStore(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_backend.display->load());
}
BENCHMARK(BM_LoadFullStore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/quvo-bench-stores-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  g_dir = tmpl;
  fill_log();
  fill_store();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_dir);
  return 0;
}
