/*
 * Checks the configuration, the capability and the stored interface against each other before they
 * are joined into one context. The checks run in order and the first failure is returned as an
 * error text. build_context_on_thread() runs the same checks on a thread with a stack of fixed
 * size and waits for it, so to its caller it is an ordinary blocking call.
 */
#include "app/context_builder.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/app_policy.h"
#include "config/config_rules.h"
#include "shell/asset_store.h"

namespace quvo::app {

// NOLINTNEXTLINE(readability-identifier-naming)
core::Result<shell::GeneratedContext> buildGeneratedContext(
    const config::AppConfig& config, const config::Capability& capability,
    const shell::InterfaceAssetStore& assets) {
  if (!config::is_semantic_version(config.version))
    return core::Error{"the version \"" + std::string(config.version) + "\" is not semantic"};
  if (!config.dev_url.empty() && !config::is_http_origin_url(config.dev_url))
    return core::Error{"the development address \"" + std::string(config.dev_url) +
                       "\" is malformed"};
  bool has_main = false;
  for (const auto& w : config.windows) {
    if (w.label == k_main_window) has_main = true;
    const std::string page = "/" + std::string(w.url);
    // The lookup may answer with another path than the one asked for, so only an identical path
    // proves that the page itself is stored.
    if (shell::serve_asset(assets, page).path != page)
      return core::Error{"the page " + page + " of window " + std::string(w.label) +
                         " is not in the stored interface"};
  }
  if (!has_main) return core::Error{"the configuration has no window \"main\""};
  // Each pattern has to match at least one window; a single idle pattern refuses the whole
  // context, even if the others match.
  for (std::string_view pattern : capability.windows) {
    bool matches = false;
    for (const auto& w : config.windows)
      matches = matches || config::window_pattern_matches(pattern, w.label);
    if (!matches)
      return core::Error{"the capability's window pattern \"" + std::string(pattern) +
                         "\" matches no window"};
  }
  if (capability.grants.empty()) return core::Error{"the capability grants nothing"};
  // The context holds pointers to the three arguments, so they must outlive it.
  return shell::GeneratedContext{&config, &capability, &assets};
}

core::Result<shell::GeneratedContext> build_context_on_thread(
    const config::AppConfig& config, const config::Capability& capability,
    const shell::InterfaceAssetStore& assets) {
  // Lives on this function's stack and refers to the caller's objects; the join below keeps both
  // valid for as long as the thread uses them.
  struct Job {
    const config::AppConfig& config;
    const config::Capability& capability;
    const shell::InterfaceAssetStore& assets;
    std::optional<core::Result<shell::GeneratedContext>> result;
  } job{config, capability, assets, std::nullopt};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, k_context_stack_bytes);
  pthread_t thread{};
  // rc keeps the first failure: if the stack size is refused, no thread is created and the error
  // return below reports that code.
  if (rc == 0) {
    rc = pthread_create(
        &thread, &attr,
        [](void* data) -> void* {
          auto* j = static_cast<Job*>(data);
          // An exception leaving a thread's start function would terminate the process, so it
          // becomes an error result here.
          try {
            j->result = buildGeneratedContext(j->config, j->capability, j->assets);
          } catch (const std::exception& e) {
            j->result = core::Error{
                std::string("the generated context panicked during its creation: ") + e.what()};
          } catch (...) {
            j->result = core::Error{"the generated context panicked during its creation"};
          }
          return nullptr;
        },
        &job);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0)
    return core::Error{std::string("unable to create thread with 8MiB stack: ") +
                       std::strerror(rc)};
  // The result may be read only after the join, which also makes the thread's write visible here.
  pthread_join(thread, nullptr);
  if (!job.result) return core::Error{"the generated context panicked during its creation"};
  return std::move(*job.result);
}

}  // namespace quvo::app
