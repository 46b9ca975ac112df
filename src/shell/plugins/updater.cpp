// updater: the signed self-update. `check` asks the build's release manifest for a version
// newer than this one and keeps what it found; `download_and_install` downloads that version,
// checks its minisign signature with the build's key and replaces the program's file, telling
// the page on its channel: {"event": "Started", "data": {"contentLength"}}, any number of
// {"event": "Progress", "data": {"chunkLength"}}, then {"event": "Finished"}. A build without
// an endpoint or a key answers every command with the reason it offers no self-update.
#include <mutex>
#include <thread>

#include "shell/plugins/common.h"
#include "shell/plugins/plugins.h"
#include "updates/self_update.h"

namespace quvo::shell::plugins {
namespace {

struct UpdaterState {
  std::mutex mutex;
  std::optional<updates::UpdateOffer> offer;  // what the last check found
  bool installing = false;
};

bool refused_here(Invocation& inv) {
  const auto& config = inv.app.config().updater;
  if (config.enabled) return false;
  inv.reply.reject(std::string(config.disabled_reason));
  return true;
}

core::Json event(const char* name, core::Json data = nullptr) {
  core::Json e{{"event", name}};
  if (!data.is_null()) e["data"] = std::move(data);
  return e;
}

// The end of an install (the fsync and rename) must not hold the main thread or the network
// thread.
bool run_apart(std::function<void()> task) {
  try {
    std::thread(std::move(task)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void check(const std::shared_ptr<UpdaterState>& state, Invocation& inv) {
  if (refused_here(inv)) return;
  const auto& config = inv.app.config();
  updates::check_for_update(
      std::string(config.updater.endpoint), std::string(config.version),
      [state, reply = inv.reply](core::Result<std::optional<updates::UpdateOffer>> found) {
        if (!found) return reply.reject(found.error());
        std::lock_guard lock(state->mutex);
        state->offer = found.value();
        if (!state->offer) return reply.resolve(nullptr);
        reply.resolve(updates::to_json(*state->offer));
      });
}

void download_and_install(const std::shared_ptr<UpdaterState>& state, Invocation& inv) {
  if (refused_here(inv)) return;
  ArgReader args("download_and_install", inv.args);
  const auto channel = args.channel("onEvent");
  if (refused(inv, args)) return;
  std::optional<ChannelSender> send;
  if (inv.reply.channel) send = inv.reply.channel(core::Json{{k_channel_key, channel->id}});
  if (!send) return inv.reply.reject("updater.download_and_install: onEvent is not a channel");
  const auto key = updates::parse_minisign_key(inv.app.config().updater.pubkey);
  if (!key) return inv.reply.reject(key.error());
  const auto& file = program_file();
  if (!file)
    return inv.reply.reject("The update could not be installed: the program's own file is unknown");
  updates::UpdateOffer offer;
  {
    std::lock_guard lock(state->mutex);
    if (!state->offer) return inv.reply.reject("No update to install: check for updates first");
    if (state->installing) return inv.reply.reject("An update is being installed already");
    state->installing = true;
    offer = *state->offer;
  }
  updates::InstallEvents events;
  events.started = [send = *send](std::optional<std::uint64_t> length) {
    send(event("Started",
               core::Json{{"contentLength", length ? core::Json(*length) : core::Json()}}));
  };
  events.progress = [send = *send](std::uint64_t chunk) {
    send(event("Progress", core::Json{{"chunkLength", chunk}}));
  };
  events.finished = [send = *send] { send(event("Finished")); };
  updates::download_and_install(offer, key.value(), *file, std::move(events), run_apart,
                                [state, reply = inv.reply](core::Status installed) {
                                  {
                                    std::lock_guard lock(state->mutex);
                                    state->installing = false;
                                    if (installed) state->offer.reset();
                                  }
                                  if (!installed) return reply.reject(installed.error());
                                  reply.resolve(nullptr);
                                });
}

}  // namespace

Plugin updater_plugin() {
  Plugin p{"updater", {}, {}};
  (void)program_file();  // pinned before an update can replace it
  auto state = std::make_shared<UpdaterState>();
  p.commands["check"] = [state](Invocation& inv) { check(state, inv); };
  p.commands["download_and_install"] = [state](Invocation& inv) {
    download_and_install(state, inv);
  };
  return p;
}

}  // namespace quvo::shell::plugins
