#include "http/trust.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

#include "core/private_files.h"
#include "quvo/build_settings.h"

namespace quvo::http {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file adds nothing, as an unreadable bundle would trust nothing.
std::string read_text(const std::string& path) { return core::read_whole_file(path).value_or(""); }

bool is_regular_file(const char* path) {
  std::error_code ec;
  return path && fs::is_regular_file(path, ec);
}

// The system bundle followed by the extra authority, made again when either file changes. It
// is also written to a private file: a bundle given as a file is parsed once per network
// thread, while a blob is parsed again for every new connection.
struct Bundle {
  std::string system_file, extra_file;
  fs::file_time_type system_time, extra_time;
  std::shared_ptr<const std::string> pem;
  std::string written;  // the private copy of pem, or empty when it could not be written
};

std::mutex g_bundle_mutex;
Bundle g_bundle;

// One name per content, so a changed bundle never meets a store parsed from the old one.
std::string write_private_copy(const std::string& pem, const std::string& previous) {
  const auto dir = core::private_temp_dir();
  if (!dir) return {};
  std::ostringstream name;
  name << "quvo-trust-" << std::hex << std::hash<std::string>{}(pem) << ".pem";
  const fs::path file = *dir / name.str();
  if (!core::write_private_atomic(file, pem)) return {};
  std::error_code ec;
  if (!previous.empty() && previous != file.string()) fs::remove(previous, ec);
  return file.string();
}

Bundle combined_bundle(const std::string& system_file, const std::string& extra_file) {
  std::error_code e1, e2;
  const auto system_time = fs::last_write_time(system_file, e1);
  const auto extra_time = fs::last_write_time(extra_file, e2);
  std::lock_guard lock(g_bundle_mutex);
  if (!g_bundle.pem || g_bundle.system_file != system_file || g_bundle.extra_file != extra_file ||
      g_bundle.system_time != system_time || g_bundle.extra_time != extra_time) {
    auto pem =
        std::make_shared<const std::string>(read_text(system_file) + "\n" + read_text(extra_file));
    std::string written = write_private_copy(*pem, g_bundle.written);
    g_bundle = Bundle{system_file, extra_file,     system_time,
                      extra_time,  std::move(pem), std::move(written)};
  }
  return g_bundle;
}

}  // namespace

std::string service_ca_file() {
  const std::string path = build_settings::k_service_ca_file;
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec) ? path : std::string{};
}

TrustStore trust_store_for(const char* system_file, const std::string& extra_ca_file) {
  // The handle starts with the system store: its bundle file and its directory. Given the
  // bundle alone, libcurl keeps the parsed store on the network thread's multi handle and
  // reuses it for every new connection; beside a directory (or as a blob) it parses the whole
  // bundle again for each one, tens of milliseconds of the network thread. The directory holds
  // the same authorities as the bundle, so only the bundle is kept.
  TrustStore store;
  if (extra_ca_file.empty()) {
    store.drop_ca_dir = is_regular_file(system_file);
    return store;
  }
  if (!system_file) {
    store.ca_file = extra_ca_file;
    return store;
  }
  Bundle bundle = combined_bundle(system_file, extra_ca_file);
  if (bundle.written.empty()) {
    store.ca_blob = std::move(bundle.pem);
    return store;
  }
  store.ca_file = std::move(bundle.written);
  store.drop_ca_dir = true;
  return store;
}

void trust_extra_ca(CURL* handle, bool https, const std::string& ca_file) {
  if (!https) return;
  char* system_file = nullptr;  // the built-in bundle
  curl_easy_getinfo(handle, CURLINFO_CAINFO, &system_file);
  const TrustStore store = trust_store_for(system_file, ca_file);
  if (!store.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, store.ca_file.c_str());
  if (store.ca_blob) {
    curl_blob blob{const_cast<char*>(store.ca_blob->data()), store.ca_blob->size(), CURL_BLOB_COPY};
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (store.drop_ca_dir) curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
}

}  // namespace quvo::http
