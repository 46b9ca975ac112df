// Test driver around the real application: reads one JSON command per line on stdin and
// writes answers and events as JSON lines on stdout. Built for the window tests only.
//   {"id":1,"js":"return document.title"}   -> {"id":1,"result":...} or {"id":1,"error":"..."}
//   {"id":2,"exit":null|code}               -> an exit request through the run-event handler
//   {"id":3,"close":true}                   -> the window's close request
//   {"id":4,"hold_close":true|false}        -> whether the page "listens" for close requests
//   {"id":5,"menu":"select-all"}            -> activates a menu action
//   {"id":6,"menu_model":true}              -> the installed menu, with any accelerators
//   {"id":7,"paths":true}                   -> the two data-file paths the set-up hook fixed
//   {"id":8,"dialog":[answer, ...]}         -> queued answers of the next dialogs
//   {"id":9,"drag":"enter","uris":[...]}    -> a file drag step, as the GTK signals give it
//   {"id":10,"emit":"name","payload":...}   -> a native event to the page
//   {"id":11,"native_dialogs":true}         -> the real GTK dialogs from now on (no stand-in)
// The dialogs, the default programs and the links opened outside are the probe's own: each
// reports an event, and the dialogs take the queued answers (open and save: a path, a list of
// paths or null; message: true or false).
// Events: ready (pid: the program's own, whatever started it), load (uri), close-requested,
// open-external (uri), launch (uri), dialog (kind, args: the dialog's options, named as the
// page names them), page-event (event, payload).
// QUVO_PROBE_UPDATER_ENDPOINT and QUVO_PROBE_UPDATER_PUBKEY stand in for the build's updater
// settings, so a test can sign updates with a key it made.
// The test dispatcher answers "test_echo" (its arguments), "test_channel" (count messages on
// the channel "onEvent" from a worker thread after delayMs, then its count) and passes the rest
// on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>
#include <thread>

#include "app/run.h"
#include "core/json.h"
#include "shell/bridge.h"
#include "shell/desktop.h"
#include "shell/plugins/plugins.h"

namespace {

using quvo::core::Json;

void emit(const Json& line) {
  std::fputs((line.dump() + "\n").c_str(), stdout);
  std::fflush(stdout);
}

Json describe_menu(GMenuModel* model) {
  Json out = Json::array();
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    Json item = Json::object();
    auto attr = [&](const char* name) -> Json {
      gchar* value = nullptr;
      if (!g_menu_model_get_item_attribute(model, i, name, "s", &value)) return nullptr;
      Json j = value;
      g_free(value);
      return j;
    };
    item["label"] = attr("label");
    item["action"] = attr("action");
    item["accel"] = attr("accel");
    if (GMenuModel* section = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION)) {
      item["section"] = describe_menu(section);
      g_object_unref(section);
    }
    if (GMenuModel* sub = g_menu_model_get_item_link(model, i, G_MENU_LINK_SUBMENU)) {
      item["submenu"] = describe_menu(sub);
      g_object_unref(sub);
    }
    out.push_back(item);
  }
  return out;
}

// What the probe keeps for its commands (main thread only).
struct ProbeState {
  std::deque<Json> dialog_answers;
  bool native_dialogs = false;
  std::optional<quvo::app::Backend> backend;
};

ProbeState& state() {
  static ProbeState probe;
  return probe;
}

Json next_dialog_answer(const std::string& kind, Json args) {
  emit({{"event", "dialog"}, {"kind", kind}, {"args", std::move(args)}});
  auto& answers = state().dialog_answers;
  if (answers.empty()) return nullptr;
  Json a = answers.front();
  answers.pop_front();
  return a;
}

