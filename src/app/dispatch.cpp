#include "app/dispatch.h"

#include <utility>

#include "app/dispatcher.h"
#include "shell/command_errors.h"

namespace quvo::app {
namespace {

Dispatcher*& app_dispatcher() {
  // Never destroyed: a reply still held by a page or a task must not outlive its dispatcher.
  static Dispatcher* dispatcher = nullptr;
  return dispatcher;
}

}  // namespace

void dispatch_command(shell::Application&, const std::string& command, const core::Json& args,
                      shell::CommandReply reply) {
  Dispatcher*& dispatcher = app_dispatcher();
  if (!dispatcher) dispatcher = new Dispatcher;  // NOLINT(cppcoreguidelines-owning-memory)
  auto reject = reply.reject;
  if (!dispatcher->dispatch(command, args,
                            Reply{std::move(reply.resolve), std::move(reply.reject),
                                  std::move(reply.prepare), std::move(reply.resolve_prepared),
                                  std::move(reply.channel)}))
    reject(shell::command_not_found_message(command));
}

void stop_dispatch() {
  if (Dispatcher* dispatcher = app_dispatcher()) dispatcher->stop();
}

}  // namespace quvo::app
