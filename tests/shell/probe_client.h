#pragma once
// The probe: the real application with a line-based driver on stdin and stdout
// (probe_main.cpp), and what the window tests ask of it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "shell/child_process.h"

namespace quvo::testing {

namespace probe_detail {
namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

inline fs::path make_temp_dir() {
  std::string tmpl = (fs::temp_directory_path() / "quvo-shell-test-XXXXXX").string();
  return fs::path(::mkdtemp(tmpl.data()));
}

// Removes a test's folder. The web view's own processes may still be writing their last files
// into it for a moment after the program has ended, so a folder that fills again is tried
// again, for up to five seconds.
inline void remove_temp_dir(const fs::path& dir) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::error_code error;
  while (fs::remove_all(dir, error), error && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(error) << "cannot remove " << dir << ": " << error.message();
}

// The probe: the real application with a line-based driver on stdin and stdout.
class Probe {
 public:
  explicit Probe(const fs::path& data_home)
      : child_({QUVO_PROBE_BIN}, {{"XDG_DATA_HOME", data_home.string()}}) {}
  explicit Probe(const std::map<std::string, std::string>& env) : child_({QUVO_PROBE_BIN}, env) {}
  Probe(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
      : child_(argv, env) {}

  pid_t pid() const { return child_.pid(); }
  ChildProcess& child() { return child_; }

  Json call(Json cmd, std::chrono::milliseconds timeout = 20s) {
    const int id = ++next_id_;
    cmd["id"] = id;
    EXPECT_TRUE(child_.write_line(cmd.dump()));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto line = next(deadline);
      if (!line) break;
      if (line->value("id", Json()) == id) return *line;
    }
    ADD_FAILURE() << "no answer to " << cmd.dump() << "\nstderr: " << child_.stderr_text();
    return Json::object();
  }

  // The value of an async function body run in the page.
  Json js(const std::string& body, std::chrono::milliseconds timeout = 20s) {
    Json answer = call({{"js", body}}, timeout);
    EXPECT_FALSE(answer.contains("error")) << answer.dump() << " for " << body;
    return answer.value("result", Json());
  }

  // Waits for an event (one seen earlier counts) and consumes it.
  std::optional<Json> event(const std::string& name, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto it = events_.begin(); it != events_.end(); ++it) {
        if ((*it)["event"] == name) {
          Json e = *it;
          events_.erase(it);
          return e;
        }
      }
      if (!next(deadline)) return std::nullopt;
    }
  }

  // The addresses of the next n events of a kind (such as "open-external"), in order.
  std::vector<Json> uris(const std::string& name, std::size_t n) {
    std::vector<Json> out;
    while (out.size() < n) {
      const auto e = event(name, 10s);
      if (!e) break;
      out.push_back((*e)["uri"]);
    }
    return out;
  }

  // Drains output for a while; the events seen stay queued.
  void settle(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (next(deadline)) {
    }
  }

  std::size_t count(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [&](const Json& e) { return e["event"] == name; }));
  }

  // Ready, first page loaded, and the page's script has run.
  void start() {
    ASSERT_TRUE(event("ready")) << child_.stderr_text();
    ASSERT_TRUE(event("load")) << child_.stderr_text();
  }

  std::string window_id() {
    const auto r = run_command("timeout 10 xdotool search --sync --all --onlyvisible --pid " +
                               std::to_string(pid()) + " --name '^quvo$' | head -n1");
    return r.out;
  }

 private:
  std::optional<Json> next(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto line = child_.read_line(left);
    if (!line) return std::nullopt;
    Json j = Json::parse(*line, nullptr, false);
    if (j.is_object() && j.contains("event")) events_.push_back(j);
    return j;
  }

  ChildProcess child_;
  int next_id_ = 0;
  std::vector<Json> events_;
};

}  // namespace probe_detail

// The page's call(command, args): {ok: value} or {err: message}.
inline const std::string k_page_call = R"js(
  const call = async (command, args) => {
    try { return { ok: await window.__QUVO__.invoke(command, args) }; }
    catch (e) { return { err: e }; }
  };
)js";

using probe_detail::make_temp_dir;
using probe_detail::Probe;
using probe_detail::remove_temp_dir;

// Signed out, the root route settles on the sign-in page; a script started before that may
// lose its page.
inline bool settles_on_sign_in(Probe& probe) {
  return probe.js(R"js(
    for (let i = 0; i < 300; i++) {
      if (document.querySelector('[data-page="sign-in"]')) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  )js") == true;
}

}  // namespace quvo::testing