// The GTK desktop once native_dialogs has been asked for; until then the queued answers.
quvo::shell::Desktop probe_desktop() {
  using quvo::shell::FileDialog;
  using quvo::shell::MessageBox;
  using quvo::shell::Window;
  const quvo::shell::Desktop real = quvo::shell::gtk_desktop();
  quvo::shell::Desktop desktop;
  desktop.choose_files = [real](Window& parent, const FileDialog& dialog,
                                std::function<void(std::vector<std::string>)> done) {
    if (state().native_dialogs) return real.choose_files(parent, dialog, std::move(done));
    const Json answer =
        next_dialog_answer(dialog.save ? "save" : "open", {{"title", dialog.title},
                                                           {"defaultPath", dialog.default_path},
                                                           {"directory", dialog.directory},
                                                           {"multiple", dialog.multiple},
                                                           {"filters", dialog.filters}});
    std::vector<std::string> paths;
    if (answer.is_string()) paths.push_back(answer.get<std::string>());
    if (answer.is_array()) {
      for (const auto& p : answer) {
        if (p.is_string()) paths.push_back(p.get<std::string>());
      }
    }
    done(std::move(paths));
  };
  desktop.show_message = [real](Window& parent, const MessageBox& box,
                                std::function<void(bool)> done) {
    if (state().native_dialogs) return real.show_message(parent, box, std::move(done));
    const Json answer = next_dialog_answer("message", {{"message", box.message},
                                                       {"kind", box.kind},
                                                       {"buttons", box.buttons},
                                                       {"title", box.title}});
    done(answer.is_boolean() && answer.get<bool>());
  };
  desktop.open_uri = [](Window*, const std::string& uri) {
    emit({{"event", "open-external"}, {"uri", uri}});
  };
  desktop.launch_file = [](const std::string& uri) { emit({{"event", "launch"}, {"uri", uri}}); };
  return desktop;
}

void test_dispatch(const quvo::shell::CommandDispatcher& next, quvo::shell::Application& app,
                   const std::string& command, const Json& args, quvo::shell::CommandReply reply) {
  if (command == "test_echo") return reply.resolve(args);
  if (command == "test_channel") {
    const auto it = args.find("onEvent");
    auto channel = it == args.end() ? std::nullopt : reply.channel(*it);
    if (!channel) return reply.reject("test_channel: onEvent is not a channel");
    const int count = args.value("count", 3);
    const int delay_ms = args.value("delayMs", 0);
    std::thread([reply, sender = *channel, count, delay_ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      for (int i = 0; i < count; ++i) sender(Json{{"n", i}});
      reply.resolve(count);
    }).detach();
    return;
  }
  next(app, command, args, std::move(reply));
}

