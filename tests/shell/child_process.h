#pragma once
// A child process with its stdin and stdout on pipes, for driving the application in tests.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quvo::testing {

class ChildProcess {
 public:
  // env: variables to set (an empty value unsets the variable).
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool write_line(const std::string& line);
  // The next line of stdout, or nullopt on end of output or time-out.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);
  // All of stderr so far is collected into a file; this reads it.
  std::string stderr_text() const;
  // Waits for the exit; nullopt on time-out. A killed process reports 128 + signal.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void signal(int sig);

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  std::string stderr_path_;
  std::optional<int> status_;
};

// Runs a command to its end and returns its stdout (trimmed) and exit code.
struct CommandResult {
  int code = -1;
  std::string out;
};
CommandResult run_command(const std::string& shell_command);

}  // namespace quvo::testing
