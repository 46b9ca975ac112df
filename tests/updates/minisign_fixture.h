#pragma once
// Keys and signatures made with the minisign program itself, in a temporary directory.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/child_process.h"

namespace quvo::testing {

class MinisignKeys {
 public:
  MinisignKeys() {
    char tmpl[] = "/tmp/quvo-minisign-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  ~MinisignKeys() { std::filesystem::remove_all(dir_); }
  MinisignKeys(const MinisignKeys&) = delete;
  MinisignKeys& operator=(const MinisignKeys&) = delete;

  static bool available() { return run_command("command -v minisign").code == 0; }

  // A new key pair under a name; its public key file's text.
  std::string make_key(const std::string& name) {
    run(" -G -W -p " + path(name + ".pub") + " -s " + path(name + ".key"));
    return read(path(name + ".pub"));
  }
  // The Base64 text of the public key file, as a build carries it.
  std::string build_key(const std::string& name) {
    return run_command("base64 -w0 " + path(name + ".pub")).out;
  }
  // The signature file's text for the bytes, signed with the key (legacy: "Ed" over the bytes).
  std::string sign(const std::string& key, const std::string& bytes,
                   const std::string& trusted_comment, bool legacy = false) {
    const std::string file = path("message");
    std::ofstream(file, std::ios::binary) << bytes;
    std::filesystem::remove(file + ".minisig");
    run(std::string(" -S") + (legacy ? " -l" : "") + " -s " + path(key + ".key") + " -m " + file +
        " -t '" + trusted_comment + "'");
    return read(file + ".minisig");
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  void run(const std::string& args) {
    run_command("minisign" + args + " </dev/null >/dev/null 2>&1");
  }
  std::filesystem::path dir_;
};

// The signature text with its trusted comment replaced.
inline std::string with_trusted_comment(const std::string& signature, const std::string& comment) {
  // The line itself, not the "untrusted comment: " line before it.
  const std::size_t start = signature.find("\ntrusted comment: ") + 1;
  const std::size_t end = signature.find('\n', start);
  return signature.substr(0, start) + "trusted comment: " + comment + signature.substr(end);
}

}  // namespace quvo::testing