void handle(quvo::shell::Application& app, const std::string& line) {
  Json cmd = Json::parse(line, nullptr, false);
  if (!cmd.is_object()) return;
  const Json id = cmd.value("id", Json(nullptr));
  quvo::shell::Window* main = app.window("main");
  auto answer = [id](Json result) { emit({{"id", id}, {"result", std::move(result)}}); };
  if (cmd.contains("js")) {
    if (!main) return emit({{"id", id}, {"error", "no window main"}});
    main->evaluate_script(cmd["js"].get<std::string>(), [id](quvo::core::Result<std::string> r) {
      if (r) {
        emit({{"id", id}, {"result", Json::parse(r.value(), nullptr, false)}});
      } else {
        emit({{"id", id}, {"error", r.error()}});
      }
    });
  } else if (cmd.contains("exit")) {
    answer(true);
    app.request_exit(cmd["exit"].is_number_integer() ? std::optional<int>(cmd["exit"].get<int>())
                                                     : std::nullopt);
  } else if (cmd.contains("close")) {
    answer(main != nullptr);
    if (main) main->request_close();
  } else if (cmd.contains("hold_close")) {
    if (main) {
      if (cmd["hold_close"].get<bool>()) {
        main->set_close_request_handler([](quvo::shell::Window&) {
          emit({{"event", "close-requested"}});
          return true;
        });
      } else {
        main->set_close_request_handler(nullptr);
      }
    }
    answer(main != nullptr);
  } else if (cmd.contains("menu")) {
    GActionGroup* group =
        main ? gtk_widget_get_action_group(GTK_WIDGET(main->gtk_window()), "app") : nullptr;
    if (!group) return emit({{"id", id}, {"error", "no menu actions"}});
    answer(true);
    g_action_group_activate_action(group, cmd["menu"].get<std::string>().c_str(), nullptr);
  } else if (cmd.contains("paths")) {
    auto text = [](const std::optional<std::filesystem::path>& p) {
      return p ? Json(p->string()) : Json(nullptr);
    };
    const auto& backend = state().backend;
    answer({{"log", backend ? text(backend->log->path()) : Json(nullptr)},
            {"store", backend ? text(backend->display->path()) : Json(nullptr)}});
  } else if (cmd.contains("dialog")) {
    for (const Json& a : cmd["dialog"]) state().dialog_answers.push_back(a);
    answer(true);
  } else if (cmd.contains("native_dialogs")) {
    state().native_dialogs = true;
    answer(true);
  } else if (cmd.contains("drag")) {
    using quvo::shell::plugins::DragStep;
    const std::string step = cmd["drag"];
    const DragStep s = step == "enter"  ? DragStep::Enter
                       : step == "over" ? DragStep::Over
                       : step == "drop" ? DragStep::Drop
                                        : DragStep::Leave;
    if (main) {
      quvo::shell::plugins::deliver_drag(*main, s, cmd.value("uris", std::vector<std::string>{}),
                                         10, 20);
    }
    answer(main != nullptr);
  } else if (cmd.contains("emit")) {
    if (main) main->bridge().emit(cmd["emit"].get<std::string>(), cmd.value("payload", Json()));
    answer(main != nullptr);
  } else if (cmd.contains("menu_model")) {
    GMenuModel* model = app.menu_model();
    if (!model) return emit({{"id", id}, {"error", "no menu bar"}});
    answer(describe_menu(model));
  }
}

}  // namespace

int main() {
  quvo::app::RunOptions options;
  options.wrap_dispatcher = [](quvo::shell::CommandDispatcher next) {
    return [next = std::move(next)](quvo::shell::Application& app, const std::string& command,
                                    const Json& args, quvo::shell::CommandReply reply) {
      test_dispatch(next, app, command, args, std::move(reply));
    };
  };
  options.desktop = probe_desktop();
  static std::string endpoint, pubkey;
  static quvo::config::AppConfig config = quvo::config::app_config();
  if (const char* e = std::getenv("QUVO_PROBE_UPDATER_ENDPOINT")) {
    endpoint = e;
    pubkey =
        std::getenv("QUVO_PROBE_UPDATER_PUBKEY") ? std::getenv("QUVO_PROBE_UPDATER_PUBKEY") : "";
    config.updater = {true, endpoint, pubkey, "passive", ""};
    options.config = &config;
  }
  options.after_setup = [](quvo::shell::Application& app, const quvo::app::Backend& backend) {
    state().backend = backend;
    if (auto* main = app.window("main")) {
      main->on_load_finished([](const std::string& uri) {
        emit({{"event", "load"}, {"uri", uri}});
      });
      main->bridge().on_page_event([](const std::string& event, const Json& payload) {
        emit({{"event", "page-event"}, {"name", event}, {"payload", payload}});
      });
    }
    GIOChannel* in = g_io_channel_unix_new(0);
    g_io_add_watch(
        in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](GIOChannel* channel, GIOCondition, gpointer data) -> gboolean {
          auto& application = *static_cast<quvo::shell::Application*>(data);
          gchar* line = nullptr;
          gsize length = 0;
          const GIOStatus status =
              g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
          if (status == G_IO_STATUS_NORMAL && line) {
            handle(application, line);
            g_free(line);
            return G_SOURCE_CONTINUE;
          }
          g_free(line);
          if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
          application.request_exit(0);  // the driver went away
          return G_SOURCE_REMOVE;
        },
        &app);
    g_io_channel_unref(in);
    emit({{"event", "ready"}, {"pid", static_cast<int>(getpid())}});
  };
  return quvo::app::run(options);
}
